#pragma once

#include "core/dataset.h"
#include "graph/node.h"
#include "tests/graph/nodestub.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QApplication>
#include <QStringList>

// What the document and parameter-text targets share: an application to host the
// diagram items, a source item holding a small table, and a transform of every
// kind of option standing in for the real ones (which documents name by type).

// The application, made once, on the offscreen platform.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// An upstream item with a table of three named columns.
class SourceItem : public NodeStub<Node>
{
public:
    SourceItem()
    {
        m_dataset.setColumnCount(3);
        m_dataset.setHeader({QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("day")});
        m_dataset.appendRow({QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2024-01-02")}, true);
        m_dataset.assignColumnRefs(id());
        setStatus(UpToDate, false);
    }
};

// A parameter of that kind, bound to source when it is a column kind.
inline Parameter *parameterOfKind(ParameterKind kind, Node *source)
{
    const QString key = QStringLiteral("Kind_%1").arg(int(kind));
    switch (kind) {
    case ParameterKind::Bool:
        return new Parameter(kind, key, key, false, QVariant());
    case ParameterKind::Selection:
        return new Parameter(kind, key, key, QStringLiteral("First"), QStringList{"First", "Second", "a^b"});
    case ParameterKind::Text:
    case ParameterKind::LongText:
        return new Parameter(kind, key, key, QString(), QVariant());
    case ParameterKind::Int:
        return new Parameter(kind, key, key, 1, QVariant());
    case ParameterKind::Char:
        return new Parameter(kind, key, key, QChar('*'), QVariant());
    case ParameterKind::ReplaceTerms:
        return new Parameter(kind, key, key, QVariant(), QVariant());
    case ParameterKind::Real:
        return new Parameter(kind, key, key, 0.5, QVariant());
    default:
        return new Parameter(kind, key, key, source);
    }
}

constexpr int ParameterKindCount = 20;

// Every kind of option, under the type name of a real transform.
template <TransformType Type>
class StandIn : public TransformOf<StandIn<Type>>
{
public:
    StandIn() : TransformOf<StandIn<Type>>(Type) {}
    QString description() const override { return QStringLiteral("Every kind of option"); }
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 2; }
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        for (int kind = 0; kind < ParameterKindCount; ++kind)
            this->addParameter(parameterOfKind(ParameterKind(kind), inputs.value(kind % 2)));
    }
    Dataset execute(const QList<Node *> &inputs, bool *) override
    {
        return inputs.isEmpty() ? Dataset() : *inputs.first()->dataset();
    }
};

inline QList<Transform *> standInPrototypes()
{
    return {new StandIn<TransformType::Calculate>, new StandIn<TransformType::Join>,
            new StandIn<TransformType::Split>, new StandIn<TransformType::Sequence>,
            new StandIn<TransformType::Filter>};
}

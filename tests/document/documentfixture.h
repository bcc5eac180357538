#pragma once

#include "document/batchsettings.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

// Small transforms standing in for the real classes: each has the type name of a
// real one, so documents naming that type find it, and options of its own.

// The table of the topmost input, as the fakes below produce it.
inline Dataset copyOfFirst(const QList<Node *> &inputs)
{
    return inputs.isEmpty() ? Dataset() : *inputs.first()->dataset();
}

// Takes no input and produces a fixed table; holds every kind of value option.
class FakeSource : public TransformOf<FakeSource>
{
public:
    FakeSource() : TransformOf(TransformType::Sequence) {}
    QString description() const override { return QStringLiteral("A fixed table"); }
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 0; }

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        addParameter(new Parameter(ParameterKind::Bool, "Flag", "Flag", false, QVariant()));
        addParameter(new Parameter(ParameterKind::Selection, "Choice", "Choice", "First",
                                   QStringList{"First", "Second choice", "a^b"}));
        addParameter(new Parameter(ParameterKind::Text, "Text", "Text", QString(), QVariant()));
        addParameter(new Parameter(ParameterKind::Int, "Count", "Count", 1, QVariant()));
        addParameter(new Parameter(ParameterKind::Char, "Char", "Char", QChar('*'), QVariant()));
        addParameter(new Parameter(ParameterKind::ReplaceTerms, "Terms", "Terms", QVariant(), QVariant()));
        addParameter(new Parameter(ParameterKind::Real, "Real", "Real", 0.5, QVariant()));
        addParameter(new Parameter(ParameterKind::LongText, "Long", "Long", QString(), QVariant()));
    }

    Dataset execute(const QList<Node *> &, bool *) override
    {
        Dataset result;
        result.setColumnCount(3);
        result.setHeader({"name", "amount", "day"});
        result.appendRow({"a", "1", "2024-01-02"}, true);
        result.appendRow({"b", "2", "2024-01-03"}, true);
        return result;
    }
};

// One input; every kind of column option, bound to the input, and "Operation".
class FakeColumns : public TransformOf<FakeColumns>
{
public:
    FakeColumns() : TransformOf(TransformType::Calculate) {}
    QString description() const override { return QStringLiteral("Column options"); }

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        Node *source = inputs.value(0);
        const ParameterKind kinds[] = {
            ParameterKind::SingleColumn, ParameterKind::MultipleColumns, ParameterKind::SortColumns,
            ParameterKind::FilterColumns, ParameterKind::ReorderColumns, ParameterKind::If,
            ParameterKind::RemoveColumns, ParameterKind::Script, ParameterKind::RenameColumns,
            ParameterKind::SplitRows, ParameterKind::Unique, ParameterKind::VerifyRules};
        for (ParameterKind kind : kinds) {
            const QString key = QStringLiteral("Kind_%1").arg(static_cast<int>(kind));
            addParameter(new Parameter(kind, key, key, source));
        }
        addParameter(new Parameter(ParameterKind::Selection, "Operation", "Operation", "Add",
                                   QStringList{"Add", "DateToJulianDay", "JulianDay"}));
    }

    Dataset execute(const QList<Node *> &inputs, bool *) override { return copyOfFirst(inputs); }
};

// Two inputs, a key option bound to each.
class FakeJoin : public TransformOf<FakeJoin>
{
public:
    FakeJoin() : TransformOf(TransformType::Join) {}
    QString description() const override { return QStringLiteral("Two keys"); }

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        addParameter(new Parameter(ParameterKind::SingleColumn, "Top_Key", "Top key", inputs.value(0)));
        addParameter(new Parameter(ParameterKind::SingleColumn, "Bottom_Key", "Bottom key", inputs.value(1)));
    }

    Dataset execute(const QList<Node *> &inputs, bool *) override { return copyOfFirst(inputs); }
};

// The option whose values were renamed in version 59.
class FakeSplit : public TransformOf<FakeSplit>
{
public:
    FakeSplit() : TransformOf(TransformType::Split) {}
    QString description() const override { return QStringLiteral("Split"); }

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        addParameter(new Parameter(ParameterKind::Selection, "Delimiter_Type", "Delimiter type", "Text delimiter",
                                   QStringList{"Text delimiter", "Regex delimiter", "Text ", "Regex "}));
    }

    Dataset execute(const QList<Node *> &inputs, bool *) override { return copyOfFirst(inputs); }
};

// What the document tests share: a preferences store, a folder for documents and
// the prototypes the reader makes transforms from.
class DocumentFixture
{
public:
    DocumentFixture()
    {
        m_prototypes = {new FakeSource, new FakeColumns, new FakeJoin, new FakeSplit};
    }
    ~DocumentFixture() { qDeleteAll(m_prototypes); }
    DocumentFixture(const DocumentFixture &) = delete;
    DocumentFixture &operator=(const DocumentFixture &) = delete;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    const QList<Transform *> &prototypes() const { return m_prototypes; }

    // A transform node of that prototype's class with its options for the inputs.
    template <class T>
    TransformNode *addTransform(GraphScene &scene, const QList<Node *> &inputs, const QPointF &pos)
    {
        auto *transform = new T;
        auto *node = new TransformNode(transform);
        node->setPos(pos);
        scene.addItem(node);
        transform->createParameters(inputs, false);
        return node;
    }

    // Writes scene as a document in the fixture's folder and returns the file's
    // text, its line ends as line feeds.
    QString write(const GraphScene &scene, const QString &file, const BatchSettings &batch = BatchSettings(),
                  const QString &notes = QString(), bool autoRunOn = true)
    {
        QString error;
        if (!writeDocument(nullptr, scene, notes, batch, path(file), autoRunOn, &error))
            return QStringLiteral("write failed: ") + error;
        QFile written(path(file));
        if (!written.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read back");
        return QString::fromUtf8(written.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    // Reads the document at a path (a name in the fixture's folder, or a full path).
    bool read(GraphScene &scene, const QString &file, DocumentProperties *properties, QString *error)
    {
        const QString full = file.startsWith(QLatin1Char('/')) ? file : path(file);
        return readDocument(&scene, full, m_prototypes, properties, error);
    }

    // The lines of the text without the moment of writing, which differs between
    // two saves (lines, so that a failed comparison names the line that differs).
    static QStringList withoutSignature(QString text)
    {
        static const QRegularExpression signature(QStringLiteral("<last_saved_by value=\"[^\"]*\"/>"));
        return text.replace(signature, QStringLiteral("<last_saved_by/>")).split(QLatin1Char('\n'));
    }

private:
    TestSettings m_settings;
    QTemporaryDir m_dir;
    QList<Transform *> m_prototypes;
};

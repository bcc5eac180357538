#pragma once

#include "document/batchsettings.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "tests/support/recordedundo.h"
#include "tests/support/scripteddialogs.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

// What the editor tests share: an item whose table has known columns, feeding an
// item whose transform holds the options a test asks for, with a preferences store,
// recorded undo steps and scripted dialogs. The options' values can be taken
// through a saved and reopened document, where columns are stored by number.

// The options of the edited transform, made for its source (null when it has
// none). The same recipe makes them again when a document is read.
using OptionsRecipe = std::function<QList<Parameter *>(Node *source)>;

// The table the source item produces: its header and rows, and, when given, the
// reference of each column (else the source's own references are assigned).
struct SourceTable
{
    QStringList header;
    QList<QStringList> rows;
    QList<ColumnRef> refs;

    Dataset toDataset() const
    {
        Dataset data;
        data.setColumnCount(header.size());
        data.setHeader(header);
        for (const QStringList &row : rows)
            data.appendRow(row, true);
        if (!refs.isEmpty())
            data.setColumnRefs(refs);
        return data;
    }
};

// Takes no input and produces the current SourceTable.
class FixtureSource : public TransformOf<FixtureSource>
{
public:
    FixtureSource() : TransformOf(TransformType::Sequence) {}
    QString description() const override { return QStringLiteral("Known columns"); }
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 0; }
    Dataset execute(const QList<Node *> &, bool *failed) override
    {
        *failed = fails();
        return fails() ? Dataset() : table().toDataset();
    }

    static SourceTable &table()
    {
        static SourceTable current;
        return current;
    }
    static bool &fails()
    {
        static bool failing = false;
        return failing;
    }
};

// One input, passed through; its options come from the current recipe.
class EditedTransform : public TransformOf<EditedTransform>
{
public:
    EditedTransform() : TransformOf(TransformType::Calculate) {}
    QString description() const override { return QStringLiteral("Edited options"); }
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        if (recipe()) {
            for (Parameter *p : recipe()(inputs.value(0)))
                addParameter(p);
        }
    }
    Dataset execute(const QList<Node *> &inputs, bool *) override
    {
        return inputs.isEmpty() ? Dataset() : *inputs.first()->dataset();
    }

    static OptionsRecipe &recipe()
    {
        static OptionsRecipe current;
        return current;
    }
};

class EditorFixture
{
public:
    // Columns "Amount", "Name", "Date" with two rows.
    static SourceTable defaultTable()
    {
        return {{"Amount", "Name", "Date"}, {{"1", "Ann", "2024-01-02"}, {"2", "Bo", "2024-01-03"}}, {}};
    }

    explicit EditorFixture(OptionsRecipe options, const SourceTable &table = defaultTable())
    {
        FixtureSource::table() = table;
        FixtureSource::fails() = false;
        EditedTransform::recipe() = std::move(options);
        m_prototypes = {new FixtureSource, new EditedTransform};

        source = addTransform(scene, new FixtureSource, {}, QPointF(0, 0));
        node = addTransform(scene, new EditedTransform, {source}, QPointF(200, 0));
        scene.addItem(new Connection(source, node));
        source->process(false, false);
    }
    ~EditorFixture()
    {
        EditedTransform::recipe() = nullptr;
        qDeleteAll(m_prototypes);
    }
    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    Parameter *parameter(const QString &key) const { return node->transform()->parameter(key); }

    // The source runs again with this table (a failing source has none).
    void rerunSource(const SourceTable &table, bool failing = false)
    {
        FixtureSource::table() = table;
        FixtureSource::fails() = failing;
        source->setStatus(Node::Stale, true);
        source->process(false, false);
    }
    // The source is waiting to be run, as before a first run.
    void makeSourceStale() { source->setStatus(Node::Stale, true); }

    // The option's text in the document.
    QString documentText(const QString &key) const { return parameter(key)->toText(); }

    // The option of that key after the diagram was saved, reopened and run (its
    // stored columns are read back against the reopened source); null when the
    // document could not be written or read.
    Parameter *reopened(const QString &key)
    {
        const QString path = m_dir.filePath(QStringLiteral("edited.transform"));
        QString error;
        if (!writeDocument(nullptr, scene, QString(), BatchSettings(), path, true, &error)) {
            qWarning("write failed: %s", qPrintable(error));
            return nullptr;
        }
        m_reopened = std::make_unique<GraphScene>();
        DocumentProperties properties;
        if (!readDocument(m_reopened.get(), path, m_prototypes, &properties, &error)) {
            qWarning("read failed: %s", qPrintable(error));
            return nullptr;
        }
        for (TransformNode *t : m_reopened->transformNodes(false)) {
            if (t->upstreamNodes().isEmpty())
                t->process(true, false);
        }
        for (TransformNode *t : m_reopened->transformNodes(false)) {
            if (t->transform()->typeName() == node->transform()->typeName())
                return t->transform()->parameter(key);
        }
        return nullptr;
    }

    TestSettings settings;
    RecordedUndo undo;
    ScriptedDialogs dialogs;
    GraphScene scene;
    TransformNode *source = nullptr;
    TransformNode *node = nullptr;

private:
    static TransformNode *addTransform(GraphScene &scene, Transform *transform, const QList<Node *> &inputs,
                                       const QPointF &pos)
    {
        auto *item = new TransformNode(transform);
        item->setPos(pos);
        scene.addItem(item);
        transform->createParameters(inputs, false);
        return item;
    }

    QTemporaryDir m_dir;
    QList<Transform *> m_prototypes;
    std::unique_ptr<GraphScene> m_reopened;
};

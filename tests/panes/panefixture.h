#pragma once

#include "core/dataset.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "tests/settings/testsettings.h"
#include "tests/support/recordedundo.h"
#include "tests/support/scripteddialogs.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>

// What the pane tests share: a stand-in for the main window (the panes ask it by
// name whether automatic running is on), a source item with a known table feeding
// a transform whose result depends on its options, a note, and the item pane
// following the scene, with the processing delay at 0, every one-time hint seen,
// recorded undo steps and scripted dialogs.

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE bool isAutoRunChecked() const { return autoRun; }
    Q_INVOKABLE QString documentPath() const { return QString(); }
    bool autoRun = true;
};

// Takes no input and produces its table.
class TableSource : public TransformOf<TableSource>
{
public:
    TableSource() : TransformOf(TransformType::Sequence) {}
    QString description() const override { return QStringLiteral("A known table"); }
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 0; }
    Dataset execute(const QList<Node *> &, bool *) override { return table; }

    Dataset table;
};

// Upper-cases the cells of its input when "Upper case" is ticked and then appends
// the suffix, which is used only then.
class UpperTransform : public TransformOf<UpperTransform>
{
public:
    UpperTransform() : TransformOf(TransformType::Case) {}
    QString description() const override { return QStringLiteral("Changes case"); }
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        addParameter(new Parameter(ParameterKind::Bool, QStringLiteral("Upper"), QStringLiteral("Upper case"), false,
                                   QVariant()));
        addParameter(new Parameter(ParameterKind::Text, QStringLiteral("Suffix"), QStringLiteral("Suffix"),
                                   QString(), QVariant()));
    }
    ParameterStates parameterStates() const override
    {
        return {{QStringLiteral("Suffix"), parameter(QStringLiteral("Upper"))->toBool()}};
    }
    bool hidesDisabledParameters() const override { return hides(); }
    Dataset execute(const QList<Node *> &inputs, bool *) override
    {
        if (duringExecute())
            duringExecute()();
        Dataset result = *inputs.first()->dataset();
        if (parameter(QStringLiteral("Upper"))->toBool()) {
            const QString suffix = parameter(QStringLiteral("Suffix"))->toString();
            for (int r = 0; r < result.rowCount(); ++r) {
                for (int c = 0; c < result.columnCount(); ++c) {
                    const QString cell = result.cell(RowIndex(r), ColumnIndex(c));
                    result.setCell(RowIndex(r), ColumnIndex(c), cell.toUpper() + suffix);
                }
            }
        }
        return result;
    }

    static bool &hides()
    {
        static bool on = false;
        return on;
    }
    // Runs inside execute, as a click handled while the item is processed would.
    static std::function<void()> &duringExecute()
    {
        static std::function<void()> hook;
        return hook;
    }
};

inline Dataset namesTable()
{
    Dataset data;
    data.setColumnCount(2);
    data.setHeader({"Name", "City"});
    data.appendRow({"ann", "oslo"}, true);
    data.appendRow({"bo", "rome"}, true);
    return data;
}

class PaneFixture
{
public:
    explicit PaneFixture(const Dataset &table = namesTable())
    {
        settings.store()->setProcessingDelay(0);
        for (const char *key : {"tip_data_transform", "tip_edit_transform", "tip_help_transform", "tip_explore_keys",
                                "tip_explore_duplicates", "tip_transform_button", "tip_advanced_transform",
                                "tip_filter_transform", "tip_input_button"})
            settings.store()->setFlag(QLatin1String(key));
        UpperTransform::hides() = false;
        UpperTransform::duringExecute() = nullptr;

        auto *sourceTransform = new TableSource;
        sourceTransform->table = table;
        source = addTransform(sourceTransform, {}, QPointF(0, 0));
        node = addTransform(new UpperTransform, {source}, QPointF(300, 0));
        note = new NoteNode;
        note->setPos(0, 300);
        scene.addItem(note);
        note->connectToScene(&scene);
        source->process(true, false);

        pane.resize(900, 700);
        pane.setScene(&scene);
        pane.show();
        // Every test here works the pane on screen.
        if (!QTest::qWaitForWindowExposed(&pane))
            QTest::qFail("the item pane was not exposed", __FILE__, __LINE__);
    }
    ~PaneFixture() { UpperTransform::duringExecute() = nullptr; }
    PaneFixture(const PaneFixture &) = delete;
    PaneFixture &operator=(const PaneFixture &) = delete;

    TransformNode *addTransform(Transform *transform, const QList<Node *> &inputs, const QPointF &pos)
    {
        auto *item = new TransformNode(transform);
        item->setPos(pos);
        scene.addItem(item);
        item->connectToScene(&scene);
        for (Node *input : inputs)
            scene.addItem(new Connection(input, item));
        // Options are made for the inputs from top to bottom, as the diagram does.
        QList<Node *> sorted = inputs;
        std::stable_sort(sorted.begin(), sorted.end(), [](Node *a, Node *b) { return a->pos().y() < b->pos().y(); });
        transform->createParameters(sorted, true);
        return item;
    }

    // Selects the items as a click on the canvas does and hands the selection to
    // the pane as the window does, then lets the pane show.
    void select(const QList<Node *> &nodes)
    {
        scene.clearSelection();
        for (Node *n : nodes)
            n->setSelected(true);
        pane.setSelectedItems(scene.nodes(true));
        QCoreApplication::processEvents();
    }
    void select(Node *n) { select(QList<Node *>{n}); }

    ItemWidget *shown() const { return pane.itemWidget(); }
    // The pane's own control of that name: the character analysis on its tab
    // names some of its controls as the pane does.
    template<class T>
    T *find(const char *name) const
    {
        if (!shown())
            return nullptr;
        for (T *child : shown()->findChildren<T *>(QLatin1String(name))) {
            QWidget *w = qobject_cast<QWidget *>(child);
            while (w && w != shown() && !w->inherits("CharsWidget"))
                w = w->parentWidget();
            if (!w || w == shown())
                return child;
        }
        return nullptr;
    }
    // The text the data view shows in a cell.
    QString shownCell(int row, int column) const;

    TestSettings settings;
    RecordedUndo undo;
    ScriptedDialogs dialogs;
    MainWindow window;
    GraphScene scene;
    TransformNode *source = nullptr;
    TransformNode *node = nullptr;
    NoteNode *note = nullptr;
    ItemPane pane;
};

#include "analysis/datatableview.h"

inline QString PaneFixture::shownCell(int row, int column) const
{
    DataTableView *view = shown() ? shown()->dataView() : nullptr;
    if (!view || !view->model())
        return QString();
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

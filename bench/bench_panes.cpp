// The panes: the action pane's keyword filter over the 67 transform buttons, one
// key press at a time, and selecting a transform item whose result has
// 10,000,000 rows until its pane shows the first rows, handed to the item pane
// directly and chosen on the canvas as the window does, and choosing a Verify item
// of 300 columns, whose pane holds the rules editor. Run by hand; runs
// offscreen unless a platform is chosen, with the program's allocator when it is
// installed.
#include "analysis/datatableview.h"
#include "bench/bigtable.h"
#include "bench/programallocator.h"
#include "core/dataset.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "panes/actionpane.h"
#include "panes/actionpanewidgets.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"
#include "widgets/delayedfilteredit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {
constexpr int Rows = 10000000;

// Produces the big table without inputs.
class BigSource : public TransformOf<BigSource>
{
public:
    BigSource() : TransformOf(TransformType::Sequence) {}
    QString description() const override { return QStringLiteral("A big table"); }
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 0; }
    Dataset execute(const QList<Node *> &, bool *) override { return bigTable(Rows); }
};

// Produces one row of many columns: the Verify item after it holds a rule row per
// column and check.
class WideSource : public TransformOf<WideSource>
{
public:
    WideSource() : TransformOf(TransformType::Sequence) {}
    QString description() const override { return QStringLiteral("A wide table"); }
    int minInputs() const override { return 0; }
    int maxInputs() const override { return 0; }
    Dataset execute(const QList<Node *> &, bool *) override
    {
        QStringList header;
        QStringList row;
        for (int c = 1; c <= WideColumns; ++c) {
            header.append(QStringLiteral("Column %1").arg(c));
            row.append(QString::number(c));
        }
        Dataset table;
        table.setColumnCount(WideColumns);
        table.setHeader(header);
        table.appendRow(row, false);
        return table;
    }
    static constexpr int WideColumns = 300;
};

QString ms(double value)
{
    return QString::number(value, 'f', 2);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    Settings store(dir.filePath(QStringLiteral("bench.ini")));
    for (const char *key : {"tip_transform_button", "tip_advanced_transform", "tip_filter_transform",
                            "tip_input_button", "tip_edit_transform", "tip_help_transform", "tip_data_transform"})
        store.setFlag(QLatin1String(key));
    registerSettings(&store);

    // "filter" or "select" runs one part only.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QElapsedTimer timer;
    GraphScene scene;
    auto *big = new TransformNode(new BigSource);
    scene.addItem(big);
    big->connectToScene(&scene);

    // The filter as it runs after each key press, the field's delay left out.
    if (only != QLatin1String("select")) {
        QList<Transform *> prototypes = createTransformPrototypes();
        std::stable_sort(prototypes.begin(), prototypes.end(),
                         [](Transform *a, Transform *b) { return a->displayName() < b->displayName(); });
        ActionPane pane(nullptr, prototypes);
        pane.resize(300, 900);
        pane.show();
        app.processEvents();
        pane.updateForNodes({big});
        auto *edit = pane.content()->findChild<DelayedFilterEdit *>(QStringLiteral("m_filterEdit"));
        QList<double> presses;
        for (int round = 0; round < 10; ++round) {
            for (const QString &text : {QStringLiteral("sort rows"), QStringLiteral("date,format"),
                                        QStringLiteral("remove columns"), QStringLiteral("zzqq")}) {
                for (int length = 0; length <= text.size(); ++length) {
                    edit->setText(text.left(length));
                    timer.start();
                    emit edit->delayedEditTextChanged();
                    pane.repaint();
                    presses.append(timer.nsecsElapsed() / 1e6);
                }
            }
        }
        out << "action pane filter per key press: median " << ms(median(presses)) << " ms, slowest "
            << ms(*std::max_element(presses.begin(), presses.end())) << " ms over " << presses.size()
            << " presses (goal 16)\n";
        pane.hide();
        qDeleteAll(prototypes);
    }

    if (only == QLatin1String("filter")) {
        registerSettings(nullptr);
        return 0;
    }
    // Two such items, chosen in turn as a user clicks from one to the other; the
    // event loop turns between the clicks.
    auto *other = new TransformNode(new BigSource);
    scene.addItem(other);
    other->connectToScene(&scene);
    timer.start();
    big->process(false, false);
    other->process(false, false);
    out << "two results of " << big->dataset()->rowCount() << " x " << big->dataset()->columnCount() << " made in "
        << timer.elapsed() << " ms\n";

    ItemPane pane;
    pane.resize(900, 900);
    pane.show();
    app.processEvents();
    QList<double> selections;
    QList<double> rests;
    for (int i = 0; i < 8; ++i) {
        timer.start();
        pane.setSelectedItems({i % 2 ? other : big});
        pane.repaint();
        selections.append(timer.nsecsElapsed() / 1e6);
        // The pane's table attaches its rows past the first screenful now.
        timer.start();
        app.processEvents();
        rests.append(timer.nsecsElapsed() / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const ItemWidget *shown = pane.itemWidget();
    const QString first = shown && shown->dataView() && shown->dataView()->model()
        ? shown->dataView()->model()->index(0, 4).data().toString()
        : QString();
    if (qEnvironmentVariableIsSet("QUARROW_BENCH_DETAIL")) {
        for (double each : qAsConst(selections))
            out << "  selection: " << ms(each) << " ms\n";
    }
    // The floor: a data view alone showing the same table for the first time.
    QList<double> views;
    for (int i = 0; i < 5; ++i) {
        DataTableView view(nullptr, true);
        view.resize(900, 700);
        view.show();
        app.processEvents();
        timer.start();
        view.setDataset(big->dataset(), big, nullptr);
        view.repaint();
        views.append(timer.nsecsElapsed() / 1e6);
    }
    out << "selecting the item of " << Rows << " rows until its pane shows '" << first << "': median "
        << ms(median(selections)) << " ms, slowest " << ms(*std::max_element(selections.begin(), selections.end()))
        << " ms (goal 100), then the window busy attaching its other rows: median " << ms(median(rests))
        << " ms; a data view alone: median " << ms(median(views)) << " ms\n";

    // The same choice made on the canvas: the pane follows the scene, and the window
    // hands it the selection as its selection handler does. Counted until the
    // event loop is idle again, so that any second build of the pane is in it.
    pane.setScene(&scene);
    QObject::connect(&scene, &QGraphicsScene::selectionChanged, &pane,
                     [&pane, &scene] { pane.setSelectedItems(scene.nodes(true)); });
    QList<double> clicks;
    for (int i = 0; i < 8; ++i) {
        timer.start();
        scene.clearSelection();
        (i % 2 ? other : big)->setSelected(true);
        pane.repaint();
        app.processEvents();
        app.processEvents();
        clicks.append(timer.nsecsElapsed() / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    out << "selecting it on the canvas as the window does, until the window is idle: median " << ms(median(clicks))
        << " ms, slowest " << ms(*std::max_element(clicks.begin(), clicks.end())) << " ms\n";

    // The pane of a Verify item after 300 columns, with its rules editor, chosen on
    // the canvas from nothing selected.
    const QList<Transform *> verifyPrototypes = createTransformPrototypes();
    auto *wide = new TransformNode(new WideSource);
    scene.addItem(wide);
    wide->connectToScene(&scene);
    auto *verify =
        new TransformNode(prototypeByTypeName(verifyPrototypes, QStringLiteral("Verify"))->clone());
    scene.addItem(verify);
    verify->connectToScene(&scene);
    scene.addItem(new Connection(wide, verify));
    wide->process(false, false);
    verify->transform()->createParameters({wide}, true);
    QList<double> verifyClicks;
    for (int i = 0; i < 5; ++i) {
        scene.clearSelection();
        app.processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        timer.start();
        verify->setSelected(true);
        pane.repaint();
        app.processEvents();
        app.processEvents();
        verifyClicks.append(timer.nsecsElapsed() / 1e6);
    }
    out << "selecting a Verify item of " << WideSource::WideColumns
        << " columns on the canvas, until the window is idle: median " << ms(median(verifyClicks)) << " ms, slowest "
        << ms(*std::max_element(verifyClicks.begin(), verifyClicks.end())) << " ms\n";
    pane.setScene(nullptr);
    qDeleteAll(verifyPrototypes);
    registerSettings(nullptr);
    return 0;
}

// What batch processing keeps of a diagram lives on its own: the columns of the
// batch table and a run outlast the items and the scene they were read from. Also
// built with the address and undefined-behaviour sanitizers (fuzz/), which report
// any use of an item that is gone.
#include "core/filetype.h"
#include "core/options.h"
#include "document/batchitems.h"
#include "document/batchrun.h"
#include "document/batchsettings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "../settings/testsettings.h"
#include "../support/writtenfiles.h"

#include <QApplication>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

enum Change { Nothing, InputDeleted, OutputDeleted, EveryItemDeleted, SceneDeleted };

// The CSV input "in" feeding the CSV output "out", in a scene that can go.
struct Diagram
{
    Diagram() : scene(std::make_unique<GraphScene>())
    {
        input = new InputNode(FileTypeDelimited, path("doc-input.csv"), QString(), QStringLiteral("in"), 0, QString());
        scene->addItem(input);
        output = new OutputNode(FileTypeDelimited, path("doc-out.csv"), QString(), QStringLiteral("out"));
        output->setPos(QPointF(300, 0));
        scene->addItem(output);
        scene->addItem(new Connection(input, output));
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void apply(Change change)
    {
        switch (change) {
        case Nothing:
            break;
        case InputDeleted:
            input->deleteWithConnections();
            break;
        case OutputDeleted:
            output->deleteWithConnections();
            break;
        case EveryItemDeleted:
            scene->deleteAllItems();
            break;
        case SceneDeleted:
            scene.reset();
            break;
        }
    }

    TestSettings settingsStore;
    QTemporaryDir dir;
    std::unique_ptr<GraphScene> scene;
    InputNode *input = nullptr;
    OutputNode *output = nullptr;
};

const std::pair<Change, const char *> changes[] = {{InputDeleted, "input deleted"},
                                                   {OutputDeleted, "output deleted"},
                                                   {EveryItemDeleted, "every item deleted"},
                                                   {SceneDeleted, "scene deleted"}};

} // namespace

class TestBatchLifetime : public QObject
{
    Q_OBJECT

private slots:
    void columnsOutliveTheItems_data();
    void columnsOutliveTheItems();
    void aRunOutlivesTheDiagramItWasGiven_data();
    void aRunOutlivesTheDiagramItWasGiven();
};

void TestBatchLifetime::columnsOutliveTheItems_data()
{
    QTest::addColumn<int>("change");
    for (const auto &[change, name] : changes)
        QTest::newRow(name) << int(change);
}

// The batch dialog keeps the columns while the diagram behind it changes: rows made
// from them later still have the locations the items had.
void TestBatchLifetime::columnsOutliveTheItems()
{
    QFETCH(int, change);
    Diagram diagram;
    diagram.output->setOutputType(OutputMultipleFiles);
    const BatchColumns columns = batchColumns(*diagram.scene);
    diagram.apply(Change(change));

    QCOMPARE(columns.columnAliases(), (QStringList{"in", "out"}));
    QVERIFY(columns.isMultipleFiles("out"));
    const QList<BatchRow> rows = columns.rowsFrom(BatchSettings());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), (BatchRow{{"in", diagram.path("doc-input.csv")}}));
}

void TestBatchLifetime::aRunOutlivesTheDiagramItWasGiven_data()
{
    QTest::addColumn<int>("change");
    // Before the run starts, or while it lets the event loop turn between two rows.
    QTest::addColumn<bool>("duringTheRun");
    for (bool during : {false, true}) {
        for (const auto &[change, name] : changes)
            QTest::addRow("%s %s", name, during ? "during the run" : "before the run") << int(change) << during;
    }
}

// A run works on the diagram as it was when it was made, whatever becomes of the
// scene it was given and its items: every row runs and writes its file.
void TestBatchLifetime::aRunOutlivesTheDiagramItWasGiven()
{
    QFETCH(int, change);
    QFETCH(bool, duringTheRun);
    Diagram diagram;
    const QString folder = diagram.dir.path();
    for (const char *name : {"a", "b"})
        writeBytes(diagram.path(QStringLiteral("%1.csv").arg(name)), QByteArray("name\n") + name + '\n');
    const QList<BatchRow> rows{{{"in", diagram.path("a.csv")}, {"out", diagram.path("out_{in}.csv")}},
                               {{"in", diagram.path("b.csv")}, {"out", diagram.path("out_{in}.csv")}}};

    BatchRun run(diagram.scene.get());
    QStringList lines;
    connect(&run, &BatchRun::lineLogged, [&](const QString &text, bool) {
        lines.append(text);
        if (duringTheRun && text == QLatin1String("Processing row=2"))
            diagram.apply(Change(change));
    });
    if (!duringTheRun)
        diagram.apply(Change(change));
    run.run(rows, {});

    QCOMPARE(run.totalErrors(), 0);
    QCOMPARE(lines.count(QStringLiteral("Processing...")), 2);
    QCOMPARE(readWrittenText(folder + "/out_a.csv"), QStringLiteral("name\na\n"));
    QCOMPARE(readWrittenText(folder + "/out_b.csv"), QStringLiteral("name\nb\n"));
}

// The diagram's items need an application, which shows nothing here: on the minimal
// platform, as Qt 5's offscreen one never frees its screen, and the sanitized build's
// leak check would report it.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication application(argc, argv);
    TestBatchLifetime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_batchlifetime.moc"

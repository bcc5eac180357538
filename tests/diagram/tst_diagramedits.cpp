/*
 * Checks the functions that edit a diagram by calling them directly, with no mouse events. Tests
 * fill a DiagramFixture with temporary files, add inputs, transforms, outputs or notes, and
 * compare nodes, positions, warnings and undo labels with what is expected. What a call connects
 * to depends on the scene's current selection, and a successful call leaves its new nodes
 * selected, so the order of calls shapes the diagram. Refused edits must return nothing and leave
 * the undo history as it was.
 */
#include "diagramfixture.h"

#include "diagram/diagramedits.h"
#include "graph/connection.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "settings/fileextensions.h"
#include "io/outputnode.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QtTest>

namespace {

// Keeps the order of the nodes given, so a test can also check the order in which files were
// added.
QStringList aliases(const QList<Node *> &nodes)
{
    QStringList list;
    for (const Node *node : nodes)
        list.append(node->alias());
    return list;
}

// "name>name" for every connection, sorted.
QStringList links(const GraphScene *scene)
{
    // Uses display names throughout, so an output appears as "out.csv" here even though its alias
    // is "out".
    QStringList list;
    for (const Connection *c : scene->connections())
        list.append(c->startNode()->displayName() + QLatin1Char('>') + c->endNode()->displayName());
    list.sort();
    return list;
}

} // namespace

class TstDiagramEdits : public QObject
{
    Q_OBJECT

private slots:
    void inputFilesFormAColumnWithTheirOwnAliases();
    void transformAndOutputFollowTheSelection();
    void newTransformBesideAnItemOffTheGridCoversNothing();
    void refusalSaysWhatToSelect_data();
    void refusalSaysWhatToSelect();
    void filesThatCannotBeInputsAreLeftOut();
    void folderListingStopsPastTheLimit();
    void excelOutputsGetASheetAndASizeWarning();
};

void TstDiagramEdits::inputFilesFormAColumnWithTheirOwnAliases()
{
    DiagramFixture f;
    const QString longName = QString(40, QLatin1Char('x')) + QStringLiteral(".csv");
    // The first two entries are the same path, since the second call writes the same file again.
    // Adding one file twice is allowed and must give two nodes with different aliases.
    const QStringList paths{f.csv("data.csv"), f.csv("data.csv"), f.csv(longName)};

    const QList<Node *> added = addInputFiles(*f.scene, paths, QPointF(100, 50));
    QCOMPARE(added.size(), 3);
    // A taken alias gets a number, so "data" is followed by "data1". The name of 40 letters is cut
    // to 30.
    QCOMPARE(aliases(added), (QStringList{"data", "data1", QString(30, QLatin1Char('x'))}));
    for (int i = 0; i < 3; ++i) {
        // The column is spaced by 239.4, two grid rows of 119.7, so the offsets are 0, 239.4 and
        // 478.8.
        QCOMPARE(added.at(i)->centerPos().y() - added.at(0)->centerPos().y(), 239.4 * i);
        QVERIFY(added.at(i)->isSelected());
        QCOMPARE(added.at(i)->status(), int(Node::UpToDate)); // run at once
    }
    QCOMPARE(f.history.undoLabel(), QStringLiteral("&Undo add file(s)"));

    // One undo empties the scene, so the three files were added as a single step.
    f.history.undo();
    QVERIFY(f.scene->nodes().isEmpty());
    f.history.redo();
    QCOMPARE(aliases(f.scene->inputNodes()).size(), 3);
}

void TstDiagramEdits::transformAndOutputFollowTheSelection()
{
    DiagramFixture f;
    Node *input = addInputFiles(*f.scene, {f.csv("sales.csv")}, QPointF(0, 0)).value(0);
    QVERIFY(input);

    // The input is still selected from being added, so the Sort is connected to it and placed one
    // column to its right.
    TransformNode *sort = addTransform(*f.scene, TransformType::Sort);
    QVERIFY(sort);
    QCOMPARE(sort->upstreamNodes(), QList<Node *>{input});
    QCOMPARE(sort->centerPos(), input->centerPos() + QPointF(239.4, 0));
    QVERIFY(sort->isSelected() && !input->isSelected());
    QCOMPARE(f.history.undoLabel(), QStringLiteral("&Undo add 'Sort'"));

    const QString written = f.dir.filePath("out.csv");
    Node *output = addOutput(*f.scene, written, FileTypeDelimited);
    QVERIFY(output);
    QCOMPARE(output->upstreamNodes(), QList<Node *>{sort});
    QCOMPARE(output->alias(), QStringLiteral("out"));
    QCOMPARE(static_cast<OutputNode *>(output)->worksheet(), QString());
    // The file is there only because adding the output also ran it; nothing in this test starts a
    // run by hand.
    QVERIFY(QFile::exists(written));
    QCOMPARE(f.history.undoLabel(), QStringLiteral("&Undo add output"));

    // Nothing selected: no output.
    f.scene->clearSelection();
    QVERIFY(!addOutput(*f.scene, written, FileTypeDelimited));

    // The refused output left no step, so the first undo removes the real output and the second
    // the Sort.
    f.history.undo();
    QCOMPARE(f.scene->outputNodes().size(), 0);
    QCOMPARE(f.scene->transformNodes().size(), 1);
    f.history.undo();
    QCOMPARE(f.scene->transformNodes().size(), 0);
    f.history.redo();
    f.history.redo();
    QCOMPARE(links(f.scene), (QStringList{"Sort>out.csv", "sales.csv>Sort"}));
}

// A stored document may hold items off the grid while snapping is on: the grid
// point next to such an item can overlap it.
void TstDiagramEdits::newTransformBesideAnItemOffTheGridCoversNothing()
{
    DiagramFixture f;
    QVERIFY(f.scene->snapToGrid());
    Node *input = addInputFiles(*f.scene, {f.csv("regions.csv")}, QPointF(0, 0)).value(0);
    QVERIFY(input);
    // One column right of x = 100 is 339.4, and 339.4 / 239.4 = 1.42 rounds to column 1 at x =
    // 239.4. That is only 139.4 from this input's centre, not a full column, so plain snapping
    // could place the Sort over it.
    input->setCenterPos(QPointF(100, 50));

    TransformNode *sort = addTransform(*f.scene, TransformType::Sort);
    QVERIFY(sort);
    QVERIFY(f.scene->collidingNodes(sort).isEmpty());
    const QPointF centre = sort->centerPos();
    // Avoiding the input must not push the Sort off the grid: both coordinates have to be within
    // 0.01 of a multiple of 239.4 and 119.7.
    QVERIFY2(std::abs(centre.x() - qRound(centre.x() / 239.4) * 239.4) < 0.01
                 && std::abs(centre.y() - qRound(centre.y() / 119.7) * 119.7) < 0.01,
             qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
}

void TstDiagramEdits::refusalSaysWhatToSelect_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("select"); // i input, t transform, o output, n note, c connection
    QTest::addColumn<QString>("text");
    // The type is stored as an int and cast back in the test, which spares registering the enum
    // with Qt's meta-type system.
    const auto row = [](const char *name, TransformType type, const char *select, const QString &text) {
        QTest::newRow(name) << int(type) << QString::fromLatin1(select) << text;
    };
    // The rows cover three kinds of demand: exactly 2 items for Join, at least 1 for Stack, and
    // exactly 1 item or connection for Sort.
    row("join, one input, diagram with a transform", TransformType::Join, "i",
        "Selected: 1 input.\nTo add a 'Join' transform you need to first select 2 input or transform items in the "
        "Center pane.");
    row("stack, nothing", TransformType::Stack, "",
        "No items selected.\nTo add a 'Stack' transform you need to first select at least 1 input or transform "
        "item in the Center pane.");
    // Either of these alone would do for a Sort; it is the two together that are refused.
    row("sort, connection and input", TransformType::Sort, "ci",
        "Selected: 1 connection, 1 input.\nTo add a 'Sort' transform you need to first select 1 input, transform "
        "or connection item in the Center pane.");
    row("sort, an output", TransformType::Sort, "o",
        "Selected: 1 output.\nTo add a 'Sort' transform you need to first select 1 input, transform or connection "
        "item in the Center pane.");
    // A selected note is left out of the count, so the text is the same as for an empty selection.
    row("sort, a note only", TransformType::Sort, "n",
        "No items selected.\nTo add a 'Sort' transform you need to first select 1 input, transform or connection "
        "item in the Center pane.");
    row("sort, two inputs and a transform", TransformType::Sort, "iit",
        "Selected: 2 inputs, 1 transform.\nTo add a 'Sort' transform you need to first select 1 input, transform "
        "or connection item in the Center pane.");
}

void TstDiagramEdits::refusalSaysWhatToSelect()
{
    QFETCH(int, type);
    QFETCH(QString, select);
    QFETCH(QString, text);
    DiagramFixture f;
    // a > sort > out, b, and a note.
    const QList<Node *> inputs = addInputFiles(*f.scene, {f.csv("a.csv"), f.csv("b.csv")}, QPointF(0, 0));
    f.scene->clearSelection();
    inputs.first()->setSelected(true);
    TransformNode *sort = addTransform(*f.scene, TransformType::Sort);
    Node *output = addOutput(*f.scene, f.dir.filePath("out.csv"), FileTypeDelimited);
    NoteNode *note = addNote(*f.scene, QPointF(0, 900));
    f.scene->clearSelection();
    // Moves on with each "i", so "iit" selects a, then b, then the Sort. There are two inputs, so
    // a row may hold at most two of them.
    int inputIndex = 0;
    for (const QChar c : select) {
        if (c == 'i')
            inputs.at(inputIndex++)->setSelected(true);
        else if (c == 't')
            sort->setSelected(true);
        else if (c == 'o')
            output->setSelected(true);
        else if (c == 'n')
            note->setSelected(true);
        else if (c == 'c')
            sort->connections(Node::Incoming).first()->setSelected(true);
    }
    // Taken after the diagram is built, so that the steps and warnings of the setup do not count
    // towards the refusal.
    const int steps = f.history.count();
    f.warnings.clear();

    QVERIFY(!addTransform(*f.scene, TransformType(type)));
    // The warning shown through the scene and the text from addTransformRefusal() must agree,
    // since both tell the user the same thing.
    QCOMPARE(f.warnings, QStringList{text});
    QCOMPARE(addTransformRefusal(*f.scene, TransformType(type)), text);
    QCOMPARE(f.scene->transformNodes().size(), 1);
    QCOMPARE(f.history.count(), steps);
}

void TstDiagramEdits::filesThatCannotBeInputsAreLeftOut()
{
    DiagramFixture f;
    const QString good = f.csv("good.csv");
    const QString script = f.csv("run.bat");
    const QString archive = f.csv("data.zip");
    const QString unknown = f.csv("data.qqq");
    // The file type of .qqq is asked for; the question is cancelled.
    QStringList asked;
    // The handler stands in for the question to the user, and returning nullopt means cancelled.
    // It holds the local list by reference, so it is taken out again right after the call, before
    // the list goes out of scope.
    setFileTypeQuestion([&](QWidget *, const QString &extension, const QList<int> &) -> std::optional<int> {
        asked.append(extension);
        return std::nullopt;
    });
    // The good file stands between refused ones to show that a refusal does not stop the rest. The
    // blocked .bat and .zip are reported together in one warning, in the order given, while the
    // cancelled .qqq is left out without one.
    const QList<Node *> added = addInputFiles(*f.scene, {script, good, unknown, archive}, QPointF(0, 0));
    setFileTypeQuestion(nullptr);
    QCOMPARE(aliases(added), QStringList{"good"});
    QCOMPARE(asked, QStringList{"qqq"});
    QCOMPARE(f.warnings,
             QStringList{QStringLiteral("The files extensions of the following are blocked in 'Preferences>Input "
                                        "Extensions':\n%1\n%2")
                             .arg(script, archive)});

    // Nothing added: no step, no run.
    f.warnings.clear();
    const int steps = f.history.count();
    QVERIFY(addInputFiles(*f.scene, {script}, QPointF()).isEmpty());
    QCOMPARE(f.history.count(), steps);
    QCOMPARE(f.warnings.size(), 1);
}

void TstDiagramEdits::folderListingStopsPastTheLimit()
{
    DiagramFixture f;
    // csv() opens a file but does not create folders, so the subfolder has to exist first.
    QDir(f.dir.path()).mkpath(QStringLiteral("sub"));
    // Written out of order on purpose: the listing must be sorted by name, give a folder's own
    // files before those of its subfolder, and omit the hidden file.
    for (const char *name : {"b.csv", "a.csv", "sub/d.csv", "sub/c.csv", ".hidden.csv"})
        f.csv(QString::fromLatin1(name));
    const QString root = f.dir.path();
    bool limitReached = false;
    QCOMPARE(listFilesRecursively(root, 100, limitReached, true),
             (QStringList{root + "/a.csv", root + "/b.csv", root + "/sub/c.csv", root + "/sub/d.csv"}));
    QVERIFY(!limitReached);
    QCOMPARE(listFilesRecursively(root, 100, limitReached, false), (QStringList{root + "/a.csv", root + "/b.csv"}));
    // The listing stops as soon as it holds one file more than the limit, so a limit of 1 gives 2
    // files and sets the flag.
    QCOMPARE(listFilesRecursively(root, 1, limitReached, true).size(), 2);
    QVERIFY(limitReached);
    // The flag is read as well as written: still true from the call before, it makes this one
    // return nothing despite the limit of 100. A caller starting a new listing has to set it to
    // false first.
    QVERIFY(listFilesRecursively(root, 100, limitReached, true).isEmpty());

    const QList<Node *> added = addInputFolder(*f.scene, root, QPointF(0, 0));
    QCOMPARE(added.size(), 4);
    QCOMPARE(f.history.undoLabel(), QStringLiteral("&Undo add file(s)"));
}

void TstDiagramEdits::excelOutputsGetASheetAndASizeWarning()
{
    DiagramFixture f;
    // A header and 70000 records, more than the 65536 rows that an .xls sheet can hold but well
    // within the limit of .xlsx.
    QByteArray rows = "n\n";
    for (int i = 0; i < 70000; ++i)
        rows += QByteArray::number(i) + '\n';
    addInputFiles(*f.scene, {f.csv("big.csv", rows)}, QPointF(0, 0));
    auto *output = static_cast<OutputNode *>(addOutput(*f.scene, f.dir.filePath("big.xls"), FileTypeExcelXls));
    QVERIFY(output);
    QCOMPARE(output->worksheet(), QStringLiteral("Quarrow"));
    QCOMPARE(f.warnings, QStringList{"The output dataset exceeds the maximum size for an Excel .xls file of 65536 "
                                     "rows x 256 columns. It may be truncated by Excel. The Excel .xlsx format "
                                     "supports larger files."});

    f.warnings.clear();
    // The output just added is no longer wanted as the selection, so the input is selected again
    // to feed the second output with the same 70000 rows.
    f.scene->clearSelection();
    f.scene->inputNodes().first()->setSelected(true);
    output = static_cast<OutputNode *>(addOutput(*f.scene, f.dir.filePath("big.xlsx"), FileTypeExcelXlsx));
    QCOMPARE(output->worksheet(), QStringLiteral("Quarrow"));
    // The same data gives no warning as .xlsx, so the warning depends on the file format and not
    // on the row count alone.
    QVERIFY(f.warnings.isEmpty());
}

// Runs the private slots in the order of their declaration, with refusalSaysWhatToSelect() called
// once for each row of its _data() slot.
QTEST_MAIN(TstDiagramEdits)
#include "tst_diagramedits.moc"

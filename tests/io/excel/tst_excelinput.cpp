/*
 * Runs an input node on workbook files and compares its dataset, status, warnings and notes with
 * what the sheets hold. A Python script fills one temporary folder before the first test and the
 * tests share it, while the settings object is built anew for each test. A test makes its node
 * with newInput, sets options, calls process and only then looks at the results.
 */
#include "../../graph/graphfixture.h"
#include "../../settings/testsettings.h"
#include "../readfixture.h"
#include "io/inputnode.h"
#include "minimalxlsx.h"
#include "pythontool.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The input item's reading of workbook sheets.
class TestExcelInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsTheSheetWithItsNotes();
    void failureReachesTheEnd();
    void numberPastADoubleIsWarned();
    void reportsProgress();

private:
    // The caller takes ownership of the node, by a unique_ptr or by handing it to a Diagram.
    InputNode *newInput(const QString &name, const QString &sheet, int type = FileTypeExcelXlsx) const
    {
        return new InputNode(FileType(type), m_dir.filePath(name), sheet, QStringLiteral("in"), MetaInfoNotAdded,
                             QString());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TestSettings> m_settings;
};

void TestExcelInput::initTestCase()
{
    // When this check fails Qt Test runs none of the tests, which would lack their workbooks.
    QVERIFY(runPython(QFINDTESTDATA("make_workbooks.py"), {m_dir.path()}));
}

void TestExcelInput::init()
{
    m_settings = std::make_unique<TestSettings>();
}

void TestExcelInput::cleanup()
{
    // Destroyed here because the assignment in init would build the new object before it destroyed
    // the old one.
    m_settings.reset();
}

void TestExcelInput::readsTheSheetWithItsNotes()
{
    std::unique_ptr<InputNode> input(newInput(QStringLiteral("layout.xlsx"), QStringLiteral("sales")));
    input->setIgnoreHiddenExcelRows(true);
    input->setIgnoreHiddenExcelColumns(true);
    input->process(false, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->displayName(), QStringLiteral("layout.xlsx[sales]"));
    // The third column has no name in the sheet and keeps its place under an empty one.
    QCOMPARE(input->dataset()->header(), (QStringList{"Name", "Amount", ""}));
    QCOMPARE(input->dataset()->rowCount(), 5);
    // Rows and columns left out on request are told as notes; the next check makes sure that they
    // raise no warning.
    QCOMPARE(input->infoText(false),
             QStringLiteral("1 hidden row(s) ignored\n1 hidden column(s) ignored\n5 empty row(s) ignored"));
    QVERIFY(!input->hasWarnings());
    QCOMPARE(input->dataset()->columnRef(ColumnIndex(0)).originNodeId(), input->id());
}

void TestExcelInput::failureReachesTheEnd()
{
    Diagram diagram;
    InputNode *input = diagram.add(newInput(QStringLiteral("layout.xlsx"), QStringLiteral("Nope")));
    // T comes after the input, so its status shows whether the failure is passed on.
    diagram.link(input, diagram.node(QStringLiteral("T")));
    input->process(true, false);
    QCOMPARE(input->status(), int(Node::Error));
    QCOMPARE(input->warningsText(false), QStringLiteral("Sheet 'Nope' not found."));
    QCOMPARE(diagram.statuses(), QStringLiteral("T3"));
    QCOMPARE(input->resultSummary(), QStringLiteral("Error reading"));

    // A workbook read as the other kind is read all the same, with the extension
    // warning of any mismatch.
    std::unique_ptr<InputNode> other(newInput(QStringLiteral("types.xlsx"), QString(), FileTypeExcelXls));
    other->process(false, false);
    QCOMPARE(other->status(), int(Node::UpToDate));
    QCOMPARE(other->warningsText(false),
             QStringLiteral("'%1' extension is 'xlsx' but file type is Excel XLS.").arg(m_dir.filePath("types.xlsx")));
}

void TestExcelInput::numberPastADoubleIsWarned()
{
    // The largest double is about 1.7976931348623157e+308; this number is that one rounded up to
    // 16 digits, which no longer fits and would turn infinite. The cells carry no reference of
    // their own, so the A2 of the warning has to come from row 2 and the cell's place in it.
    QVERIFY(writeMinimalXlsx(m_dir.filePath("max.xlsx"), QStringLiteral("Sheet1"),
                             "<sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>Max</t></is></c></row>"
                             "<row r=\"2\"><c><v>1.797693134862316e+308</v></c></row></sheetData>"));
    std::unique_ptr<InputNode> input(newInput(QStringLiteral("max.xlsx"), QString()));
    input->process(false, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    // Row 0 is the sheet's second row, as the first became the header.
    QCOMPARE(input->dataset()->cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("1.797693134862316e+308"));
    QCOMPARE(input->warningsText(false),
             QStringLiteral("Sheet 'Sheet1': 1 number cell(s) hold no finite number (too large, or no number at all) "
                            "and were read as their text, as written: A2."));
}

void TestExcelInput::reportsProgress()
{
    std::unique_ptr<InputNode> input(newInput(QStringLiteral("dates.xlsx"), QString()));
    // The spy has to listen before process starts, or the opening 0.0 would be lost.
    QSignalSpy progress(input.get(), &Node::processed);
    input->process(false, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    // Also guards first() and last(), which must not be called on an empty list: a failed QVERIFY
    // leaves the test.
    QVERIFY(progress.size() >= 2);
    QCOMPARE(progress.first().at(1).toDouble(), 0.0);
    QCOMPARE(progress.last().at(1).toDouble(), 1.0);
}

QTEST_MAIN(TestExcelInput)
#include "tst_excelinput.moc"

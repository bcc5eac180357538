// What the golden cases of Chop, Insert, Extract and Decode cannot reach: early
// returns, progress, columns gone upstream, which options Extract shows, and HTML
// reading of many kinds of text.
#include "tests/transforms/transformedgerun.h"

#include "core/numbertext.h"
#include "core/orderedwork.h"

#include <QTextDocumentFragment>
#include <QtTest>

namespace {
// Options that make each transform change every cell of column a.
void setWorkingOptions(Transform &transform)
{
    // Columns is set without a null check, so each kind of transform passed here must have that
    // parameter.
    transform.parameter("Columns")->setValue(refsOf({1}));
    // Options are looked up by name and a name the transform lacks gives null, so one function
    // serves all four kinds. The dash keeps the inserted text from being empty whatever $(b)
    // yields.
    if (Parameter *text = transform.parameter("Insert"))
        text->setValue(QStringLiteral("$(b)-"));
    // Base64 turns every 3 bytes into 4 characters, so the result of a cell that is not empty is
    // always longer than the cell and counts as a change.
    if (Parameter *conversion = transform.parameter("Decode"))
        conversion->setValue(QStringLiteral("To Base64 encoding"));
    // Length is set only where Offset exists too, as in Extract. Another transform with a Length
    // of its own keeps its default. The progress test expects no unchanged cells, so a length of 1
    // has to alter every cell.
    if (Parameter *length = transform.parameter("Length"); length && transform.parameter("Offset"))
        length->setValue(1);
}
} // namespace

// Qt Test calls each _data slot first and then runs the slot of the same name once per row. The
// column names given there must match the QFETCH names, and the types must match too.
class TestCellRewrites : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void columnGoneUpstream_data();
    void columnGoneUpstream();
    void extractShowsOptionsOfItsWay_data();
    void extractShowsOptionsOfItsWay();
    void htmlReadAsTheTextDocumentReadsIt_data();
    void htmlReadAsTheTextDocumentReadsIt();
};

// Each kind is paired with the one option that verifyEarlyReturns is to do without.
void TestCellRewrites::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("chop") << TransformType::Chop << "From";
    QTest::newRow("insert") << TransformType::Insert << "With";
    QTest::newRow("extract") << TransformType::Extract << "Case_Sensitive";
    QTest::newRow("decode") << TransformType::Decode << "Columns";
}

// Without its one input an empty table and no summary; without an option an empty
// table and "No changes".
void TestCellRewrites::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    // The transform is made with a plain pointer to the input. Declared first, the input is
    // destroyed last and outlives it.
    const auto input = tableNode({"a", "b"}, 3);
    const auto transform = madeFor(type, input.get());
    setWorkingOptions(*transform);
    verifyEarlyReturns(*transform, input.get(), dropped, QStringLiteral("No changes"));
}

void TestCellRewrites::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("fractions");
    // With 2500 rows the reports come before rows 0, 1000 and 2000: 0/2500 = 0.0, 1000/2500 = 0.4
    // and 2000/2500 = 0.8.
    const QList<double> perThousandRows{0.0, 0.4, 0.8};
    // The type of the list is deduced from its first entry, so that one must spell out std::pair.
    // Its name becomes a const char pointer there, which lets names of other lengths follow and
    // suits the %s below.
    for (const auto &[name, type] : {std::pair{"chop", TransformType::Chop}, {"insert", TransformType::Insert},
                                     {"extract", TransformType::Extract}, {"decode", TransformType::Decode}}) {
        QTest::addRow("%s", name) << type << 2500 << perThousandRows;
        QTest::addRow("%s, no rows", name) << type << 0 << QList<double>();
    }
}

// Before every thousandth row, row 0 included; nothing for a table without rows.
void TestCellRewrites::progress()
{
    QFETCH(TransformType, type);
    QFETCH(int, rows);
    QFETCH(QList<double>, fractions);
    const auto input = tableNode({"a", "b"}, rows);
    const auto transform = madeFor(type, input.get());
    setWorkingOptions(*transform);
    // The same on one thread and in blocks on three.
    for (const auto &[threads, blockRows] : {std::pair<int, int>{1, 0}, {3, 300}}) {
        // The limits hold until the end of this pass of the loop. With blocks of 300 rows, row
        // 1000 lies inside the block of rows 900 to 1199, so reports made only at block starts
        // would miss it.
        const RowBlockLimitsScope blocks(threads, blockRows);
        QCOMPARE(progressOf(*transform, input.get()), fractions);
    }
    // The summary checked is the one left by the last run, on three threads. One column is chosen,
    // so the number of changed cells equals the number of rows.
    QString summary = QStringLiteral("No changes");
    if (rows > 0) {
        summary = intToString(rows, true) + QStringLiteral(" changed");
        // Insert gives only the changed count; the other three add the unchanged one.
        if (type != TransformType::Insert)
            summary += QStringLiteral(", 0 unchanged");
    }
    QCOMPARE(transform->summary(), summary);
}

void TestCellRewrites::columnGoneUpstream_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::newRow("chop") << TransformType::Chop;
    QTest::newRow("insert") << TransformType::Insert;
    QTest::newRow("extract") << TransformType::Extract;
    QTest::newRow("decode") << TransformType::Decode;
}

// A chosen column that the input no longer holds is left out; the others still change.
void TestCellRewrites::columnGoneUpstream()
{
    QFETCH(TransformType, type);
    const auto input = tableNode({"a", "b"}, 2);
    const auto transform = madeFor(type, input.get());
    setWorkingOptions(*transform);
    // The references of a TestNode come from node 7, so (9, 9) finds no column, while ref(2) is
    // column b at index 1.
    transform->parameter("Columns")->setValue(
        columnRefListToVariant({ColumnRef(9, 9), TestNode::ref(2)}));
    const Dataset result = runOn(*transform, {input.get()});
    QCOMPARE(result.columnValues(ColumnIndex(0)), input->data().columnValues(ColumnIndex(0)));
    // The four kinds write different texts, so the check is only that column b differs. For Insert
    // this means b receives text made from b itself.
    QVERIFY(result.columnValues(ColumnIndex(1)) != input->data().columnValues(ColumnIndex(1)));
    QVERIFY(transform->warnings().isEmpty());

    // With nothing but the lost column chosen, the run gives the input back whole and does not end
    // in an error.
    transform->parameter("Columns")->setValue(columnRefListToVariant({ColumnRef(9, 9)}));
    QCOMPARE(runOn(*transform, {input.get()}), input->data());
    QCOMPARE(transform->summary(), QStringLiteral("No changes"));
}

void TestCellRewrites::extractShowsOptionsOfItsWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("regex");
    QTest::newRow("text") << "Text" << false;
    QTest::newRow("regex") << "Regex" << true;
    // Runs as text, so shows what text uses.
    QTest::newRow("no entry") << "Glob" << false;
}

void TestCellRewrites::extractShowsOptionsOfItsWay()
{
    QFETCH(QString, way);
    QFETCH(bool, regex);
    const auto input = tableNode({"a"}, 1);
    const auto transform = madeFor(TransformType::Extract, input.get());
    // The states below only say enabled or disabled. This flag is what turns a disabled option
    // into a hidden one.
    QVERIFY(transform->hidesDisabledParameters());
    transform->parameter("Using")->setValue(way);
    // The two groups are opposites: Length, From and Offset go with text, Matching and
    // Case_Sensitive with a regular expression. The states are compared as a whole, so a further
    // option reported by Extract would fail the test as well.
    const ParameterStates expected{{"Length", !regex}, {"From", !regex}, {"Offset", !regex},
                                   {"Matching", regex}, {"Case_Sensitive", regex}};
    QCOMPARE(transform->parameterStates(), expected);
}

void TestCellRewrites::htmlReadAsTheTextDocumentReadsIt_data()
{
    QTest::addColumn<QString>("text");
    // Texts read without building a document must read as a document would.
    const QStringList texts{
        "plain",   "two words here", "trailing ",      " leading",      "a  b",        "a\tb",
        "a\nb",    "a\rb",           "1 & 2",          "x < y",         "a>b",         "&bogus;",
        "&amp;",   "<i>i</i>",       "\"q\" 'a'",      "café",          "e\u0301",     "\u00a0nbsp",
        "a\u00a0b", "a\u2029b",      "a\u2028b",       "\ufdd0",        "\ufdd1x",     "x\u00ad",
        "\u200b",  "\u3000ideo",     "tab\t",          "\U0001F600 smile", "%20+",     ""};
    // Percent encoding makes row names that stay readable and distinct for control and non-ASCII
    // characters: a tab between a and b gives a%09b, a line feed a%0Ab.
    for (const QString &text : texts)
        QTest::newRow(qPrintable(text.toUtf8().toPercentEncoding())) << text;
}

void TestCellRewrites::htmlReadAsTheTextDocumentReadsIt()
{
    QFETCH(QString, text);
    // The table starts without rows, so the appended text is its only cell and is found at row 0.
    const auto input = tableNode({"a"}, 0);
    input->data().appendRow({text}, false);
    const auto transform = madeFor(TransformType::Decode, input.get());
    transform->parameter("Columns")->setValue(refsOf({1}));
    transform->parameter("Decode")->setValue(QStringLiteral("From escaped HTML"));
    // The expected text is computed by Qt at run time, not written down, so the test follows the
    // Qt it is built with. For example, &amp; reads as a single ampersand and <i>i</i> as i.
    const QString expected = QTextDocumentFragment::fromHtml(text).toPlainText();
    QCOMPARE(runOn(*transform, {input.get()}).cell(RowIndex(0), ColumnIndex(0)), expected);
}

// This main creates an application object before the tests run, which Qt's text document classes
// expect. The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCellRewrites)
#include "tst_cellrewrites.moc"

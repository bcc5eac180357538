/*
 * Checks the reading of fixed-width text at three depths: guessing column widths from lines,
 * cutting lines into a table, and the whole way from a file or clipboard text to a Dataset. The
 * first two are table-driven: a method ending in _data fills rows, and the method of the same name
 * runs once for each row. Parsing gives two results, the Dataset with the cells and the ReadReport
 * with widths, preview lines and messages. The parsing and reading tests make their own of both,
 * so no result passes between them.
 */
#include "core/dataset.h"
#include "core/filetype.h"
#include "io/fixedwidthreader.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"
#include "readfixture.h"

#include <QtTest>

// QTest columns and QFETCH carry values as meta types, so Rows must be declared here, at global
// scope and before parse_data() uses it.
Q_DECLARE_METATYPE(Rows)

namespace {
QStringList repeated(const QString &line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

const QString ColumnsInfo = QStringLiteral("Columns=Automatic guesses %1 columns. Set 'Columns' option to 'Manual' to change.\n");
}

class TestFixedWidthReader : public QObject
{
    Q_OBJECT

private slots:
    void guessFixedWidths_data();
    void guessFixedWidths();
    void parse_data();
    void parse();
    void previewLines();
    void fileRoad();
    void clipboardRoad();
};

void TestFixedWidthReader::guessFixedWidths_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("widths");

    // The second column starts at the first character after a blank shared by the lines: ab and
    // two blanks make 4, cd makes 2.
    QTest::newRow("two lines of two columns") << QStringList{"ab  cd", "ef  gh"} << QList<int>{4, 2};
    QTest::newRow("no lines") << QStringList() << QList<int>();
    // Lines without any text still give one column, of width 0, while no lines at all give no
    // column.
    QTest::newRow("blank lines only") << QStringList{"", "   ", "\t"} << QList<int>{0};
    QTest::newRow("leading blanks belong to the first column")
        << QStringList{"   abc  de", "   fgh  ij"} << QList<int>{8, 2};
    // A tab counts as one character of width, not as a jump to a tab stop: a and the tab make 2.
    QTest::newRow("tabs are blank") << QStringList{"a\tb", "c\td"} << QList<int>{2, 1};
    QTest::newRow("one line: one group") << QStringList{"x  y"} << QList<int>{3, 1};

    // 21 lines: the limit is 18, so the first, the last and the first again are
    // left out. The three left out hold a third column that must not count.
    QStringList ends = repeated(QStringLiteral("aaa   bbb"), 21);
    ends[0] = ends[1] = ends[20] = QStringLiteral("aaa   bbb   ccc");
    QTest::newRow("21 lines: ends left out") << ends << QList<int>{6, 3};

    // Groups (of 2) with 2, 3, 2 and 3 columns: both numbers stay, and the
    // 3-column layout is the most frequent exact list.
    QStringList tie{"a  b", "a  b", "a b c", "a b c", "a   b", "a   b", "a b c", "a b c"};
    // Starts at 0 and 3 give {3, 1}, starts at 0 and 4 give {4, 1}, each for one group; {2, 2, 1}
    // comes from two groups and wins.
    QTest::newRow("most frequent exact layout wins") << tie << QList<int>{2, 2, 1};
}

void TestFixedWidthReader::guessFixedWidths()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, widths);
    // The leading :: picks the function under test; without it the name finds this method, which
    // takes no arguments.
    QCOMPARE(::guessFixedWidths(lines), widths);
}

void TestFixedWidthReader::parse_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("widthsUsed");

    const int manual = FixedWidthManual;
    const int automatic = FixedWidthAutomatic;
    // The width 9 must have no effect, as the automatic mode replaces it with its own guess.
    QTest::newRow("automatic") << QStringList{"ab  cd", "ef  gh"} << automatic << QList<int>{9} << 0 << true
                               << Rows{{"ab", "cd"}, {"ef", "gh"}} << QList<int>{4, 2};
    QTest::newRow("manual widths") << QStringList{"12345678", "abcdefgh"} << manual << QList<int>{3, 2, 3} << 0
                                   << true << Rows{{"123", "45", "678"}, {"abc", "de", "fgh"}} << QList<int>{3, 2, 3};
    QTest::newRow("last column takes the rest of a long line")
        << QStringList{"abcdefgh"} << manual << QList<int>{2, 2} << 0 << true << Rows{{"ab", "cdefgh"}}
        << QList<int>{2, 2};
    // ab is shorter than the first width of 3, so the line yields one cell; the row still gets a
    // second, empty one, because the table has two columns.
    QTest::newRow("short line gives fewer cells, padded")
        << QStringList{"ab", "abcdef"} << manual << QList<int>{3, 3} << 0 << true << Rows{{"ab", ""}, {"abc", "def"}}
        << QList<int>{3, 3};
    QTest::newRow("manual without widths guesses quietly")
        << QStringList{"ab  cd", "ef  gh"} << manual << QList<int>() << 0 << true << Rows{{"ab", "cd"}, {"ef", "gh"}}
        << QList<int>{4, 2};
    QTest::newRow("ignored rows skip lines after the guess")
        << QStringList{"ab  cd", "ef  gh"} << automatic << QList<int>() << 1 << true << Rows{{"ef", "gh"}}
        << QList<int>{4, 2};
    QTest::newRow("a line of spaces is dropped") << QStringList{"ab", "    "} << manual << QList<int>{2, 2} << 0
                                                 << true << Rows{{"ab", ""}} << QList<int>{2, 2};
    QTest::newRow("a line of spaces is kept") << QStringList{"ab", "    "} << manual << QList<int>{2, 2} << 0
                                              << false << Rows{{"ab", ""}, {"", ""}} << QList<int>{2, 2};
}

void TestFixedWidthReader::parse()
{
    QFETCH(QStringList, lines);
    QFETCH(int, mode);
    QFETCH(QList<int>, widths);
    QFETCH(int, ignoredRows);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, widthsUsed);

    TextReadOptions options;
    options.fixedWidthMode = mode;
    options.fixedWidths = widths;
    options.ignoredRows = ignoredRows;
    options.ignoreEmptyRows = ignoreEmptyRows;
    Dataset dataset;
    ReadReport report;
    parseFixedWidth(lines, options, dataset, report);
    QCOMPARE(rowsOf(dataset), rows);
    QCOMPARE(report.fixedWidths, widthsUsed);
    // Only the automatic mode reports its guess. The manual mode without widths guesses too, but
    // leaves the infos empty.
    const QStringList infos = mode == FixedWidthAutomatic ? QStringList{ColumnsInfo.arg(widthsUsed.size())}
                                                          : QStringList();
    QCOMPARE(report.infos, infos);
    QVERIFY(report.warnings.isEmpty());
}

void TestFixedWidthReader::previewLines()
{
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(QStringLiteral(" %1   x").arg(i, 3));
    TextReadOptions options;
    Dataset dataset;
    ReadReport report;
    parseFixedWidth(lines, options, dataset, report);
    QCOMPARE(dataset.rowCount(), 120);
    // The 120 lines pass the preview limit: 50 lines are copied and one closing line tells of the
    // other 70, which makes 51 entries.
    QCOMPARE(report.fixedWidthPreviewLines.size(), 51);
    QCOMPARE(report.fixedWidthPreviewLines.first(), lines.first());
    QCOMPARE(report.fixedWidthPreviewLines.at(49), lines.at(49));
    QCOMPARE(report.fixedWidthPreviewLines.last(), QStringLiteral("(+70 more rows)"));

    // No lines: the table and the widths stay as they are.
    options.fixedWidths = {5};
    // A new report, so that the widths and the empty preview can come only from this second call.
    // The table is reused, which shows that its 120 rows survive.
    ReadReport empty;
    parseFixedWidth(QStringList(), options, dataset, empty);
    QCOMPARE(dataset.rowCount(), 120);
    QCOMPARE(empty.fixedWidths, QList<int>{5});
    QVERIFY(empty.fixedWidthPreviewLines.isEmpty());
}

void TestFixedWidthReader::fileRoad()
{
    const QString path = QFINDTESTDATA("data/fixedwidth/people.txt");
    QVERIFY(!path.isEmpty());
    TextReadOptions options;
    Dataset dataset;
    ReadReport report(path);
    readTextFile(FileTypeFixedWidth, options, dataset, report);
    QVERIFY(!report.failed);
    QCOMPARE(rowsOf(dataset), (Rows{{"Name", "City", "Amount"},
                                    {"Ann Lee", "Zürich", "12.50"},
                                    {"Carla Ruiz", "São Paulo", "1,200.00 extra"},
                                    {"Bob Dylan", "Paris", "7"},
                                    {"Dan Brown", "New York", "30"}}));
    QCOMPARE(report.infos, (QStringList{"Encoding=Automatic guesses 'UTF-8'. Set 'Encoding' option to change.\n",
                                        ColumnsInfo.arg(3), "2 empty row(s) ignored"}));
    // The last width is that of the longest Amount cell, 1,200.00 extra, with 14 characters.
    QCOMPARE(report.fixedWidths, (QList<int>{12, 11, 14}));
}

void TestFixedWidthReader::clipboardRoad()
{
    TextReadOptions options;
    Dataset dataset;
    ReadReport report;
    readTextByFileType(QStringLiteral("ab  cd\r\n\r\nef  gh"), FileTypeFixedWidth, options, dataset, report);
    QVERIFY(!report.failed);
    QCOMPARE(rowsOf(dataset), (Rows{{"ab", "cd"}, {"ef", "gh"}}));
    // Empty lines of clipboard text are dropped without a count.
    QCOMPARE(report.infos, QStringList{ColumnsInfo.arg(2)});
}

// Reading text needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestFixedWidthReader)
#include "tst_fixedwidthreader.moc"

/*
 * Reads workbooks through the Excel layer and compares what comes back, as text tables, counts,
 * errors and warnings, with tables written out by hand. The workbooks have three origins: a Python
 * script fills a temporary directory before the first test, some lie in the data directory, and
 * others are put together from XML or raw bytes inside a test. Most tests pass a path, a sheet
 * reference and Options to read(), which gathers all outputs of one readExcelSheet() call in a
 * Result. Type 1 is passed for XLSX names and 2 for XLS names. Tests that need varied input take
 * it from the _data slot of the same name.
 */
#include "../readfixture.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/nodeprogress.h"
#include "io/excel/book.h"
#include "io/excel/excelreading.h"
#include "io/excel/olefile.h"
#include "io/excel/sheet.h"
#include "minimalxlsx.h"
#include "pythontool.h"
#include "tests/core/localeguard.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// QTest::addColumn and QFETCH carry a column's values as meta types, so the table type has to be
// declared before a test can have a column of expected rows.
Q_DECLARE_METATYPE(Rows)

namespace {
// The defaults are what a test gets when it passes no options: texts as stored, hidden parts
// included, empty rows dropped. A changed default changes the expected tables of many tests at
// once.
struct Options
{
    bool trim = false;
    bool simplify = false;
    bool ignoreEmptyRows = true;
    int ignoredRows = 0;
    bool hiddenColumns = false;
    bool hiddenRows = false;
};

// The three counts start at -1, which no test expects, so a count the reader left unwritten can't
// pass for a real 0.
struct Result
{
    bool ok = false;
    Dataset data;
    int emptyRows = -1;
    int hiddenColumns = -1;
    int hiddenRows = -1;
    QString error;
    QStringList warnings;

    // Both indexes are zero-based positions in the table read, not sheet addresses. They agree
    // with the sheet only where the table starts at A1: there cell(8, 1) is B9.
    QString cell(int row, int column) const { return data.cell(RowIndex(row), ColumnIndex(column)); }
};

// Comparing the written count with the size makes a short write fail as well as a failed open. The
// file is closed when out goes out of scope, before the caller reads it.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Starts from a fresh Result on each call, so nothing carries over between reads. An empty sheet
// name takes the first sheet, as sheetReferences() checks. The options go on by position, several
// of them neighbouring bools, so a swapped pair would still compile.
Result read(const QString &path, const QString &sheet = QString(), const Options &o = Options(), int type = 1)
{
    Result r;
    r.ok = readExcelSheet(type, path, sheet, o.trim, o.simplify, o.ignoreEmptyRows, o.ignoredRows, o.hiddenColumns,
                          o.hiddenRows, &r.data, &r.emptyRows, &r.hiddenColumns, &r.hiddenRows, &r.error, nullptr,
                          &r.warnings);
    return r;
}
}

// Qt Test pairs a slot with its table by name: layout_data() feeds layout(), which then runs once
// per row. Renaming one without the other leaves the test without its data.
class TestExcelReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellTypes();
    void cleaning_data();
    void cleaning();
    void numbersInTheLocale();
    void largeNumbersAsComputed_data();
    void largeNumbersAsComputed();
    void numbersPastADoubleKeptAsWritten_data();
    void numbersPastADoubleKeptAsWritten();
    void datePrecisionPerColumn();
    void date1904();
    void layout_data();
    void layout();
    void sheetReferences_data();
    void sheetReferences();
    void listAndChooseSheets();
    void areaBoundedByCells();
    void malformed_data();
    void malformed();
    void xlsWorkbooks_data();
    void xlsWorkbooks();
    void excel95Workbooks();
    void xlsInfinitiesReadAsEmpty();
    void overflowingIndexes();
    void contentDecidesTheKind();
    void versionText();

private:
    // Only joins the path; the file need not exist. Tests use that to name files they are about to
    // write, and for missing.xlsx, which has to be absent.
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Shared by all tests of the run, so a file one test writes is still there for the next, and
    // new file names must not clash with those the script makes. The directory is removed with the
    // test object.
    QTemporaryDir m_dir;
};

// Qt Test runs this slot before all others and skips them if it fails, so the tests can count on
// the script's workbooks being there.
void TestExcelReading::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(runPython(QFINDTESTDATA("make_workbooks.py"), {m_dir.path()}));
}

// Fixes the text form of each kind of cell: booleans as true and false, errors as empty, small
// numbers without an exponent, formulas by their result. The first row stays ordinary data, since
// no header is set, and short rows are padded with empty texts to the width of the table.
void TestExcelReading::cellTypes()
{
    const Result r = read(file("types.xlsx"));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.data.hasHeader(), false);
    const Rows expected{
        {"Text", "Number", "Bool", "Error", "Formula", "Formula text"},
        {"  padded  ", "1234.5", "true", "", "2469", "  padded  x"},
        {"line\nbreak", "0.1", "false", "", "1.1", ""},
        {"big", "1000000", "", "", "", ""},
        {"tiny", "0.0000001", "", "", "", ""},
        {"digits", "0.30000000000000004", "", "", "", ""},
        {"negative", "-42", "", "", "", ""},
        {"inline", "in", "", "", "", ""},
        {"rich", "Rich text\r", "", "", "", ""},
    };
    QCOMPARE(rowsOf(r.data), expected);
    QCOMPARE(r.emptyRows, 0);
}

void TestExcelReading::cleaning_data()
{
    QTest::addColumn<bool>("trim");
    QTest::addColumn<bool>("simplify");
    QTest::addColumn<QStringList>("expected"); // A2, A3, B9, F2

    // The two options do separate work. Trimming strips the ends, with the final \r, but leaves
    // the inner line break. Simplifying turns the inner break into a space and drops the final \r,
    // but leaves the blanks at the ends. Neither merges the two spaces inside "padded  x".
    QTest::newRow("as stored") << false << false << QStringList{"  padded  ", "line\nbreak", "Rich text\r", "  padded  x"};
    QTest::newRow("trimmed") << true << false << QStringList{"padded", "line\nbreak", "Rich text", "padded  x"};
    QTest::newRow("simplified") << false << true << QStringList{"  padded  ", "line break", "Rich text", "  padded  x"};
    QTest::newRow("both") << true << true << QStringList{"padded", "line break", "Rich text", "padded  x"};
}

void TestExcelReading::cleaning()
{
    QFETCH(bool, trim);
    QFETCH(bool, simplify);
    QFETCH(QStringList, expected);
    Options o;
    o.trim = trim;
    o.simplify = simplify;
    const Result r = read(file("types.xlsx"), QString(), o);
    QVERIFY(r.ok);
    // Zero-based positions of A2, A3, B9 and F2. F2 is a formula's text result, so cleaning has to
    // reach computed texts too.
    QCOMPARE((QStringList{r.cell(1, 0), r.cell(2, 0), r.cell(8, 1), r.cell(1, 5)}), expected);
}

void TestExcelReading::numbersInTheLocale()
{
    // A default-constructed QLocale is a copy of the current default, kept so that it can be put
    // back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Result r = read(file("types.xlsx"));
    // The default locale belongs to the whole process. It is restored before the first check,
    // because a failing QVERIFY or QCOMPARE returns at once and would leave the later tests
    // running in German.
    QLocale::setDefault(before);
    QVERIFY(r.ok);
    // Only the decimal separator follows the locale. 1000000 gets no group separators, and
    // 0,0000001 still gets no exponent.
    QCOMPARE((QStringList{r.cell(1, 1), r.cell(2, 1), r.cell(2, 4), r.cell(3, 1), r.cell(4, 1), r.cell(5, 1)}),
             (QStringList{"1234,5", "0,1", "1,1", "1000000", "0,0000001", "0,30000000000000004"}));
}

void TestExcelReading::largeNumbersAsComputed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("values");

    // A whole part of more digits than a double keeps is written as a computed number
    // is, in the shortest exponent form; the other numbers keep their form.
    // Both writers keep 16 significant digits of the product -1.8934107258470528e18.
    const QStringList values{"6.02e+23", "1e+300", "25000000000000000", "123.5", "42", "-1.893410725847053e+18",
                             "0.25"};
    QTest::newRow("XLSX") << file("large_numbers.xlsx") << 1 << "en_US" << values;
    QTest::newRow("XLSX de") << file("large_numbers.xlsx") << 1 << "de_DE"
                             << QStringList{"6,02e+23", "1e+300", "25000000000000000", "123,5", "42",
                                            "-1,893410725847053e+18", "0,25"};
    // The XLS file has to give the very texts the XLSX file gives, so a change to how numbers are
    // written must be made for both formats.
    QTest::newRow("XLS") << QFINDTESTDATA("data/large_numbers.xls") << 2 << "en_US" << values;
}

void TestExcelReading::largeNumbersAsComputed()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QFETCH(QString, locale);
    QFETCH(QStringList, values);
    // Stays in force to the end of the function, so the round trip below parses and writes in the
    // same locale as the read. "6,02e+23" is a number only where the comma is the decimal
    // separator.
    LocaleGuard guard(locale);
    const Result r = read(path, QString(), Options(), type);
    QVERIFY2(r.ok, qPrintable(r.error));
    QStringList texts;
    // Row 0 is skipped, as the expected lists hold only the values below it.
    for (int row = 1; row < r.data.rowCount(); ++row)
        texts.append(r.cell(row, 1));
    QCOMPARE(texts, values);
    // Each is the text of the number it reads as, as a computation writes it.
    for (const QString &text : texts) {
        bool ok = false;
        // The text is parsed and written again, and must come back unchanged. This catches a text
        // that looks right but that a later computation would write in another form.
        QCOMPARE(doubleToString(textToDouble(text, false, false, &ok), false, 10, true), text);
        QVERIFY(ok);
    }
}

void TestExcelReading::numbersPastADoubleKeptAsWritten_data()
{
    QTest::addColumn<QByteArray>("body"); // of the worksheet of sheet Data
    QTest::addColumn<int>("ignoredRows");
    // Sets both hidden options. With one ignored row and hidden parts left out, the case "only the
    // cells read" loses row 1, column B and row 3, so just A2 and C2 remain.
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Rows>("expected");
    // Warnings name cells by their address in the sheet, not by their place in the table: A2 is
    // still called A2 when row 1 is ignored and it becomes the first cell read.
    QTest::addColumn<QStringList>("warnings");

    // Writes a row whose cells carry no reference of their own, so the reader has to take each
    // column from the cell's order in the row. For example, row(2, {"=1e400"}) gives <row r="2"><c
    // t="n"><v>1e400</v></c></row>.
    const auto row = [](int number, std::initializer_list<const char *> values) {
        QByteArray xml = "<row r=\"" + QByteArray::number(number) + "\">";
        for (const char *value : values) {
            const bool typed = value[0] == '=';
            xml += (typed ? "<c t=\"n\"><v>" : "<c><v>") + QByteArray(value + (typed ? 1 : 0)) + "</v></c>";
        }
        return xml + "</row>";
    };
    const auto sheet = [](const QByteArray &rows) { return "<sheetData>" + rows + "</sheetData>"; };
    // Has two places to fill: %1 for the number of cells, %2 for the list of addresses. Both are
    // given in one arg() call.
    const QString warning = QStringLiteral("Sheet 'Data': %1 number cell(s) hold no finite number (too large, or no "
                                           "number at all) and were read as their text, as written: %2.");

    // "=" marks a cell written with t="n"; the others have no type.
    QTest::newRow("past the largest double")
        << sheet(row(1, {"1.797693134862316e+308", "42"}) + row(2, {"=1e400", "=-1e400"})) << 0 << false
        << Rows{{"1.797693134862316e+308", "42"}, {"1e400", "-1e400"}} << QStringList{warning.arg("3", "A1, A2, B2")};
    // A comma is no decimal separator inside the XML, whatever the locale, so 1,5 is not a number
    // there. 1e-400 is too small for a double and is kept as written rather than read as 0.
    QTest::newRow("no number at all") << sheet(row(1, {"inf", "=NaN", "1,5", "1e-400"})) << 0 << false
                                      << Rows{{"inf", "NaN", "1,5", "1e-400"}}
                                      << QStringList{warning.arg("4", "A1, B1, C1, D1")};
    // The named cells run on from one row into the next: four from row 1 and one from row 2 make
    // five, and 7 - 5 = 2 are only counted. The shorter second row is padded with an empty text.
    QTest::newRow("the first five and a count")
        << sheet(row(1, {"1e400", "1e400", "1e400", "1e400"}) + row(2, {"2e400", "2e400", "2e400"})) << 0 << false
        << Rows{{"1e400", "1e400", "1e400", "1e400"}, {"2e400", "2e400", "2e400", ""}}
        << QStringList{warning.arg("7", "A1, B1, C1, D1, A2 + 2 other cells")};
    // 6 - 5 = 1 cell is left over, which needs the singular "cell" in the message.
    QTest::newRow("one other") << sheet(row(1, {"1e400", "1e400", "1e400", "1e400", "1e400", "1e400"})) << 0 << false
                               << Rows{{"1e400", "1e400", "1e400", "1e400", "1e400", "1e400"}}
                               << QStringList{warning.arg("6", "A1, B1, C1, D1, E1 + 1 other cell")};
    // Ignored rows, a hidden row and a hidden column are not read, so not named.
    QTest::newRow("only the cells read")
        << "<cols><col min=\"2\" max=\"2\" hidden=\"1\"/></cols>"
               + sheet(row(1, {"1e400"}) + row(2, {"2e400", "3e400", "1"})
                       + "<row r=\"3\" hidden=\"1\"><c><v>4e400</v></c></row>")
        << 1 << true << Rows{{"2e400", "1"}} << QStringList{warning.arg("1", "A2")};
    // An empty value element is an empty cell, not a number that could not be read, so it must not
    // be warned about.
    QTest::newRow("an empty value") << sheet(row(1, {"", "7"})) << 0 << false << Rows{{"", "7"}} << QStringList();
}

void TestExcelReading::numbersPastADoubleKeptAsWritten()
{
    QFETCH(QByteArray, body);
    QFETCH(int, ignoredRows);
    QFETCH(bool, hidden);
    QFETCH(Rows, expected);
    QFETCH(QStringList, warnings);
    const QString path = file(QStringLiteral("unread_numbers.xlsx"));
    // Each data row writes to the same name, so the workbook of the row before is removed first.
    // The result isn't checked, because on the first row there is nothing to remove.
    QFile::remove(path);
    QVERIFY(writeMinimalXlsx(path, QStringLiteral("Data"), body));
    Options o;
    o.ignoredRows = ignoredRows;
    o.hiddenColumns = o.hiddenRows = hidden;
    const Result r = read(path, QString(), o);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rowsOf(r.data), expected);
    // The whole list is compared, so an extra warning fails the test just as a missing one does.
    QCOMPARE(r.warnings, warnings);
}

// Dates in a column share one precision, the finest that its cells need. The midnight dates in row
// 2 show it: each is written with the minutes, seconds or milliseconds that the date above it in
// row 1 has, and the first column, having no times, stays at the day.
void TestExcelReading::datePrecisionPerColumn()
{
    const Result r = read(file("dates.xlsx"));
    QVERIFY(r.ok);
    QCOMPARE(r.data.rowCount(), 1003);
    QCOMPARE(r.data.rowView(RowIndex(1)).toStringList(),
             (QStringList{"2024-03-05", "2024-03-05T14:07", "2024-03-05T14:07:09", "2024-03-05T14:07:09.250", "x"}));
    // The day after the 29 February 1900 that Excel counts.
    QCOMPARE(r.data.rowView(RowIndex(2)).toStringList(),
             (QStringList{"1900-03-01", "2024-03-05T00:00", "2024-03-05T00:00:00", "2024-03-05T00:00:00.000", ""}));
    QCOMPARE(r.cell(3, 4), QStringLiteral("4"));
    // No date in the column's first 1000 rows: the date below them has it all.
    QCOMPARE(r.cell(1002, 4), QStringLiteral("2024-03-05T00:00:00.000"));
}

// This date system counts its days from 1904-01-01. The same stored number taken in the 1900
// system would give a date 1462 days earlier. The two cells are in separate columns, so the time
// in the first adds none to the second.
void TestExcelReading::date1904()
{
    const Result r = read(file("date1904.xlsx"));
    QVERIFY(r.ok);
    QCOMPARE(rowsOf(r.data), (Rows{{"2024-03-05T06:30", "1904-01-01"}}));
}

void TestExcelReading::layout_data()
{
    QTest::addColumn<int>("ignoredRows");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QList<int>>("counts"); // empty rows, hidden columns, hidden rows

    // A linked cell reads as its text, a bar and the address. If the cell has no text, as with the
    // next string, the bar comes first.
    const QString bob = QStringLiteral("20|http://example.com/bob");
    const QString far = QStringLiteral("|http://example.com/far");
    // The data starts at C3; the link on the empty F12 widens the table to it.
    QTest::newRow("defaults") << 0 << true << false
                              << Rows{{"Name", "Amount", "Hidden", ""}, {"Ann", "10", "h1", ""}, {"Bob", bob, "", ""},
                                      {"Cy", "30", "", ""},         {"secret", "40", "", ""},
                                      {"merged", "", "", ""},       {"", "", "", far}}
                              << QList<int>{5, 0, 0};
    // The hidden column and the row "secret" go, and each is counted once. The five empty rows are
    // counted as before, apart from the hidden one.
    QTest::newRow("hidden left out") << 0 << true << true
                                     << Rows{{"Name", "Amount", ""}, {"Ann", "10", ""}, {"Bob", bob, ""},
                                             {"Cy", "30", ""},       {"merged", "", ""}, {"", "", far}}
                                     << QList<int>{5, 1, 1};
    // Ignored rows are counted from row 1 of the sheet, not from the first row with data. Rows 1
    // and 2 are empty, so ignoring three removes just one row of the table, the names, and the
    // count of empty rows falls from 5 to 3.
    QTest::newRow("three rows ignored") << 3 << true << false
                                        << Rows{{"Ann", "10", "h1", ""},     {"Bob", bob, "", ""},
                                                {"Cy", "30", "", ""},        {"secret", "40", "", ""},
                                                {"merged", "", "", ""},      {"", "", "", far}}
                                        << QList<int>{3, 0, 0};
    // Leaves rows 9 to 12: the merged row, two empty ones and the row of the link. Empty rows that
    // are kept are not counted, hence 0.
    QTest::newRow("empty rows kept") << 8 << false << false
                                     << Rows{{"merged", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", far}}
                                     << QList<int>{0, 0, 0};
}

void TestExcelReading::layout()
{
    QFETCH(int, ignoredRows);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(bool, hidden);
    QFETCH(Rows, expected);
    QFETCH(QList<int>, counts);
    Options o;
    o.ignoredRows = ignoredRows;
    o.ignoreEmptyRows = ignoreEmptyRows;
    o.hiddenColumns = o.hiddenRows = hidden;
    const Result r = read(file("layout.xlsx"), QStringLiteral("Sales"), o);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rowsOf(r.data), expected);
    // The counts are checked along with the table, since they are what tells a caller how much was
    // left out.
    QCOMPARE((QList<int>{r.emptyRows, r.hiddenColumns, r.hiddenRows}), counts);
}

void TestExcelReading::sheetReferences_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("firstCell"); // or the error
    // Sheets in order: Sales, Chart (a chart sheet), 2, Third, Empty.
    QTest::newRow("none: the first") << QString() << "Name";
    QTest::newRow("any letter case") << "SALES" << "Name";
    // A name goes before a position. The second sheet is the chart, but a sheet is named 2, so "2"
    // finds that one.
    QTest::newRow("a name that looks like a number") << "2" << "named two";
    // Positions start at 1 and include the chart sheet: Sales 1, Chart 2, the sheet named 2 is 3,
    // Third 4. Leaving the chart out of the count would shift the sheets after it.
    QTest::newRow("a position") << "4" << "third";
    QTest::newRow("the position of the sheet named 2") << "3" << "named two";
    QTest::newRow("a chart sheet") << "Chart" << "Sheet 'Chart' not found.";
    QTest::newRow("missing") << "Nope" << "Sheet 'Nope' not found.";
    // A sheet without cells is read with success and gives a table without rows. It is not an
    // error like a name that isn't found.
    QTest::newRow("empty sheet") << "Empty" << QString();
}

void TestExcelReading::sheetReferences()
{
    QFETCH(QString, reference);
    QFETCH(QString, firstCell);
    const Result r = read(file("layout.xlsx"), reference);
    // The column holds either a cell or an error, told apart by this ending. A new error case
    // whose message ends otherwise would be taken for a cell text.
    if (firstCell.endsWith(QLatin1String("not found."))) {
        QVERIFY(!r.ok);
        QCOMPARE(r.error, firstCell);
    } else {
        QVERIFY2(r.ok, qPrintable(r.error));
        // The empty sheet has no cell (0, 0), so the row count is asked first.
        QCOMPARE(r.data.rowCount() > 0 ? r.cell(0, 0) : QString(), firstCell);
    }
}

void TestExcelReading::listAndChooseSheets()
{
    const QString path = file("layout.xlsx");
    // Only sheets with something to read are listed, so Chart and Empty are absent. An index into
    // this list is therefore not a sheet position.
    QCOMPARE(listExcelSheets(1, path), (QStringList{"Sales", "2", "Third"}));
    QCOMPARE(listExcelSheets(1, file("bad_xml.xlsx")), QStringList());

    // Without the panes' dialogs the first sheet is taken.
    QCOMPARE(chooseExcelSheets(nullptr, 1, path, true, QString(), QString()), QStringList{"Sales"});

    QStringList offered;
    // Differs from the index expected below, so the check fails if the chooser is not called.
    int preselected = -2;
    // Stands in for the dialog: it records what it is offered and answers with the third and the
    // first entry, in that order. The result must keep that order and give the bare names, without
    // the sizes shown in the entries.
    setExcelSheetChooser([&](QWidget *, const QStringList &texts, bool, const QString &, int current) {
        offered = texts;
        preselected = current;
        return QStringList{texts.at(2), texts.at(0)};
    });
    QCOMPARE(chooseExcelSheets(nullptr, 1, path, false, QString(), QStringLiteral("2")),
             (QStringList{"Third", "Sales"}));
    // The size comes from the cells alone: Sales covers C3 to E9, so 3 columns and 7 rows, the
    // empty row among them included. The link on the empty F12, which widens the table in
    // layout(), doesn't count here.
    QCOMPARE(offered, (QStringList{"Sales (3 cols x 7 rows)", "2 (1 cols x 1 rows)", "Third (1 cols x 1 rows)"}));
    // The current sheet "2" is the second entry offered, so index 1, even though it is the third
    // sheet of the workbook.
    QCOMPARE(preselected, 1);
    {
        // Nobody to ask in an unattended run.
        UnattendedRunScope unattended;
        // The chooser is still set at this point, so getting the first sheet shows that an
        // unattended run passes it by.
        QCOMPARE(chooseExcelSheets(nullptr, 1, path, true, QString(), QString()), QStringList{"Sales"});
    }
    // One usable sheet is taken without asking.
    offered.clear();
    QCOMPARE(chooseExcelSheets(nullptr, 1, file("types.xlsx"), true, QString(), QString()), QStringList{"Types"});
    QVERIFY(offered.isEmpty());
    // The chooser refers to offered and preselected, which end with this function, so it is taken
    // out before they do.
    setExcelSheetChooser(nullptr);

    // Problems give nothing (and a message, logged here).
    QCOMPARE(chooseExcelSheets(nullptr, 1, file("missing.xlsx"), true, QString(), QString()), QStringList());
    QCOMPARE(chooseExcelSheets(nullptr, 1, file("bad_xml.xlsx"), true, QString(), QString()), QStringList());
    QCOMPARE(chooseExcelSheets(nullptr, 1, file("not_a_workbook.xlsx"), true, QString(), QString()), QStringList());
}

// The area has to come from the cells found, not from the declared range. Taken at its word, that
// range has 16384 x 1048576, or about 17 billion, cells.
void TestExcelReading::areaBoundedByCells()
{
    // The sheet declares A1:XFD1048576 and formats every column and the last row.
    excel::Book book(excel::BookXlsx);
    QVERIFY(book.load(file("huge_area.xlsx")));
    const excel::Sheet *sheet = book.getSheet(0);
    QVERIFY(sheet);
    // Indexes are zero-based and the last ones lie one past the end: 0 to 2 both ways is a table
    // of two rows and two columns.
    QCOMPARE((QList<int>{sheet->firstRow(), sheet->lastRow(), sheet->firstCol(), sheet->lastCol()}),
             (QList<int>{0, 2, 0, 2}));
    const Result r = read(file("huge_area.xlsx"));
    QVERIFY(r.ok);
    QCOMPARE(rowsOf(r.data), (Rows{{"a", "b"}, {"1", "2"}}));
}

void TestExcelReading::malformed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("error"); // after "Unable to load Excel workbook '%1' information.\nError: "

    QTest::newRow("text file") << "not_a_workbook.xlsx" << 1 << "The file is not an Excel workbook.";
    QTest::newRow("truncated zip") << "truncated.xlsx" << 1 << "The file is not a complete zip package.";
    QTest::newRow("zip without workbook") << "no_workbook.xlsx" << 1 << "The zip package holds no workbook.";
    // An expected text that ends in ": " is only the beginning of the message. What follows it is
    // detail that the test leaves open.
    QTest::newRow("broken sheet XML") << "bad_xml.xlsx" << 1
                                      << "The part 'xl/worksheets/sheet1.xml' is not well-formed XML: ";
    QTest::newRow("zip bomb") << "bomb.xlsx" << 1
                              << "The part 'xl/worksheets/sheet1.xml' inflates past a sane size; the file may be a "
                                 "zip bomb.";
    QTest::newRow("encrypted") << "encrypted.xlsx" << 1 << "The workbook is encrypted.";
    // Found by fuzz_excel: a directory entry whose extra field runs 63 KB past the end
    // of the file, which minizip walked four bytes at a time for every part opened.
    QTest::newRow("zip directory past the file") << QFINDTESTDATA("data/xlsx-extra-field-past-end.xlsx") << 1
                                                 << "The zip directory is damaged: entry 16 runs past the end of the "
                                                    "file.";
    QTest::newRow("compound file without workbook") << "nothing.xls" << 2
                                                    << "The compound file holds no workbook stream.";
    QTest::newRow("truncated XLS") << "truncated.xls" << 2 << "The file is no OLE2 compound file: ";
    // Streams that are no BIFF5 or BIFF8 once went to FreeXL, which read
    // past a heap block (its "Workbook" is a storage, not a stream) or past a stack
    // buffer inside iconv (a damaged directory). Our own reader refuses them.
    QTest::newRow("workbook storage, not stream")
        << QFINDTESTDATA("data/xls-freexl-heap-overflow-read.xls") << 2
        << "The workbook stream is no Excel 5.0 to 2003 (BIFF5 to BIFF8) workbook: the file is damaged or of an "
           "unknown format.";
    QTest::newRow("damaged compound directory")
        << QFINDTESTDATA("data/xls-freexl-stack-overread-iconv.xls") << 2 << "The file is no OLE2 compound file: ";
    // One message serves all the older formats; only the name of the format at %1 changes.
    const QString older = QStringLiteral("The workbook is in the %1 format, which is not read: only Excel 5.0 and later "
                                         "workbooks are (BIFF5, BIFF7 and BIFF8). Save it in a newer format first.");
    QTest::newRow("Excel 2.x") << "biff2.xls" << 2 << older.arg("Excel 2.x (BIFF2)");
    QTest::newRow("Excel 3.0") << "biff3.xls" << 2 << older.arg("Excel 3.0 (BIFF3)");
    QTest::newRow("Excel 4.0") << "biff4.xls" << 2 << older.arg("Excel 4.0 (BIFF4)");
    QTest::newRow("Excel 4.0 in a compound file") << "biff4ole.xls" << 2 << older.arg("Excel 4.0 (BIFF4)");
}

// Runs once per data row and makes its input files anew each time, so a single row can be run
// alone.
void TestExcelReading::malformed()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, error);
    QString message;
    // The streams hold filler bytes, so the workbook has to be recognised as encrypted without
    // making sense of their contents. It is read as type 1 although its container is a compound
    // file.
    QVERIFY(excel::OleFile::writeStreams(file("encrypted.xlsx"),
                                         {{"EncryptionInfo", QByteArray(64, '\1')},
                                          {"EncryptedPackage", QByteArray(4096, '\2')}},
                                         &message));
    QVERIFY(excel::OleFile::writeStreams(file("nothing.xls"), {{"Other", QByteArray(4096, '\3')}}, &message));
    // The BOF records that begin the bare streams of Excel 2.x, 3.0 and 4.0.
    QVERIFY(writeBytes(file("biff2.xls"), QByteArray::fromHex("090004000200100000000000")));
    QVERIFY(writeBytes(file("biff3.xls"), QByteArray::fromHex("0902060000001000000000000000")));
    QVERIFY(writeBytes(file("biff4.xls"), QByteArray::fromHex("0904060000001000000000000000")));
    // Here the old workbook is a stream inside a compound file. It must be refused with the same
    // message as the bare stream in biff4.xls.
    QVERIFY(excel::OleFile::writeStreams(file("biff4ole.xls"),
                                         {{"Book", QByteArray::fromHex("0904060000000001000000000000")}}, &message));
    QFile basic(QFINDTESTDATA("data/basic.xls"));
    QVERIFY(basic.open(QIODevice::ReadOnly));
    QFile truncated(file("truncated.xls"));
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    truncated.write(basic.read(basic.size() / 2));
    // Closed here so that the bytes still buffered are on disk before the file is read.
    truncated.close();

    // Names from the data directory already come with their path; the others are files in the
    // temporary directory.
    const QString path = QFileInfo(name).isAbsolute() ? name : file(name);
    const Result r = read(path, QString(), Options(), type);
    QVERIFY(!r.ok);
    // The path is put in before the error is added, so a % in the error text is never taken for a
    // place to fill.
    const QString prefix =
        QStringLiteral("Unable to load Excel workbook '%1' information.\nError: ").arg(path) + error;
    if (error.endsWith(QLatin1String(": ")))
        QVERIFY2(r.error.startsWith(prefix), qPrintable(r.error));
    else
        QCOMPARE(r.error, prefix);
    // A failed read must not hand over part of a table.
    QCOMPARE(r.data.columnCount(), 0);
}

void TestExcelReading::xlsWorkbooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Rows>("expected");

    const QStringList header{"Name", "Amount", "When", "Flag", "Formula", "Text formula", "Error"};
    QTest::newRow("cell types") << "basic.xls" << "Data" << false
                                << Rows{header,
                                        {"Alice", "1234.5", "2024-03-05T14:07:09.250", "true", "2469", "Alicex", ""},
                                        {"Bob", "0.1", "2024-03-06T00:00:00.000", "false", "1.1", "", ""},
                                        {"secret", "7", "", "", "", "", ""},
                                        {"merged", "", "", "", "", "", ""},
                                        {"link|http://example.com/xls", "", "", "", "", "", ""}};
    // The hidden parts are the last column, "Error", and the row "secret", so the header is cut to
    // its first six names.
    QTest::newRow("hidden left out") << "basic.xls" << "Data" << true
                                     << Rows{header.mid(0, 6),
                                             {"Alice", "1234.5", "2024-03-05T14:07:09.250", "true", "2469", "Alicex"},
                                             {"Bob", "0.1", "2024-03-06T00:00:00.000", "false", "1.1", ""},
                                             {"merged", "", "", "", "", ""},
                                             {"link|http://example.com/xls", "", "", "", "", ""}};
    // The sheet is named Wide: references ignore letter case here as in XLSX files. The table
    // starts at C3, without the empty rows and columns before it.
    QTest::newRow("used area from C3") << "basic.xls" << "wide" << false
                                       << Rows{{"from C3", ""}, {"", "1.234567890123457e+16"}}; // 17 digits stored
    QTest::newRow("1904 dates") << "date1904.xls" << QString() << false << Rows{{"2024-03-05T06:30", "text", "2.5"}};
    // A BIFF7 workbook as Gnumeric writes Excel 5.0/95: byte strings in code page 1252.
    const QStringList header95{"Name", "Amount", "When", "Flag", "Formula", "Text formula", "Ünïcødé €"};
    QTest::newRow("Excel 95 cell types")
        << "excel95.xls" << "Data" << false
        << Rows{header95,
                {"Alice", "1234.5", "2024-03-05T14:07:09", "true", "2469", "Alicex", "naïve café"},
                {"Bob", "0.1", "2024-03-06T00:00:00", "false", "1.1", "", ""},
                {"secret", "7", "", "", "", "", ""}};
    QTest::newRow("Excel 95 hidden left out")
        << "excel95.xls" << "data" << true
        << Rows{header95.mid(0, 6),
                {"Alice", "1234.5", "2024-03-05T14:07:09", "true", "2469", "Alicex"},
                {"Bob", "0.1", "2024-03-06T00:00:00", "false", "1.1", ""}};
    QTest::newRow("Excel 95 used area from B2") << "excel95.xls" << "Second" << false
                                               << Rows{{"from B2", ""}, {"", "42"}};
}

void TestExcelReading::xlsWorkbooks()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(bool, hidden);
    QFETCH(Rows, expected);
    Options o;
    o.hiddenColumns = o.hiddenRows = hidden;
    const Result r = read(QFINDTESTDATA("data/" + name), sheet, o, 2);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rowsOf(r.data), expected);

    // LibreOffice keeps a chart sheet as a worksheet holding only the chart: empty.
    QCOMPARE(listExcelSheets(2, QFINDTESTDATA("data/basic.xls")), (QStringList{"Data", "Wide"}));
    // The chart sheet is left out of the list but keeps its position, so "2" finds it. Unlike the
    // chart sheet of the XLSX file, it reads with success and gives an empty table.
    const Result chart = read(QFINDTESTDATA("data/basic.xls"), QStringLiteral("2"), o, 2);
    QVERIFY(chart.ok);
    QCOMPARE(chart.data.columnCount(), 0);
}

namespace {
// A BIFF5 (Excel 5.0) workbook in code page 1251, made record by record: one sheet
// "Лист" with labels (one in Cyrillic), a number and a date.
QByteArray biff5Workbook(bool nonFinite = false)
{
    // A record is its id, the length of its data and the data, numbers in little-endian order. The
    // length has 16 bits, so data must stay below 64 KB. An empty record 0x000A becomes the bytes
    // 0A 00 00 00.
    const auto record = [](quint16 id, const QByteArray &data) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << id << quint16(data.size());
        return bytes + data;
    };
    const auto fields = [](std::initializer_list<quint16> values, const QByteArray &tail = QByteArray()) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (const quint16 value : values)
            out << value;
        return bytes + tail;
    };
    // Appends the value to the three fields, 6 + 8 = 14 bytes. The precision is set to double so
    // that exactly eight bytes are written.
    const auto number = [&](quint16 row, quint16 col, quint16 xf, double value) {
        QByteArray bytes = fields({row, col, xf});
        QDataStream out(&bytes, QIODevice::Append);
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        out << value;
        return record(0x0203, bytes);
    };
    // The length counts bytes, which equals characters here because code page 1251 uses one byte
    // for each.
    const auto label = [&](quint16 row, quint16 col, const QByteArray &text) {
        return record(0x0204, fields({row, col, 15, quint16(text.size())}, text));
    };
    // The byte string is "Анна" in code page 1251. The date is the day number 45356, which is
    // 2024-03-05; only its format, index 16, makes it read as a date instead of a number.
    QByteArray sheet = record(0x0809, fields({0x0500, 0x10, 0x0DBB, 0x07CC})) + record(0x0200, fields({0, 2, 0, 3, 0}))
        + label(0, 0, "Name") + label(0, 1, "Amount") + label(0, 2, "When") + label(1, 0, "\xC0\xED\xED\xE0")
        + number(1, 1, 15, 1234.5) + number(1, 2, 16, 45356.0);
    if (nonFinite) {
        // The last in a date format.
        sheet += label(2, 0, "Bad") + number(2, 1, 15, qInf()) + number(2, 2, 16, -qInf()) + label(3, 0, "NaN")
            + number(3, 1, 15, qQNaN());
    }
    // Closes the sheet, so rows have to be added before it, as the non-finite ones are.
    sheet += record(0x000A, QByteArray());
    QByteArray formats;
    // The length byte 5 has a literal of its own. Written as "\x05Arial", the A would be taken as
    // another hex digit of the escape.
    for (int i = 0; i < 5; ++i)
        formats += record(0x0031, fields({200, 0, 0x7FFF, 400, 0, 0, 0}, QByteArray("\x05") + "Arial"));
    // Cells refer to these records by their order. Seventeen of them give the indexes 0 to 16, so
    // that 15 and 16, which the cells use, exist. Only index 16 gets the date format 14.
    for (int i = 0; i < 17; ++i)
        formats += record(0x00E0, fields({0, quint16(i == 16 ? 14 : 0), quint16(i < 15 ? 0xFFF5 : 1), 0x20, 0, 0, 0, 0}));
    const auto globals = [&](quint32 sheetAt) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // The final 4 is the length of the sheet name, whose four bytes are appended below.
        // Another name needs another length.
        out << sheetAt << quint8(0) << quint8(0) << quint8(4);
        return record(0x0809, fields({0x0500, 0x05, 0x0DBB, 0x07CC})) + record(0x0042, fields({1251}))
            + formats + record(0x0085, bytes + "\xCB\xE8\xF1\xF2") + record(0x000A, QByteArray());
    };
    // The sheet follows directly after these records, so its offset is their size. The first call
    // only measures, with 0 as the offset; the field takes four bytes whatever its value, so the
    // second call gives the same size.
    return globals(quint32(globals(0).size())) + sheet;
}
}

void TestExcelReading::excel95Workbooks()
{
    // Texts in the code page the workbook names (here Cyrillic, 1251).
    QString error;
    QVERIFY(excel::OleFile::writeStreams(file("excel5.xls"), {{"Book", biff5Workbook()}}, &error));
    QCOMPARE(listExcelSheets(2, file("excel5.xls")), QStringList{QStringLiteral("Лист")});
    // The sheet is asked for in lower case, so ignoring case has to work for Cyrillic letters too,
    // after the name is decoded.
    const Result r = read(file("excel5.xls"), QStringLiteral("лист"), Options(), 2);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rowsOf(r.data), (Rows{{"Name", "Amount", "When"}, {QStringLiteral("Анна"), "1234.5", "2024-03-05"}}));

    // A workbook Gnumeric saved as Excel 5.0/95 (BIFF7).
    QCOMPARE(listExcelSheets(2, QFINDTESTDATA("data/excel95.xls")), (QStringList{"Data", "Second"}));
}

void TestExcelReading::xlsInfinitiesReadAsEmpty()
{
    // No text was written for them: they read as empty, as Excel shows them as
    // errors, and the rows stay.
    QString error;
    QVERIFY(excel::OleFile::writeStreams(file("infinities.xls"), {{"Book", biff5Workbook(true)}}, &error));
    const Result r = read(file("infinities.xls"), QString(), Options(), 2);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rowsOf(r.data), (Rows{{"Name", "Amount", "When"},
                                   {QStringLiteral("Анна"), "1234.5", "2024-03-05"},
                                   {"Bad", "", ""},
                                   {"NaN", "", ""}}));
    // The cells are rows 2 and 3 of the zero-based records, hence B3, C3 and B4. The infinity in a
    // date format is counted like the others. An XLSX file keeps the written text in such a case,
    // so its message is worded differently.
    QCOMPARE(r.warnings, QStringList{QStringLiteral("Sheet 'Лист': 3 number cell(s) hold no finite number "
                                                    "(infinity, or no number at all) and were read as empty: B3, "
                                                    "C3, B4.")});
}

// Sizes and indexes from the file overflowed int (undefined
// behaviour) before they were checked. They are checked first, and the sheets read.
void TestExcelReading::overflowingIndexes()
{
    // A hyperlink's file moniker gives a size near 2^31: the link is left out.
    const Result link = read(QFINDTESTDATA("data/xls-hyperlink-file-moniker-size-int-overflow.xls"), QString(),
                             Options(), 2);
    QVERIFY2(link.ok, qPrintable(link.error));
    // Had the link been kept, the text would go on with a bar and an address.
    QCOMPARE(rowsOf(link.data), Rows{{"x"}});

    // A row numbered 2147483647, then rows without numbers: all past the last row of
    // a sheet, so left out, and the sheet is empty; the other sheet reads.
    const QString rows = QFINDTESTDATA("data/xlsx-row-index-int-overflow.xlsx");
    const Result first = read(rows, QStringLiteral("1"));
    QVERIFY2(first.ok, qPrintable(first.error));
    // Leaving out every row is still a success, with an empty table.
    QCOMPARE(rowsOf(first.data), Rows{});
    const Result second = read(rows, QStringLiteral("2"));
    QVERIFY2(second.ok, qPrintable(second.error));
    QCOMPARE(rowsOf(second.data), (Rows{{"7", "name"}}));
}

void TestExcelReading::contentDecidesTheKind()
{
    QVERIFY(QFile::copy(file("types.xlsx"), file("renamed.xls")));
    // Type 2 and the name both say XLS, but the content is an XLSX package. It must be read by its
    // content.
    const Result r = read(file("renamed.xls"), QString(), Options(), 2);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.cell(1, 1), QStringLiteral("1234.5"));

    const Result missing = read(file("missing.xlsx"));
    QVERIFY(!missing.ok);
    // A missing file fails without a message, unlike a damaged one, so a caller has to go by the
    // return value and not by the error text.
    QVERIFY(missing.error.isEmpty());
}

// The text is compared in full, so a new version number has to be changed here as well.
void TestExcelReading::versionText()
{
    QCOMPARE(excelLibraryVersionText(), QStringLiteral("Quarrow Excel layer 1.0.0.0"));
}

// Starts a QCoreApplication without a GUI. That is enough because the sheet dialog is replaced by
// a lambda and the parent widget passed is null.
QTEST_GUILESS_MAIN(TestExcelReading)
#include "tst_excelreading.moc"

/*
 * Writes workbooks with writeExcelSheet and copyExcelStyling into a temporary folder and reads
 * them back to check what arrived. Cells, sheet names and looks are read through WorkbookOracle;
 * where exact XML or untouched parts matter, the zip package is opened directly with QuaZip. A
 * Python script runs once before the tests and gets the folder's path, because several tests start
 * from workbooks there that no test writes. Tests that edit such a workbook work on a copy under
 * another name, so the shared one stays as it was for the next test. Many tests run for both the
 * .xlsx and the .xls kind, and failing writes are checked for the exact message and for what is
 * left on disk.
 */
#include "../../support/filesizelimit.h"
#include "../writerfixture.h"
#include "core/dataset.h"
#include "io/excel/excelwriting.h"
#include "core/options.h"
#include "core/orderedwork.h"
#include "graph/nodeprogress.h"
#include "workbookoracle.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// These numbers go straight into the type arguments of writeExcelSheet and copyExcelStyling, so
// they have to stay the ones those functions take for the two kinds.
constexpr int Xlsx = 1;
constexpr int Xls = 2;

// Only names the file. The kind written is decided by the type argument, so a test passes the same
// type to both.
QString extension(int type)
{
    return type == Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
}

// Every column format once, with values each can and cannot take.
Dataset everyFormat()
{
    // The first row converts in each formatted column, for instance "7:5" to 07:05:00 and " =A1+1"
    // to a formula despite its leading space. The second holds refusals and blanks: "yes" is no
    // boolean, "2024-03-05" does not fit dd/MM/yyyy, 25:00 is no time of day and "A1+1" lacks its
    // equals sign. From the third row, cellsByColumnFormat checks only the "0", which becomes
    // false.
    return tableOf({{"true", "05/03/2024", "x", "12.5", "007", " =A1+1", "7:5", "http://example.com/a", "plain"},
                    {"yes", "2024-03-05", "", "abc", "", "A1+1", "25:00", "", ""},
                    {"0", "", "", "-3", "", "", "", "", ""}},
                   {"Bool", "Date", "General", "Number", "Text", "Formula", "Time", "Link", "Other"});
}

// Keys are column numbers from zero. Column 8 is left out on purpose of the table above: its
// "plain" must come back as text with the "@" format, which shows what a column without a setting
// gets.
const QMap<int, int> EveryFormat{{0, ExcelFormatBoolean}, {1, ExcelFormatDate},  {2, ExcelFormatGeneral},
                                 {3, ExcelFormatNumber},  {4, ExcelFormatText},  {5, ExcelFormatFormula},
                                 {6, ExcelFormatTime},    {7, ExcelFormatHyperlink}};

// Fixes the column formats and the date format of column 1, so a test varies only what it is
// about. One-column tables fall under the Boolean format of column 0; a value such as "new" is no
// boolean and stays text. With header left at true, the column names take the first row written.
bool write(int type, const QString &path, const QString &sheet, bool loadExisting, bool append, const Dataset &data,
           QString *error, bool header = true)
{
    return writeExcelSheet(type, path, sheet, loadExisting, append, data, EveryFormat, {{1, "dd/MM/yyyy"}}, header,
                           error, nullptr);
}

// The raw zip entries of a package: name -> compressed bytes and checksum.
QMap<QString, QByteArray> rawEntries(const QString &path)
{
    // A zip that does not open gives an empty map, and an entry that does not open is left out of
    // it.
    QMap<QString, QByteArray> entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        // Reads whatever entry the zip is positioned on. It is created anew for each entry, so it
        // is closed by its destructor before goToNextFile moves the zip on.
        QuaZipFile file(&zip);
        int method = 0;
        int level = 0;
        // The last argument asks for raw access: readAll returns the bytes as compressed, not
        // unpacked. QuaZip hands back method and level through the pointers; they are not used
        // here.
        if (file.open(QIODevice::ReadOnly, &method, &level, true))
            entries.insert(info.name, file.readAll() + QByteArray::number(info.crc));
    }
    return entries;
}

// A part as it unpacks; empty when it cannot be read or its checksum is wrong.
QByteArray partBytes(const QString &path, const QString &name)
{
    QuaZip zip(path);
    // setCurrentFile has to come before the QuaZipFile is opened, since that object reads the
    // zip's current entry.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile part(&zip);
    if (!part.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = part.readAll();
    // The checksum is compared when the entry is closed, and only after all of it was read. Asking
    // for the zip error before close, or after a partial read, would miss damaged data.
    part.close();
    return part.getZipError() == UNZ_OK ? bytes : QByteArray();
}
}

// Qt Test runs the private slots in the order declared, initTestCase before the others. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row. All
// of them share one folder, so files from earlier tests and rows are still there.
class TestExcelWriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsByColumnFormat_data();
    void cellsByColumnFormat();
    void numbersKeepTheirValues_data();
    void numbersKeepTheirValues();
    void editKeepsEverythingElse();
    void appendAndOverwrite_data();
    void appendAndOverwrite();
    void sheetNames_data();
    void sheetNames();
    void failuresLeaveTheFile();
    void adviceOnlyWhereAnOpenFileCanBeTheCause();
    void idsOutOfRangeLeaveTheFile();
    void readOnlyFolderKeepsTheFile();
    void formatLimits();
    void cellXml_data();
    void cellXml();
    void blocksJoinAsOne_data();
    void blocksJoinAsOne();
    void prefixedSheet();
    void stylingFromATemplate_data();
    void stylingFromATemplate();
    void stylingCopiesTheWholeLook_data();
    void stylingCopiesTheWholeLook();

private:
    // Gives only a path in the shared folder; nothing is created or checked.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Returns the path of the copy. QFile::copy does not overwrite, so the copy of an earlier run
    // is removed first; otherwise a test run for several rows would go on with an already edited
    // workbook.
    QString copyOf(const QString &name, const QString &as) const
    {
        QFile::remove(file(as));
        QFile::copy(file(name), file(as));
        return file(as);
    }

    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestExcelWriting::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // When a check in initTestCase fails, Qt Test runs none of the tests, so they need not check
    // that the starting workbooks are there.
    QVERIFY(runPython(QFINDTESTDATA("make_templates.py"), {m_dir.path()}));
}

void TestExcelWriting::cellsByColumnFormat_data()
{
    QTest::addColumn<int>("type");
    // Each entry is the cell's kind, value and number format, as in "n 12.5 General"; "none"
    // stands for an empty cell. The kinds seen are b for boolean, d for date or time, s for text,
    // n for number and f for formula.
    QTest::addColumn<QStringList>("expected"); // row 1, then row 2, then row 3 column 0

    // "05/03/2024" is read as day first, hence 5 March. The two kinds differ in the built-in date
    // format, and in how a bare time is read back: 7:05 is a fraction of a day, which comes back
    // here as a time alone and for xls with the day 1899-12-31.
    QTest::newRow("xlsx") << Xlsx
                          << QStringList{"b true General", "d 2024-03-05T00:00:00 mm-dd-yy", "s x General",
                                         "n 12.5 General", "s 007 @", "f =A1+1 General", "d 07:05:00 h:mm:ss",
                                         "s http://example.com/a @", "s plain @",
                                         "s yes @", "s 2024-03-05 @", "none", "s abc @", "none", "s A1+1 General",
                                         "s 25:00 @", "none", "none", "b false General"};
    // The binary kind's formula holds no result until it is computed: xlrd, which
    // does not compute, sees an empty text (tst_xlsediting reads its tokens).
    QTest::newRow("xls") << Xls
                         << QStringList{"b true General", "d 2024-03-05T00:00:00 m/d/yy", "s x General",
                                        "n 12.5 General", "s 007 @", "s  General", "d 1899-12-31T07:05:00 h:mm:ss",
                                        "s http://example.com/a @", "s plain @",
                                        "s yes @", "s 2024-03-05 @", "none", "s abc @", "none", "s A1+1 General",
                                        "s 25:00 @", "none", "none", "b false General"};
}

void TestExcelWriting::cellsByColumnFormat()
{
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    const QString path = file("formats" + extension(type));
    QString error;
    QVERIFY2(write(type, path, "Quarrow", false, false, everyFormat(), &error), qPrintable(error));

    const WorkbookOracle book(path);
    QVERIFY(book.ok());
    QCOMPARE(book.sheetNames(), QStringList{"Quarrow"});
    QStringList actual;
    // Row 0 is the header, so data row 1 is sheet row 1. The cells are gathered in the order of
    // the expected list: nine of row 1, nine of row 2, then one of row 3, 19 in all.
    for (int c = 0; c < 9; ++c)
        actual.append(book.cellText("Quarrow", 1, c));
    for (int c = 0; c < 9; ++c)
        actual.append(book.cellText("Quarrow", 2, c));
    actual.append(book.cellText("Quarrow", 3, 0));
    QCOMPARE(actual, expected);
    // A bold header of text cells; a blue link.
    QCOMPARE(book.cellText("Quarrow", 0, 1), QStringLiteral("s Date @"));
    QVERIFY(book.cell("Quarrow", 0, 1).value("bold").toBool());
    // The cell below the header must not be bold, which shows that the bold belongs to the header
    // and not to the column.
    QVERIFY(!book.cell("Quarrow", 1, 1).value("bold").toBool());
    QCOMPARE(book.cell("Quarrow", 1, 7).value("color").toInt(), 12);
    QCOMPARE(book.cell("Quarrow", 1, 7).value("link").toString(), QStringLiteral("http://example.com/a"));
}

void TestExcelWriting::numbersKeepTheirValues_data()
{
    QTest::addColumn<int>("type");

    QTest::newRow("xlsx") << Xlsx;
    QTest::newRow("xls") << Xls;
}

void TestExcelWriting::numbersKeepTheirValues()
{
    QFETCH(int, type);
    // A Number column, as the user set it: every text that reads as a number is
    // one, a code or an id too (the user's choice; under Automatic their column is
    // Text). Computed results and long decimals are numbers that the reader reads
    // back as the value written; a text that is no number stays text.
    const QStringList texts{"abc", "12 apples"};
    // Covers leading zeros, integers with more digits than a double holds, results with rounding
    // noise such as 0.30000000000000004, and exponents in both spellings.
    const QStringList numbers{"00501", "007", "-01", "1234567890123456789", "1234567890123456", "0", "0.5",
                              "-0.25", "123456789012345", "1.5e3", "0.0001234567890123456", "0.30000000000000004",
                              "392053.5999999997", "100000.6666666667", "-0.1724099452164216",
                              "123456789012345.67", "1234567890123450000", "2.532433705905047e+16", "6.02e+23",
                              "1e+300", "-1.8934107258470528e+18"};
    // The table starts with a column and no rows; the loop adds the texts first and then the
    // numbers, and the checks below rely on that order.
    Dataset table = tableOf({}, {"v"});
    for (const QString &text : texts + numbers)
        table.appendRow({text}, false);
    const QString path = file("numbers" + extension(type));
    QString error;
    QVERIFY2(writeExcelSheet(type, path, "N", false, false, table, {{0, ExcelFormatNumber}}, {}, false, &error,
                             nullptr),
             qPrintable(error));
    const WorkbookOracle book(path);
    QVERIFY(book.ok());
    // No header is written, so the first text is in row 0. The counter runs on from one loop to
    // the next: after two texts the first number is expected in row 2.
    int r = 0;
    for (const QString &text : texts)
        QCOMPARE(book.cellText("N", r++, 0), QStringLiteral("s %1 @").arg(text));
    // The expected text is made from the double at 17 significant digits, enough to tell any two
    // doubles apart. So "00501" is expected as 501 and "1.5e3" as 1500, while 0.30000000000000004
    // cannot pass for 0.3.
    for (const QString &text : numbers)
        QCOMPARE(book.cellText("N", r++, 0), QStringLiteral("n %1 General").arg(text.toDouble(), 0, 'g', 17));
}

void TestExcelWriting::editKeepsEverythingElse()
{
    const QString path = copyOf("two_sheets.xlsx", "edited.xlsx");
    // Has to be taken before the write, which replaces the workbook under the same path.
    const QMap<QString, QByteArray> before = rawEntries(path);
    QString error;
    QVERIFY2(write(Xlsx, path, "A", true, false, tableOf({{"new"}}, {"Fresh"}), &error), qPrintable(error));

    const QMap<QString, QByteArray> after = rawEntries(path);
    // The parts that rewriting sheet A may change. Any other part, the sheet B included, must keep
    // its compressed bytes.
    const QStringList touched{"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"};
    // QMap returns its keys sorted, so this says that no part was added or dropped, whatever their
    // order in the zip.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // The compressed bytes are compared, not the unpacked ones, so a part that was unpacked
        // and packed again with another result counts as changed even when its content is the
        // same.
        if (!touched.contains(it.key()))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " changed"));
    }
    const WorkbookOracle book(path);
    QCOMPARE(book.sheetNames(), (QStringList{"A", "B"}));
    // Loading without appending replaces the sheet's content: only the header and the one new row
    // are left in A.
    QCOMPARE(book.values("A"), (QList<QStringList>{{"Fresh"}, {"new"}}));
    QCOMPARE(book.values("B"), (QList<QStringList>{{"kept", "1"}, {"also kept", "2"}}));
}

void TestExcelWriting::appendAndOverwrite_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("loadExisting");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("sheets");
    // Counted from one. As a single row is written, it is also the number of rows the sheet has
    // afterwards.
    QTest::addColumn<int>("firstNewRow"); // where "new" lands in the sheet written

    // Sheet A starts with ten rows, so an append lands in row 11. A new sheet and an overwritten
    // one start at row 1. Without loadExisting the whole file is replaced, and B goes with it.
    for (const int type : {Xlsx, Xls}) {
        const QByteArray kind = type == Xls ? "xls: " : "xlsx: ";
        QTest::newRow(kind + "append after the last row") << type << "A" << true << true << QStringList{"A", "B"} << 11;
        QTest::newRow(kind + "append to a new sheet") << type << "C" << true << true << QStringList{"A", "B", "C"} << 1;
        QTest::newRow(kind + "overwrite the sheet") << type << "A" << true << false << QStringList{"A", "B"} << 1;
        QTest::newRow(kind + "overwrite the file") << type << "A" << false << false << QStringList{"A"} << 1;
    }
}

void TestExcelWriting::appendAndOverwrite()
{
    QFETCH(int, type);
    QFETCH(QString, sheet);
    QFETCH(bool, loadExisting);
    QFETCH(bool, append);
    QFETCH(QStringList, sheets);
    QFETCH(int, firstNewRow);

    // Taken afresh for each row of the table, because the write below edits the file in place.
    QString path = copyOf("two_sheets.xlsx", "start.xlsx");
    QString error;
    if (type == Xls) {
        // The same two sheets, as a binary workbook of ours.
        path = file("start.xls");
        QFile::remove(path);
        Dataset a;
        a.setColumnCount(2);
        // Ten rows "old 1" to "old 10", so that the expected row 11 holds for the binary workbook
        // as it does for the .xlsx one.
        for (int r = 1; r <= 10; ++r)
            a.appendRow({QStringLiteral("old %1").arg(r), QString::number(r)}, true);
        // The first call makes the file with sheet A. The second loads it and adds B; with
        // loadExisting false it would replace the file and A would be lost.
        QVERIFY2(writeExcelSheet(Xls, path, "A", false, false, a, {}, {}, false, &error, nullptr), qPrintable(error));
        QVERIFY2(writeExcelSheet(Xls, path, "B", true, false, tableOf({{"kept", "1"}, {"also kept", "2"}}), {}, {},
                                 false, &error, nullptr),
                 qPrintable(error));
    }
    // Written without a header, so "new" is the only row added and must be the last one read.
    QVERIFY2(write(type, path, sheet, loadExisting, append, tableOf({{"new"}}), &error, false), qPrintable(error));
    const WorkbookOracle book(path);
    QCOMPARE(book.sheetNames(), sheets);
    const QList<QStringList> rows = book.values(sheet);
    QCOMPARE(rows.size(), firstNewRow);
    QCOMPARE(rows.last().value(0), QStringLiteral("new"));
    // Only the append to A expects a row past the first; there the old rows must still stand above
    // the new one.
    if (firstNewRow > 1)
        QCOMPARE(rows.first().value(0), QStringLiteral("old 1"));
    if (sheets.contains("B"))
        QCOMPARE(book.values("B").value(0).value(0), QStringLiteral("kept"));
    if (type == Xlsx && sheet == QLatin1String("A") && append) {
        // The empty row with a height below the data gives way to the new row.
        QuaZip zip(path);
        QVERIFY(zip.open(QuaZip::mdUnzip) && zip.setCurrentFile("xl/worksheets/sheet1.xml"));
        QuaZipFile part(&zip);
        QVERIFY(part.open(QIODevice::ReadOnly));
        // Counted in the XML itself: an old row 11 left beside the new one would give two. The
        // closing quote in the pattern keeps rows such as 110 out of the count.
        QCOMPARE(part.readAll().count("<row r=\"11\""), 1);
    }
}

void TestExcelWriting::sheetNames_data()
{
    QTest::addColumn<QString>("sheet");
    // Empty where the message is that one sentence and nothing more; otherwise it starts with the
    // line break that precedes the reason.
    QTest::addColumn<QString>("error"); // after "Unable to add sheet to '%1'."

    QTest::newRow("slash") << "a/b" << "\n'/' is not allowed in Excel sheet names.";
    // Both "?" and "[" are forbidden; the message names the one that comes first in the name.
    QTest::newRow("only the first of them") << "a?b[" << "\n'?' is not allowed in Excel sheet names.";
    // One character more than the 31 that Excel allows for a sheet name.
    QTest::newRow("too long") << QString(32, QLatin1Char('x')) << QString();
    QTest::newRow("reserved") << "History" << QString();
}

void TestExcelWriting::sheetNames()
{
    QFETCH(QString, sheet);
    QFETCH(QString, error);
    for (const int type : {Xlsx, Xls}) {
        const QString path = file("names" + extension(type));
        QString message;
        QVERIFY(!write(type, path, sheet, false, false, everyFormat(), &message));
        QCOMPARE(message, QStringLiteral("Unable to add sheet to '%1'.").arg(path) + error);
        // The name has to be refused before a file is created. No row of the table leaves one
        // behind, so the check also holds for the later rows, which use the same path.
        QVERIFY(!QFile::exists(path));
    }
}

void TestExcelWriting::failuresLeaveTheFile()
{
    // A workbook that must be loaded and cannot be is not replaced.
    const QString damaged = file("damaged.xlsx");
    // Starts with the signature of a zip entry, so it looks like a package until it is opened. The
    // reason given is then not fixed by the test, which checks the start of the message and that
    // it stays on one line.
    QVERIFY(writeBytes(damaged, "PK\x03\x04 not really a workbook"));
    QString error;
    QVERIFY(!write(Xlsx, damaged, "A", true, true, everyFormat(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Unable to open/create Excel workbook '%1': ").arg(damaged)),
             qPrintable(error));
    QVERIFY2(!error.contains('\n'), qPrintable(error));
    QCOMPARE(fileBytes(damaged), QByteArray("PK\x03\x04 not really a workbook"));

    // A file that is no workbook at all, or one of the other kind, is said so.
    const QString text = file("text.xlsx");
    // Without the zip signature the message is fixed, and it depends on the kind asked for, not on
    // the file's extension: the second call tries the same .xlsx path as a binary workbook.
    QVERIFY(writeBytes(text, "name,city\n"));
    QVERIFY(!write(Xlsx, text, "A", true, true, everyFormat(), &error));
    QCOMPARE(error, QStringLiteral("Unable to open/create Excel workbook '%1': The file is not an XLSX workbook.").arg(text));
    QVERIFY(!write(Xls, text, "A", true, true, everyFormat(), &error));
    QCOMPARE(error, QStringLiteral("Unable to open/create Excel workbook '%1': The file is not an Excel workbook.").arg(text));
    QCOMPARE(fileBytes(text), QByteArray("name,city\n"));
}

// The advice about a file open in another program is given where that can be the
// cause (a file that is there could not be replaced), and only in the window.
void TestExcelWriting::adviceOnlyWhereAnOpenFileCanBeTheCause()
{
    const QString advice = QStringLiteral("If this file is already open, close it and click the refresh button in "
                                          "the 'Data' tab.");
    for (const int type : {Xlsx, Xls}) {
        // A disk that takes no more: the file is there and cannot be replaced,
        // whoever runs the test.
        const QString kept = file("kept" + extension(type));
        // No workbook, but that does not matter: loadExisting is false below, so the file is to be
        // replaced and not read.
        QVERIFY(writeBytes(kept, "keep"));
        QString error;
        {
            // The limit is too small for either kind of workbook. It holds for the block only, so
            // the checks after it and the later writes run without it.
            const FileSizeLimit full(16);
            QVERIFY(!write(type, kept, "A", false, false, everyFormat(), &error));
        }
        QVERIFY2(error.startsWith(QStringLiteral("Unable to save to '%1': ").arg(kept)), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral(". ") + advice), qPrintable(error));
        {
            // The same failure once more, now as an unattended run. The message is then compared
            // in full, which proves that the advice is gone and not merely changed.
            const UnattendedRunScope unattended;
            const FileSizeLimit full(16);
            QVERIFY(!write(type, kept, "A", false, false, everyFormat(), &error));
        }
        // The system's reason, whichever part of the package the write was in.
        QCOMPARE(error, QStringLiteral("Unable to save to '%1': File too large").arg(kept));
        QCOMPARE(fileBytes(kept), QByteArray("keep"));

        // Nothing is there to be open.
        const QString missing = file("missing folder/book" + extension(type));
        // This run is attended again, yet the exact message has no advice: there is no file at
        // that path that another program could hold open.
        QVERIFY(!write(type, missing, "A", false, false, everyFormat(), &error));
        QCOMPARE(error, QStringLiteral("Unable to save to '%1': the folder '%2' does not exist")
                            .arg(missing, QDir::toNativeSeparators(file("missing folder"))));
    }
}

// The sheets an edit adds take the ids after the largest of the workbook: one that
// would overflow is refused before anything is written.
void TestExcelWriting::idsOutOfRangeLeaveTheFile()
{
    const QString path = file("huge_id.xlsx");
    {
        // Copies the template entry by entry and changes only the sheet id in the workbook part.
        // The block ends before the file is read again, so both zips are closed by then.
        QuaZip in(file("template.xlsx"));
        QVERIFY(in.open(QuaZip::mdUnzip));
        QuaZip out(path);
        QVERIFY(out.open(QuaZip::mdCreate));
        for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
            const QString name = in.getCurrentFileName();
            QuaZipFile part(&in);
            QVERIFY(part.open(QIODevice::ReadOnly));
            QByteArray bytes = part.readAll();
            part.close();
            // 2147483647 is the largest signed 32-bit integer. The id after it, which an added
            // sheet would need, no longer fits.
            if (name == QLatin1String("xl/workbook.xml"))
                bytes.replace("sheetId=\"1\"", "sheetId=\"2147483647\"");
            QuaZipFile copy(&out);
            QVERIFY(copy.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            QCOMPARE(copy.write(bytes), qint64(bytes.size()));
            copy.close();
        }
        // Closing writes the zip's central directory; without it the package could not be opened.
        out.close();
    }
    const QByteArray before = fileBytes(path);
    QString error;
    // "Added" is not a sheet of the workbook, so the edit has to add one and needs a new id.
    // Taking the bytes before the call lets the check below show that the refused edit changed
    // nothing.
    QVERIFY(!write(Xlsx, path, "Added", true, false, everyFormat(), &error));
    QCOMPARE(error, QStringLiteral("Unable to open/create Excel workbook '%1': The part 'xl/workbook.xml' is "
                                   "damaged: the sheet id 2147483647 is out of range.")
                        .arg(path));
    QCOMPARE(fileBytes(path), before);
}

void TestExcelWriting::readOnlyFolderKeepsTheFile()
{
    QString error;
    QVERIFY(QDir(m_dir.path()).mkpath("locked"));
    const QString locked = file("locked/book.xlsx");
    // Needs a good workbook in place while the folder can still be written to; its bytes are what
    // the failed write must leave.
    QVERIFY(write(Xlsx, locked, "A", false, false, everyFormat(), &error));
    const QByteArray original = fileBytes(locked);
    // Without write permission on the folder no file can be created or renamed in it, although the
    // workbook itself could still be written. The write must then fail and not go into the
    // existing file directly. The execute permission stays, as the file could not be reached
    // without it.
    QFile::setPermissions(file("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = write(Xlsx, locked, "A", false, false, tableOf({{"other"}}), &error);
    // Restored before the first check: a failed check leaves the function at once, and the
    // temporary folder could then not be emptied.
    QFile::setPermissions(file("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The superuser may write in spite of the permissions, so a success there says nothing and the
    // test is skipped.
    if (written && geteuid() == 0)
        QSKIP("Folder permissions do not bind the superuser.");
    QVERIFY(!written);
    QCOMPARE(fileBytes(locked), original);
}

void TestExcelWriting::formatLimits()
{
    // Past the binary format's rows: a clear message and no file.
    Dataset tall;
    tall.setColumnCount(1);
    // Exactly as many rows as the binary format holds. The header makes it 65537, one too many;
    // written without it, the same table fills the sheet to the last row.
    for (int r = 0; r < 65536; ++r)
        tall.appendRow({QStringLiteral("x")}, true);
    QString error;
    QVERIFY(!write(Xls, file("tall.xls"), "A", false, false, tall, &error, true));
    QCOMPARE(error, QStringLiteral("Unable to save to '%1'. The sheet would need 65537 rows and 1 columns; the "
                                   "workbook holds at most 65536 rows and 256 columns.")
                        .arg(file("tall.xls")));
    QVERIFY(!QFile::exists(file("tall.xls")));
    // Without the header it fits.
    QVERIFY2(write(Xls, file("tall.xls"), "A", false, false, tall, &error, false), qPrintable(error));
}

void TestExcelWriting::cellXml_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("cell"); // in a new sheet's first row, text style 2 and number style 1
    QTest::addColumn<int>("replaced");

    // Wraps the expected text in the cell around it: an inline string at A1 with style 2. The rows
    // for other formats spell out the whole cell, since their type and style differ.
    const auto text = [](const QByteArray &inner) { return "<c r=\"A1\" s=\"2\" t=\"inlineStr\"><is>" + inner + "</is></c>"; };
    QTest::newRow("XML's escapes") << int(ExcelFormatText) << "a<b>&\"c'" << text("<t>a&lt;b&gt;&amp;&quot;c'</t>") << 0;
    // The attribute keeps readers from dropping the outer spaces. The expected literal is split
    // after \xa0 because the letter a is a hexadecimal digit and would otherwise be taken into the
    // escape.
    QTest::newRow("spaces at the ends kept") << int(ExcelFormatText) << "\u00a0a " << text("<t xml:space=\"preserve\">\xc2\xa0" "a </t>") << 0;
    // An XML parser turns a carriage return followed by a line feed into a line feed alone, so the
    // return survives only as the code _x000D_.
    QTest::newRow("line feed kept, carriage return coded") << int(ExcelFormatText) << "a\r\nb"
                                                           << text("<t xml:space=\"preserve\">a_x000D_\nb</t>") << 0;
    QTest::newRow("tab") << int(ExcelFormatText) << "a\tb" << text("<t>a\tb</t>") << 0;
    QTest::newRow("control characters coded") << int(ExcelFormatText) << "x\x01\x1f" << text("<t>x_x0001__x001F_</t>") << 0;
    // Left as it is, the text would be read back as "A". Coding its first underscore as _x005F_
    // keeps the rest literal; "_x_" in the next row has no four digits and needs nothing.
    QTest::newRow("underscore that reads as a code") << int(ExcelFormatText) << "_x0041_" << text("<t>_x005F_x0041_</t>") << 0;
    QTest::newRow("underscores that do not") << int(ExcelFormatText) << "a_b_x_" << text("<t>a_b_x_</t>") << 0;
    // XML 1.0 does not allow these two characters, so they are coded like the control characters
    // and do not count as replaced.
    QTest::newRow("non-characters coded") << int(ExcelFormatText) << "\uFFFE\uFFFF" << text("<t>_xFFFE__xFFFF_</t>") << 0;
    // The last character is a surrogate pair in the QString and must come out as one sequence of
    // four bytes, not as two halves.
    QTest::newRow("two, three and four bytes") << int(ExcelFormatText) << QString::fromUtf8("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80")
                                               << text("<t>\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80</t>") << 0;
    // Half a pair has no UTF-8 form. It becomes U+FFFD, the bytes EF BF BD, and this is the one
    // row that expects a replacement to be counted.
    QTest::newRow("lone surrogate replaced") << int(ExcelFormatText) << QString(QChar(0xD83D)) + "x"
                                             << text("<t>\xef\xbf\xbdx</t>") << 1;
    QTest::newRow("number") << int(ExcelFormatNumber) << "1e21" << QByteArray("<c r=\"A1\" s=\"1\"><v>1e+21</v></c>") << 0;
    QTest::newRow("boolean") << int(ExcelFormatBoolean) << "true" << QByteArray("<c r=\"A1\" t=\"b\"><v>1</v></c>") << 0;
    // The leading equals sign is not stored, quotes and "<" are escaped, and no result is written
    // beside the formula.
    QTest::newRow("formula") << int(ExcelFormatFormula) << "=A1&\"<\"" << QByteArray("<c r=\"A1\"><f>A1&amp;&quot;&lt;&quot;</f></c>") << 0;
    // Unlike the text format, this one writes no style attribute.
    QTest::newRow("general") << int(ExcelFormatGeneral) << "x" << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>") << 0;
}

void TestExcelWriting::cellXml()
{
    QFETCH(int, format);
    QFETCH(QString, value);
    QFETCH(QByteArray, cell);
    QFETCH(int, replaced);
    const QString path = file("cell.xlsx");
    QString error;
    QStringList warnings;
    // The header is off, so the value is in the first row, at A1 as the expected cells have it.
    QVERIFY2(writeExcelSheet(Xlsx, path, "A", false, false, tableOf({{value}}, {"h"}), {{0, format}}, {}, false,
                             &error, nullptr, &warnings),
             qPrintable(error));
    const QByteArray sheet = partBytes(path, "xl/worksheets/sheet1.xml");
    // The whole sheetData element is matched, so an extra cell or row would fail as well.
    QVERIFY2(sheet.contains("<sheetData><row r=\"1\">" + cell + "</row></sheetData>"), sheet.constData());
    // There is one warning for the whole sheet, however many characters were replaced; the count
    // stands at its start.
    QCOMPARE(warnings.size(), replaced > 0 ? 1 : 0);
    if (replaced > 0)
        QVERIFY(warnings.first().startsWith(QString::number(replaced) + " character(s)"));
}

void TestExcelWriting::blocksJoinAsOne_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("blockRows");
    QTest::newRow("blocks of one row") << 4 << 1;
    QTest::newRow("uneven blocks") << 3 << 7;
    QTest::newRow("one thread, several blocks") << 1 << 50;
}

void TestExcelWriting::blocksJoinAsOne()
{
    // Rows written and compressed in blocks on several threads make the sheet
    // they make in one block: the same XML in one sound stream (its checksum
    // checked as it unpacks), the same characters replaced, into a new workbook
    // and into a sheet of an existing one.
    QFETCH(int, threads);
    QFETCH(int, blockRows);
    Dataset table = tableOf({}, {"Number", "Date", "Text", "Empty"});
    // 301 rows and the header make 302. Every ninth row has no number, the last column is empty
    // throughout, and each row whose number divides by 50 holds a lone surrogate: 0, 50 and so on
    // to 300, seven in all. The dates stay valid, with months 1 to 12 and days 1 to 9; row 11
    // gives 2024-12-03.
    for (int r = 0; r < 301; ++r) {
        table.appendRow({r % 9 ? QString::number(r * 1.25) : QString(), QStringLiteral("2024-%1-0%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 9),
                         r % 50 ? QStringLiteral("<row %1> _x0041_ \u00e9").arg(r) : QString(QChar(0xDC00)), QString()},
                        false);
    }
    const QMap<int, int> formats{{0, ExcelFormatNumber}, {1, ExcelFormatDate}, {2, ExcelFormatText}};
    const QMap<int, QString> dates{{1, "yyyy-MM-dd"}};
    for (const bool existing : {false, true}) {
        // Writes the table once under the given limits and returns the sheet's XML. A failure
        // comes back as text, so that the comparison below shows its reason.
        const auto written = [&](const QString &name, int threadCount, int rows, QStringList *warnings) {
            const QString path = existing ? copyOf("two_sheets.xlsx", name) : file(name);
            // Stays in force until the lambda returns, so the limits of one run do not reach the
            // next.
            const RowBlockLimitsScope limits(threadCount, rows);
            QString error;
            if (!writeExcelSheet(Xlsx, path, "A", existing, false, table, formats, dates, true, &error, nullptr,
                                 warnings))
                return QByteArray("failed: ") + error.toUtf8();
            return partBytes(path, existing ? "xl/worksheets/sheet1.xml" : "xl/worksheets/sheet1.xml");
        };
        QStringList oneWarnings;
        // The reference: 1000 rows to a block is more than the table has, so a single block holds
        // it all.
        const QByteArray one = written("one.xlsx", 1, 1000, &oneWarnings);
        QStringList warnings;
        const QByteArray blocks = written("blocks.xlsx", threads, blockRows, &warnings);
        // The last row must be there: 301 rows below the header. It also rules out that both runs
        // returned the same failure text and compare as equal.
        QVERIFY(one.contains("<row r=\"302\">"));
        QCOMPARE(blocks, one);
        // The replaced characters lie far apart, so with small blocks they fall into different
        // ones. Their counts must still be added up into one warning of seven.
        QCOMPARE(oneWarnings.size(), 1);
        QVERIFY(oneWarnings.first().startsWith("7 character(s)"));
        QCOMPARE(warnings, oneWarnings);
    }
}

void TestExcelWriting::prefixedSheet()
{
    // A sheet whose names carry the main namespace's prefix gets its new rows with
    // it: rows in no namespace are not the sheet's, and readers see none of them.
    for (const bool append : {false, true}) {
        const QString path = copyOf("prefixed.xlsx", "prefixed-edited.xlsx");
        // Makes sure the starting sheet really has the prefix; without it the test would pass and
        // show nothing.
        QVERIFY(partBytes(path, "xl/worksheets/sheet1.xml").contains("<x:sheetData>"));
        QString error;
        QVERIFY2(write(Xlsx, path, "A", true, append, tableOf({{"new"}}, {"Fresh"}), &error), qPrintable(error));
        const WorkbookOracle book(path);
        QVERIFY(book.ok());
        const QList<QStringList> values = book.values("A");
        // Guards the access to the last two rows below.
        QVERIFY(values.size() >= 2);
        QCOMPARE(values.last(), QStringList{"new"});
        QCOMPARE(values.at(values.size() - 2), QStringList{"Fresh"});
        // Appending keeps the old first row and adds the header and the new row at the end.
        // Overwriting leaves only these two, so the header is then the first row.
        QCOMPARE(values.first(), append ? (QStringList{"old 1", "1"}) : QStringList{"Fresh"});
    }
}

void TestExcelWriting::stylingFromATemplate_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("xlsx") << Xlsx;
    QTest::newRow("xls") << Xls;
}

void TestExcelWriting::stylingFromATemplate()
{
    QFETCH(int, type);
    const QString target = file("styled" + extension(type));
    QString error;
    // Five rows and the header fill six sheet rows, which reaches the merged cells in row 6. The
    // 0.25 lies in the Number column at row 1, column 1, the cell checked for the template's
    // format.
    Dataset data = tableOf({{"a", "0.25", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}, {"m", "n", "o"}},
                           {"One", "Two", "Three"});
    QVERIFY2(writeExcelSheet(type, target, "Out", false, false, data, {{1, ExcelFormatNumber}}, {}, true, &error,
                             nullptr),
             qPrintable(error));
    // The target sheet was written as "Out" and is asked for as "OUT": sheet names are matched
    // without regard to case.
    QVERIFY2(copyExcelStyling(Xlsx, file("template.xlsx"), "style", type, target, "OUT", &error), qPrintable(error));

    const WorkbookOracle book(target);
    const QJsonObject sheet = book.sheet("Out");
    // Widths and heights are keyed by column and row counted from zero.
    QCOMPARE(sheet.value("widths").toObject().value("0").toDouble(), 30.0);
    QCOMPARE(sheet.value("heights").toObject().value("1").toDouble(), 40.0);
    QVERIFY(sheet.value("hiddenCols").toArray().contains(2));
    QVERIFY(sheet.value("hiddenRows").toArray().contains(3));
    // The same cells in two notations. For xls they are first row, row after the last, first
    // column, column after the last, counted from zero: 5:6:0:2 is row 6, columns A and B.
    QCOMPARE(sheet.value("merged").toArray().first().toString(), type == Xls ? QStringLiteral("5:6:0:2")
                                                                             : QStringLiteral("A6:B6"));
    // The template's format replaces the number cell's own; its value stays.
    const QJsonObject styled = book.cell("Out", 1, 1);
    // Copying a look must not touch content: 0.25 stays the value and is only shown as a
    // percentage.
    QCOMPARE(styled.value("value").toDouble(), 0.25);
    QCOMPARE(styled.value("format").toString(), QStringLiteral("0.00%"));
    QVERIFY(styled.value("bold").toBool());
    if (type == Xlsx) {
        QCOMPARE(styled.value("rgb").toString(), QStringLiteral("FFFF0000"));
        QCOMPARE(styled.value("fill").toString(), QStringLiteral("FFFFFF00"));
    }
    // Cells whose template cell has no format keep theirs: the bold header.
    QVERIFY(book.cell("Out", 0, 2).value("bold").toBool());

    // "out" and "Out" are one sheet here, as case does not count, and both paths are the same
    // file; the copy is refused.
    QVERIFY(!copyExcelStyling(type, target, "out", type, target, "Out", &error));
    QCOMPARE(error, QStringLiteral("Cannot use a sheet as it's own style template."));
    QVERIFY(!copyExcelStyling(Xlsx, file("template.xlsx"), "Nope", type, target, "Out", &error));
    QCOMPARE(error, QStringLiteral("Unable to read sheet 'Nope' from '%1'.").arg(file("template.xlsx")));
    QVERIFY(!copyExcelStyling(Xlsx, file("missing.xlsx"), "Style", type, target, "Out", &error));
    QCOMPARE(error, QStringLiteral("Unable to read '%1'.").arg(file("missing.xlsx")));
}

// The template looks.xlsx (and looks.xls, the same converted by a spreadsheet
// program) has one look a row in column B, its name in column A. Copied into a
// sheet of the other kind or the same, every look arrives as an independent reader
// sees it: font, fill, borders, alignment, protection and number format.
void TestExcelWriting::stylingCopiesTheWholeLook_data()
{
    QTest::addColumn<int>("templateType");
    QTest::addColumn<int>("targetType");
    // All four pairs of kinds are run, since a look has to be translated differently when source
    // and target differ.
    QTest::newRow("xls to xls") << Xls << Xls;
    QTest::newRow("xlsx to xls") << Xlsx << Xls;
    QTest::newRow("xls to xlsx") << Xls << Xlsx;
    // Theme colours too: the written workbook has no theme of its own.
    QTest::newRow("xlsx to xlsx") << Xlsx << Xlsx;
}

void TestExcelWriting::stylingCopiesTheWholeLook()
{
    QFETCH(int, templateType);
    QFETCH(int, targetType);
    // The position in the list is the row in both sheets, so the order here has to be that of the
    // template's rows.
    struct Look
    {
        const char *name;
        QMap<QString, QString> differs; // from the plain look
    };
    // The theme's accent 1 (4F81BD) is no palette colour of a binary workbook:
    // there it becomes the palette's nearest, a greyish blue.
    const QString accent = targetType == Xls ? QStringLiteral("666699") : QStringLiteral("4F81BD");
    const QVector<Look> looks = {
        {"plain", {}},
        {"fill", {{"fill", "solid FFFF00"}}},
        {"thin", {{"border", "thin FF0000, thin FF0000, thin FF0000, thin FF0000"}}},
        {"thick", {{"border", "medium 008000, dashed 000000, thick 0000FF, thick 0000FF"}}},
        {"font", {{"font", "Courier New 14 bold italic FF0000"}}},
        {"lines", {{"font", "Calibri 11 underline=double strike 000000"}}},
        {"centre", {{"align", "center center wrap"}}},
        {"number", {{"format", "#,##0.000"}}},
        {"indent", {{"align", "left bottom indent 2 rotation 45"}}},
        {"protect", {{"protection", "unlocked hidden"}}},
        {"theme", {{"font", "Calibri 11 " + accent}, {"fill", "solid 993366"}}},
    };
    // Lists the parts that are compared; a part not named here is not checked. A row that changes
    // one part must still show the plain value in the others.
    const QMap<QString, QString> plain{{"font", "Calibri 11 000000"},  {"fill", "none"},
                                       {"border", "none, none, none, none"}, {"align", "general bottom"},
                                       {"protection", "locked"},          {"format", "General"}};

    // The name carries the template's kind, so the four pairs write four files, such as
    // looks_1.xls and looks_2.xls.
    const QString target = file("looks_" + QString::number(templateType) + extension(targetType));
    QList<QStringList> rows;
    for (const Look &look : looks)
        rows.append(QStringList{look.name, "1234.5"});
    QString error;
    // Written without a header so that row r of the target lies on row r of the template. The
    // value is a number, so the number format has something to act on.
    QVERIFY2(writeExcelSheet(targetType, target, "Out", false, false, tableOf(rows, {"Name", "Value"}),
                             {{1, ExcelFormatNumber}}, {}, false, &error, nullptr),
             qPrintable(error));
    // Comes from the test's source data and not from the temporary folder; it is only read.
    const QString templatePath = QFINDTESTDATA("data/looks" + extension(templateType));
    QVERIFY2(copyExcelStyling(templateType, templatePath, "Looks", targetType, target, "Out", &error),
             qPrintable(error));

    const WorkbookOracle book(target);
    QVERIFY(book.ok());
    for (int r = 0; r < looks.size(); ++r) {
        const QJsonObject cell = book.cell("Out", r, 1);
        QCOMPARE(cell.value("value").toDouble(), 1234.5);
        QMap<QString, QString> seen;
        // The number format is a field of the cell itself, while the other parts sit in its "look"
        // object.
        for (const QString &part : plain.keys())
            seen.insert(part, part == "format" ? cell.value("format").toString()
                                               : cell.value("look").toObject().value(part).toString());
        // Starts from the plain look and overwrites what differs: for "fill" only that entry
        // becomes "solid FFFF00", and the other five parts stay plain.
        QMap<QString, QString> expected = plain;
        for (auto it = looks.at(r).differs.cbegin(); it != looks.at(r).differs.cend(); ++it)
            expected.insert(it.key(), it.value());
        // QCOMPARE does not print the contents of these maps, so they are logged together with the
        // name of the look before it fails.
        if (seen != expected)
            qWarning() << looks.at(r).name << "seen" << seen << "expected" << expected;
        QCOMPARE(seen, expected);
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExcelWriting)
#include "tst_excelwriting.moc"

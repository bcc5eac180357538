// Reads a generated workbook of 100,000 rows x 20 columns (shared strings, numbers
// and dates, as Excel writes them) through readExcelSheet, and the same table as
// CSV through the input's text road, each in a process of its own. Prints wall
// time, the cost per cell of each and their ratio, and peak memory beside the
// memory the table holds.
#include "bench/processstatus.h"
#include "core/dataset.h"
#include "io/excel/excelreading.h"
#include "core/filetype.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>


namespace {
constexpr int Rows = 100000;
// Must not exceed 26, because makeTable builds a cell's column reference from a single letter; 20
// columns run from A to T.
constexpr int Columns = 20;

// One set of cell values in two forms. The sheet XML refers to texts by their position in strings,
// so the two belong together and the list must not be reordered.
struct Table
{
    QStringList strings; // the shared strings
    QByteArray sheetXml;
    QByteArray csv;
};

// Four kinds of column, cycling: a repeated name, an amount, a date, a code.
Table makeTable()
{
    Table t;
    QHash<QString, int> index;
    // Returns the position of a text in t.strings and appends it on first sight. The hash and the
    // list grow together, so the list's size is the next free position: two new texts get 0 and 1,
    // and the first one seen again gets 0.
    const auto shared = [&](const QString &text) {
        auto it = index.constFind(text);
        if (it == index.constEnd()) {
            it = index.insert(text, t.strings.size());
            t.strings.append(text);
        }
        return it.value();
    };
    QRandomGenerator random(7);
    // Day 0 of Excel's date serials for dates from March 1900 on. Counting from here makes
    // 2023-01-01 day 44927.
    const QDate epoch(1899, 12, 30);
    t.sheetXml.reserve(64 << 20);
    t.csv.reserve(24 << 20);
    t.sheetXml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int r = 0; r < Rows; ++r) {
        t.sheetXml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < Columns; ++c) {
            QByteArray ref;
            ref += char('A' + c);
            ref += QByteArray::number(r + 1);
            QByteArray text;
            // Each case writes its own XML cell and leaves the plain value in text for the CSV.
            // None of the values holds a comma, quote or markup character, so neither form needs
            // escaping.
            switch (c % 4) {
            case 0: {
                text = "Customer " + QByteArray::number(random.bounded(2000));
                // With t="s" the cell's value is a position in the shared strings, not the text
                // itself.
                t.sheetXml += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(shared(QString::fromLatin1(text)))
                    + "</v></c>";
                break;
            }
            case 1:
                text = QByteArray::number(random.bounded(5000)) + '.' + QByteArray::number(random.bounded(10, 100));
                t.sheetXml += "<c r=\"" + ref + "\"><v>" + text + "</v></c>";
                break;
            case 2: {
                const QDate date(2023, random.bounded(1, 13), random.bounded(1, 29));
                text = date.toString(Qt::ISODate).toLatin1();
                // s="1" picks the second cell format in styles.xml, a date format. Without it the
                // cell would be a plain number such as 44927, while the CSV holds 2023-01-01.
                t.sheetXml += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(epoch.daysTo(date)) + "</v></c>";
                break;
            }
            default:
                // 900 x 900 codes are possible, and 500,000 are drawn, so about 370,000 differ.
                // They make up nearly the whole shared string list, against at most 2,000 customer
                // names.
                text = 'X' + QByteArray::number(random.bounded(100, 1000)) + '-'
                    + QByteArray::number(random.bounded(100, 1000));
                t.sheetXml += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(shared(QString::fromLatin1(text)))
                    + "</v></c>";
                break;
            }
            t.csv += text;
            // A comma after each cell but the last, where c + 1 reaches 20 and the line ends.
            t.csv += c + 1 < Columns ? ',' : '\n';
        }
        t.sheetXml += "</row>";
    }
    t.sheetXml += "</sheetData></worksheet>";
    return t;
}

// Writes one archive entry. A failed open or a short write ends the program, so no benchmark runs
// on a damaged workbook. The entry is closed before the next call opens another in the same
// archive.
void addPart(QuaZip &zip, const QString &name, const QByteArray &data)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(data) != data.size())
        qFatal("Cannot write %s", qPrintable(name));
    file.close();
}

// Writes the few parts a reader needs to find its way: the root relationships lead to the
// workbook, and the workbook's own relationships to the sheet, the styles and the shared strings.
void writeWorkbook(const QString &path, const Table &t)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("Cannot create %s", qPrintable(path));
    addPart(zip, "[Content_Types].xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>");
    // Ends in a slash because the relationship types are formed by appending a word. The
    // workbook's r namespace is the same text without the slash, hence the cut of one character
    // there.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    addPart(zip, "_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
                + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    addPart(zip, "xl/workbook.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
                + rel.left(rel.size() - 1) + "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The sheet's r:id in workbook.xml must match rId1 here. Targets are relative to the xl
    // folder.
    addPart(zip, "xl/_rels/workbook.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
            "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    // Cells refer to these formats by position: 0 is general, 1 is the built-in date format 14.
    // Changing their order would turn the dates into numbers.
    addPart(zip, "xl/styles.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
            "<xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>");
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Written in list order, since the sheet's cells hold positions in this list.
    for (const QString &s : t.strings)
        sst += "<si><t>" + s.toUtf8() + "</t></si>";
    sst += "</sst>";
    addPart(zip, "xl/sharedStrings.xml", sst);
    addPart(zip, "xl/worksheets/sheet1.xml", t.sheetXml);
    // Closing writes the archive's central directory, without which a reader cannot find the
    // entries.
    zip.close();
}



// Runs in a child process and reads one file, "xlsx" through the workbook reader and any other
// kind as delimited text. The result becomes the exit code.
int read(const QString &kind, const QString &path)
{
    const qint64 baseKiB = statusKiB("VmRSS:");
    const double cpuStart = cpuMs();
    Dataset dataset;
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    if (kind == QLatin1String("xlsx")) {
        int empty = 0, hiddenColumns = 0, hiddenRows = 0;
        QString error;
        ok = readExcelSheet(FileTypeExcelXlsx, path, QString(), true, true, true, 0, false, false, &dataset, &empty,
                            &hiddenColumns, &hiddenRows, &error, nullptr);
    } else {
        ReadReport report(path);
        readTextFile(FileTypeDelimited, TextReadOptions(), dataset, report);
        ok = !report.failed;
    }
    // Counted in the time of both kinds alike, and done before the memory is read below.
    dataset.clearStringPools();
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    const double cpu = cpuMs() - cpuStart;
    // Widened before multiplying, so a large table cannot overflow int.
    const qint64 cells = qint64(dataset.rowCount()) * dataset.columnCount();
    // 1,000 ms of CPU time over 2,000,000 cells print as 500 ns a cell. An empty table divides by
    // 1 instead of 0.
    QTextStream(stdout) << kind << ": " << dataset.rowCount() << " rows x " << dataset.columnCount() << " columns"
                        << (ok ? "" : " FAILED") << ", wall " << ms << " ms, cpu " << qRound(cpu) << " ms = "
                        << QString::number(cpu * 1e6 / qMax<qint64>(1, cells), 'f', 0) << " ns a cell; peak "
                        << statusKiB("VmHWM:") / 1024 << " MiB, table holds "
                        << (statusKiB("VmRSS:") - baseKiB) / 1024 << " MiB\n";
    return ok ? 0 : 1;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Children leave here, before the table is generated, so their memory figures hold nothing of
    // it.
    if (args.value(0) == QLatin1String("--read"))
        return read(args.value(1), args.value(2));

    // A folder argument keeps the generated files there.
    QTemporaryDir temporary;
    // The folder must already exist, as nothing here creates it; files of the same names in it are
    // replaced. The temporary folder goes when main ends.
    const QDir dir(args.isEmpty() ? temporary.path() : args.value(0));
    const Table table = makeTable();
    writeWorkbook(dir.filePath(QStringLiteral("table.xlsx")), table);
    QFile csv(dir.filePath(QStringLiteral("table.csv")));
    if (!csv.open(QIODevice::WriteOnly) || csv.write(table.csv) != table.csv.size())
        qFatal("Cannot write the CSV file");
    // Closed before the children start, so that buffered bytes are in the file when they read it.
    csv.close();
    QTextStream(stdout) << "XLSX " << QFileInfo(dir.filePath(QStringLiteral("table.xlsx"))).size() / 1024
                        << " KiB (sheet part " << table.sheetXml.size() / 1024 << " KiB), CSV "
                        << table.csv.size() / 1024 << " KiB\n";
    // The kind is also the file's extension, so it selects both the reader and the file.
    for (const char *kind : {"csv", "xlsx"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(),
                    {QStringLiteral("--read"), QLatin1String(kind), dir.filePath(QStringLiteral("table.") + kind)});
        // Waits without a limit, so the two reads run one after the other and do not disturb each
        // other's times.
        child.waitForFinished(-1);
    }
    return 0;
}

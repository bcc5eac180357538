// Writes the peer benchmark's M table (1,000,000 rows x 8 columns: d1-M.csv, made
// by the shared bench folder's gen.py) to a new XLSX workbook with Quarrow's writer
// (writeExcelSheet, the column formats an output item resolves: numbers, dates,
// texts) and, when libxlsxwriter was found at configure time, with libxlsxwriter
// in constant-memory mode writing the same cells with the same number formats
// (bench_xlsx_libxlsxwriter, a process of its own). Both start from the table in
// memory; libxlsxwriter's time includes parsing the numbers and dates, as
// Quarrow's does.
// Prints wall and CPU time of each, the ratio, and the file sizes. Run it under
// `taskset -c 0,1` for the two-core figure.
// Usage: bench_xlsx_writers [file.csv] [--runs N]
#include "bench/processstatus.h"
#include "core/dataset.h"
#include "core/filetype.h"
#include "core/options.h"
#include "io/excel/excelwriting.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QProcess>

namespace {

struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
    qint64 bytes = 0;
    bool ok = false;
};

template <typename Write>
Timing timed(const QString &path, Write write)
{
    QFile::remove(path);
    Timing timing;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    timing.ok = write();
    timing.wallMs = double(qMax<qint64>(1, timer.elapsed()));
    timing.cpuMs = cpuMs() - cpuStart;
    timing.bytes = QFileInfo(path).size();
    return timing;
}

QString figure(const Timing &t)
{
    return QStringLiteral("wall %1 s, cpu %2 s, file %3 MB%4")
        .arg(t.wallMs / 1e3, 0, 'f', 2)
        .arg(t.cpuMs / 1e3, 0, 'f', 2)
        .arg(double(t.bytes) / 1e6, 0, 'f', 1)
        .arg(t.ok ? QString() : QStringLiteral(" FAILED"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 1;
    const int runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt >= 0) {
        runs = qMax(1, args.value(runsAt + 1).toInt());
        args.erase(args.begin() + runsAt, args.begin() + qMin(runsAt + 2, args.size()));
    }
    const QString csv = args.value(0, QStringLiteral("/tmp/qbench-data/d1-M.csv"));
    QTextStream out(stdout);
    if (!QFileInfo::exists(csv)) {
        out << "No table at " << csv << ": make it with the shared bench folder's gen.py (see its README).\n";
        return 1;
    }
    Dataset table;
    ReadReport report(csv);
    readTextFile(FileTypeDelimited, TextReadOptions(), table, report);
    table.clearStringPools();
    // The file's first row names the columns, as an input item with its header on takes it.
    if (table.rowCount() > 0) {
        table.setHeader(table.rowView(RowIndex(0)).toStringList());
        table.removeRow(RowIndex(0));
    }
    // As an output item resolves its Automatic columns.
    QMap<int, int> formats;
    QMap<int, QString> dateFormats;
    const QStringList preferred{QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("MM/dd/yyyy")};
    for (int c = 0; c < table.columnCount(); ++c) {
        QString best;
        switch (table.columnType(ColumnIndex(c), preferred, &best, false)) {
        case 1:
            formats.insert(c, ExcelFormatNumber);
            break;
        case 3:
            formats.insert(c, ExcelFormatDate);
            dateFormats.insert(c, best);
            break;
        default:
            formats.insert(c, ExcelFormatText);
            break;
        }
    }
    out << table.rowCount() << " rows x " << table.columnCount() << " columns from " << csv << ", machine load "
        << [] {
               QFile load(QStringLiteral("/proc/loadavg"));
               return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll().split(' ').value(0))
                                                     : QStringLiteral("?");
           }()
        << "\n";
    out.flush();

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("quarrow.xlsx"));
    std::vector<Timing> quarrow;
    for (int i = 0; i < runs; ++i) {
        quarrow.push_back(timed(ours, [&] {
            QString error;
            return writeExcelSheet(FileTypeExcelXlsx, ours, QStringLiteral("Quarrow"), false, false, table, formats,
                                   dateFormats, true, &error, nullptr);
        }));
        out << "Quarrow:       " << figure(quarrow.back()) << "\n";
        out.flush();
    }
    const auto median = [](std::vector<Timing> timings) {
        std::sort(timings.begin(), timings.end(), [](const Timing &a, const Timing &b) { return a.wallMs < b.wallMs; });
        return timings.at(timings.size() / 2);
    };
#ifdef QUARROW_XLSXWRITER_HELPER
    // libxlsxwriter carries its own minizip, whose names QuaZip's would take over in
    // one process: it runs in a process of its own, which reads the file itself.
    QString codes;
    for (int c = 0; c < table.columnCount(); ++c)
        codes += formats.value(c) == ExcelFormatNumber ? QLatin1Char('n') : formats.value(c) == ExcelFormatDate ? QLatin1Char('d') : QLatin1Char('t');
    const QString theirs = dir.filePath(QStringLiteral("libxlsxwriter.xlsx"));
    std::vector<Timing> peer;
    for (int i = 0; i < runs; ++i) {
        QProcess helper;
        helper.start(QStringLiteral(QUARROW_XLSXWRITER_HELPER), {csv, codes, theirs});
        helper.waitForFinished(-1);
        const QStringList figures = QString::fromLatin1(helper.readAllStandardOutput()).split(QLatin1Char(' '));
        Timing timing;
        timing.wallMs = figures.value(0).toDouble();
        timing.cpuMs = figures.value(1).toDouble();
        timing.ok = helper.exitCode() == 0 && figures.size() >= 2;
        timing.bytes = QFileInfo(theirs).size();
        peer.push_back(timing);
        out << "libxlsxwriter: " << figure(peer.back()) << "\n";
        out.flush();
    }
    const Timing a = median(quarrow);
    const Timing b = median(peer);
    out << "Quarrow / libxlsxwriter (medians): wall " << QString::number(a.wallMs / b.wallMs, 'f', 2) << "x, cpu "
        << QString::number(a.cpuMs / b.cpuMs, 'f', 2) << "x\n";
#else
    Q_UNUSED(median)
    out << "libxlsxwriter was not found when the build was configured (Debian: libxlsxwriter-dev).\n";
#endif
    return 0;
}

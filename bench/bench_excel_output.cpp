// Writes a table of 100,000 rows x 20 columns (names, amounts, dates and codes) as
// an XLSX sheet through writeExcelSheet, with the column formats an output resolves
// for such a table, into a new workbook and then appended to it. Prints time, the
// cost per cell and peak memory; the sheet is streamed from the table, so memory
// stays near that of the table itself.
#include "bench/processstatus.h"
#include "core/dataset.h"
#include "io/excel/excelwriting.h"
#include "core/options.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>


namespace {
constexpr int Rows = 100000;
constexpr int Columns = 20;

Dataset makeTable()
{
    QRandomGenerator random(7);
    Dataset table;
    table.setColumnCount(Columns);
    QStringList header;
    for (int c = 0; c < Columns; ++c)
        header.append(QStringLiteral("Column %1").arg(c + 1));
    table.setHeader(header);
    for (int r = 0; r < Rows; ++r) {
        QStringList row;
        for (int c = 0; c < Columns; ++c) {
            switch (c % 4) {
            case 0:
                row.append(QStringLiteral("Customer %1").arg(random.bounded(2000)));
                break;
            case 1:
                row.append(QStringLiteral("%1.%2").arg(random.bounded(5000)).arg(random.bounded(10, 100)));
                break;
            case 2:
                row.append(QDate(2023, random.bounded(1, 13), random.bounded(1, 29)).toString(Qt::ISODate));
                break;
            default:
                row.append(QStringLiteral("X%1-%2").arg(random.bounded(100, 1000)).arg(random.bounded(100, 1000)));
                break;
            }
        }
        table.appendRow(row, false);
    }
    return table;
}


}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Dataset table = makeTable();
    QMap<int, int> formats;
    QMap<int, QString> dateFormats;
    for (int c = 0; c < Columns; ++c) {
        formats.insert(c, c % 4 == 1 ? ExcelFormatNumber : c % 4 == 2 ? ExcelFormatDate : ExcelFormatText);
        if (c % 4 == 2)
            dateFormats.insert(c, QStringLiteral("yyyy-MM-dd"));
    }
    const qint64 tableKiB = statusKiB("VmRSS:");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    for (const bool append : {false, true}) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        QString error;
        const bool ok = writeExcelSheet(1, path, QStringLiteral("Data"), append, append, table, formats, dateFormats,
                                        !append, &error, nullptr);
        const qint64 ms = qMax<qint64>(1, timer.elapsed());
        const double cpu = cpuMs() - cpuStart;
        QTextStream(stdout) << (append ? "append to it" : "new workbook") << ": " << (ok ? "" : "FAILED ")
                            << error << Rows << " rows x " << Columns << " columns, wall " << ms << " ms, cpu "
                            << qRound(cpu) << " ms = "
                            << QString::number(cpu * 1e6 / (double(Rows) * Columns), 'f', 0)
                            << " ns a cell; file " << QFileInfo(path).size() / 1024 << " KiB; peak memory "
                            << statusKiB("VmHWM:") / 1024 << " MiB, of which the table " << tableKiB / 1024
                            << " MiB\n";
    }
    return 0;
}

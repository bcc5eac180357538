#pragma once

#include "core/dataset.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

// Files a test makes and the tables the program wrote.

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A written file as text without its byte-order mark and with LF line ends;
// "<missing>" when there is no such file.
inline QString readWrittenText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.remove(QLatin1Char('\r'));
}

// A table as a CSV output writes it by default, in the form readWrittenText gives:
// the header and each row on a line, a cell quoted when it holds a comma, a quote
// or a line break.
inline QString csvTextOf(const Dataset &table)
{
    const auto line = [](const QStringList &cells) {
        QStringList quoted;
        for (QString cell : cells) {
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n')))
                cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            quoted.append(cell);
        }
        return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
    };
    QString text = line(table.columnNames());
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells.append(table.cell(RowIndex(row), ColumnIndex(column)));
        text += line(cells);
    }
    return text;
}

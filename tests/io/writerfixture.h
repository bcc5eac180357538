#pragma once

#include "../core/datasetfixture.h"

#include <QFile>
#include <QString>

// Tables and file helpers shared by the output tests.

// Quotes, delimiters, a line break, a pipe, markup and a letter outside ASCII: what
// each writer has to treat with care.
inline Dataset awkwardTable(bool withHeader = true)
{
    return tableOf({{"1", "plain", ""},
                    {"2", "say \"hi\"", "x,y"},
                    {"3", "two\nlines", "a|b"},
                    {"4", "<b>&amp;</b>", QStringLiteral("Zo\u00eb")}},
                   withHeader ? QStringList{"id", "name", "note"} : QStringList());
}

// A table of the given size, with column names c1, c2... and short values.
inline Dataset filledTable(int columns, int rows)
{
    QStringList names;
    for (int c = 1; c <= columns; ++c)
        names.append(QStringLiteral("c%1").arg(c));
    Dataset table = tableOf({}, names);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(QString::number(r + c));
        table.appendRow(row, false);
    }
    return table;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

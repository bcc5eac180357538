#pragma once

#include "core/dataset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small table written down in bytes, as the writers' fuzz target takes its input
// and the tests replay what it found: two option bytes, then UTF-8 text whose first
// line holds the column names and each further line a row, cells separated by
// tabs. In a name or a cell, \r \n \t \0 \\ and \uXXXX (one UTF-16 unit, four hex
// digits, so that halves of surrogate pairs can stand alone) stand for what they
// name. Rows are cut or padded to the names.
//
// First option byte: bit 0 makes the first line a row (a table without header),
// bits 1-2 choose the line ending (Automatic, Windows, Unix, old Mac).
// Second option byte: bit 0 keeps empty cells (removeEmpty off), bits 1-2 and 3-4
// choose the XML root and row names from small lists that hold invalid names, bit
// 5 asks for a byte order mark.
struct BytesTable
{
    Dataset table;
    int lineEnding = 0;
    bool removeEmpty = true;
    bool bom = false;
    QString xmlRoot;
    QString xmlRow;

    // Beyond these the table says nothing more to the writers, only costs time.
    static constexpr int MaxColumns = 12;
    static constexpr int MaxRows = 12;

    static QString unescaped(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != QLatin1Char('\\') || i + 1 == text.size()) {
                out += c;
                continue;
            }
            const QChar next = text.at(i + 1);
            bool ok = false;
            const ushort unit = next == QLatin1Char('u') ? text.midRef(i + 2, 4).toUShort(&ok, 16) : 0;
            if (ok && i + 6 <= text.size()) {
                out += QChar(unit);
                i += 5;
                continue;
            }
            switch (next.unicode()) {
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case '0':
                out += QChar(0);
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            default:
                out += c;
                continue;
            }
            ++i;
        }
        return out;
    }

    static BytesTable fromBytes(const QByteArray &bytes)
    {
        static const QStringList roots{QStringLiteral("root"), QStringLiteral("records"), QString(),
                                       QStringLiteral("1st list")};
        static const QStringList rows{QStringLiteral("record"), QStringLiteral("r.s"), QString(),
                                      QStringLiteral("row:1")};
        BytesTable result;
        const uchar a = bytes.size() > 0 ? uchar(bytes.at(0)) : 0;
        const uchar b = bytes.size() > 1 ? uchar(bytes.at(1)) : 0;
        const bool header = !(a & 1);
        result.lineEnding = (a >> 1) & 3;
        result.removeEmpty = !(b & 1);
        result.xmlRoot = roots.at((b >> 1) & 3);
        result.xmlRow = rows.at((b >> 3) & 3);
        result.bom = b & 32;

        QStringList lines = QString::fromUtf8(bytes.mid(2)).split(QLatin1Char('\n'));
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast();
        QList<QStringList> cells;
        for (const QString &line : lines.mid(0, MaxRows + 1)) {
            QStringList row;
            for (const QString &cell : line.split(QLatin1Char('\t')).mid(0, MaxColumns))
                row.append(unescaped(cell));
            cells.append(row);
        }
        const int columns = cells.first().size();
        result.table.setColumnCount(columns);
        if (header)
            result.table.setHeader(cells.takeFirst());
        for (QStringList row : cells) {
            while (row.size() < columns)
                row.append(QString());
            result.table.appendRow(row.mid(0, columns), false);
        }
        return result;
    }
};

#pragma once

#include "core/dataset.h"
#include "core/filetype.h"
#include "core/options.h"
#include "io/blockwriter.h"
#include "io/delimitedreader.h"
#include "io/excel/excelreading.h"
#include "io/excel/excelwriting.h"
#include "io/jsoninput.h"
#include "io/readreport.h"
#include "io/structuredoutput.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"
#include "io/textwriters.h"
#include "io/vcardinput.h"
#include "io/vcardwriter.h"
#include "io/xmlinput.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>

// A table written in an output format and read back with the program's own reader,
// beside what that format is to give back: the same cells, except where the format
// cannot hold a character and the writer said so. Shared by the round-trip tests
// and the writers' fuzz target.
namespace roundtrip {

using Rows = QList<QStringList>;

enum Format { Csv, Json, Xml, Yaml, Vcard, Xlsx, Xls };

inline QString formatName(Format format)
{
    static const char *const names[] = {"csv", "json", "xml", "yaml", "vcard", "xlsx", "xls"};
    return QLatin1String(names[format]);
}

struct Options
{
    int lineEnding = LineEndingUnix;
    bool removeEmpty = true;
    bool bom = false;
    QString xmlRoot = QStringLiteral("root");
    QString xmlRow = QStringLiteral("record");
};

struct Written
{
    bool ok = false;
    QString error;
    QStringList warnings;
};

inline bool isLoneSurrogate(const QString &text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

// The text with each character for which the predicate holds as the replacement.
template<typename Predicate>
QString replaced(const QString &text, QChar replacement, Predicate replace)
{
    QString out = text;
    for (int i = 0; i < text.size(); ++i) {
        if (replace(text, i))
            out[i] = replacement;
    }
    return out;
}

// What UTF-8 cannot hold: halves of surrogate pairs that stand alone become '?'.
inline QString asUtf8(const QString &text)
{
    return replaced(text, QLatin1Char('?'), isLoneSurrogate);
}

inline QString asXmlText(const QString &text)
{
    return replaced(text, QChar(QChar::ReplacementCharacter), [](const QString &t, int i) {
        const ushort u = t.at(i).unicode();
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xfffe || u == 0xffff || isLoneSurrogate(t, i);
    });
}

// The program's workbook reader gives a cell's CR LF as the LF Excel shows.
inline QString asReadFromSheet(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

inline QString asXlsxText(const QString &text)
{
    return asReadFromSheet(replaced(text, QChar(QChar::ReplacementCharacter), isLoneSurrogate));
}

inline QString asVcardValue(const QString &text)
{
    QString value = text.trimmed();
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return asUtf8(value.replace(QLatin1Char(':'), QLatin1String("\\:")));
}

inline bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
}

// Formats that nest and reorder the columns are compared by each row's values:
// its non-empty cells, sorted, and rows left without any dropped. Whitespace alone
// counts as empty in XML, whose readers take it for layout.
inline Rows valuesByRow(const Rows &rows, bool xml)
{
    Rows result;
    for (const QStringList &row : rows) {
        QStringList values;
        for (const QString &cell : row) {
            if (!cell.isEmpty() && !(xml && isBlank(cell)))
                values.append(cell);
        }
        std::sort(values.begin(), values.end());
        if (!values.isEmpty())
            result.append(values);
    }
    return result;
}

// A sheet-like grid without what a reader cannot see: rows padded to one width,
// trailing empty rows and empty columns at either side dropped.
inline Rows grid(Rows rows)
{
    int width = 0;
    for (const QStringList &row : rows)
        width = qMax(width, row.size());
    for (QStringList &row : rows) {
        while (row.size() < width)
            row.append(QString());
    }
    const auto emptyRow = [](const QStringList &row) {
        return std::all_of(row.cbegin(), row.cend(), [](const QString &cell) { return cell.isEmpty(); });
    };
    while (!rows.isEmpty() && emptyRow(rows.last()))
        rows.removeLast();
    const auto emptyColumn = [&rows](int c) {
        return std::all_of(rows.cbegin(), rows.cend(), [c](const QStringList &row) { return row.at(c).isEmpty(); });
    };
    while (width > 0 && emptyColumn(width - 1)) {
        for (QStringList &row : rows)
            row.removeLast();
        --width;
    }
    while (width > 0 && emptyColumn(0)) {
        for (QStringList &row : rows)
            row.removeFirst();
        --width;
    }
    return rows;
}

inline Rows rowsOf(const Dataset &dataset, bool withNames)
{
    Rows rows;
    if (withNames)
        rows.append(dataset.columnNames());
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.rowView(RowIndex(r)).toStringList());
    return rows;
}

// The table as a reader of the format is to give it back, in the form compare()
// takes. vCard: each name as the writer's property (distinct ones once, the later
// value winning, as its reader keeps them), each value trimmed, with line breaks
// as spaces and colons as "\:".
inline Rows expected(Format format, const Dataset &table)
{
    Rows rows;
    switch (format) {
    case Csv:
        for (const QStringList &row : rowsOf(table, true)) {
            QStringList cells;
            for (const QString &cell : row)
                cells.append(asUtf8(cell));
            rows.append(cells);
        }
        return grid(rows);
    case Xlsx:
    case Xls:
        for (const QStringList &row : rowsOf(table, true)) {
            QStringList cells;
            for (const QString &cell : row)
                cells.append(format == Xlsx ? asXlsxText(cell) : asReadFromSheet(cell));
            rows.append(cells);
        }
        return grid(rows);
    case Json:
        return valuesByRow(rowsOf(table, false), false);
    case Xml: {
        for (const QStringList &row : rowsOf(table, false)) {
            QStringList cells;
            for (const QString &cell : row)
                cells.append(asXmlText(cell));
            rows.append(cells);
        }
        return valuesByRow(rows, true);
    }
    case Yaml: {
        // Without rows there is nothing to hold the names.
        if (table.rowCount() == 0)
            return rows;
        rows.append(outputColumnNames(table));
        rows += rowsOf(table, false);
        return rows;
    }
    case Vcard: {
        if (table.rowCount() == 0)
            return rows;
        const QStringList properties = vcardPropertyNames(outputColumnNames(table));
        QStringList distinct;
        for (const QString &property : properties) {
            if (!distinct.contains(property))
                distinct.append(property);
        }
        rows.append(distinct);
        for (const QStringList &row : rowsOf(table, false)) {
            QStringList cells;
            while (cells.size() < distinct.size())
                cells.append(QString());
            for (int c = 0; c < row.size(); ++c)
                cells[distinct.indexOf(properties.at(c))] = asVcardValue(row.at(c));
            rows.append(cells);
        }
        return grid(rows);
    }
    }
    return rows;
}

// What a reader gave, in the form of expected().
inline Rows comparable(Format format, const Dataset &read)
{
    switch (format) {
    case Json:
        return valuesByRow(rowsOf(read, false), false);
    case Xml:
        return valuesByRow(rowsOf(read, false), true);
    case Csv:
    case Xlsx:
    case Xls:
        return grid(rowsOf(read, false));
    case Yaml:
    case Vcard:
        return grid(rowsOf(read, true));
    }
    return {};
}

// Writes the table as an output item of the format would, with the warnings it
// would show.
inline Written write(Format format, const Dataset &table, const QString &path, const Options &options)
{
    Written written;
    if (format == Xlsx || format == Xls) {
        written.ok = writeExcelSheet(format == Xls ? FileTypeExcelXls : FileTypeExcelXlsx, path,
                                     QStringLiteral("Quarrow"), false, false, table, {}, {}, true, &written.error,
                                     nullptr, &written.warnings);
        return written;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        written.error = file.errorString();
        return written;
    }
    QTextStream stream(&file);
    const QString codec = QStringLiteral("UTF-8");
    EncodingIssues issues;
    if (format == Csv) {
        QString warning;
        writeDelimited(stream, table, options.bom, codec, DelimiterComma, QChar(), OutputQuotingAsNeeded,
                       options.lineEnding, true, &warning, WriteProgress(), &issues);
        if (!warning.isEmpty())
            written.warnings.append(warning);
    } else {
        static const int types[] = {FileTypeDelimited, FileTypeJson, FileTypeXml, FileTypeYaml, FileTypeVCard};
        StructuredOutput output;
        output.fileType = types[format];
        output.bom = options.bom;
        output.codec = codec;
        output.lineEnding = options.lineEnding;
        output.removeEmpty = options.removeEmpty;
        output.xmlRoot = options.xmlRoot;
        output.xmlRow = options.xmlRow;
        writeStructuredTable(stream, table, output, WriteProgress(), &issues);
        written.warnings = output.warnings;
    }
    written.warnings += encodingWarnings(codec, issues);
    stream.flush();
    written.ok = stream.status() == QTextStream::Ok;
    return written;
}

// Reads the file back with the program's reader of the format (none for YAML),
// keeping every character: no trimming, simplifying or dropping of empty rows.
inline bool read(Format format, const QString &path, Dataset *dataset, QString *error)
{
    TextReadOptions options;
    options.trimWhitespace = false;
    options.simplifyWhitespace = false;
    options.ignoreEmptyRows = false;
    if (format == Xlsx || format == Xls) {
        int empty = 0;
        int hiddenColumns = 0;
        int hiddenRows = 0;
        return readExcelSheet(format == Xls ? FileTypeExcelXls : FileTypeExcelXlsx, path, QStringLiteral("Quarrow"),
                              false, false, false, 0, false, false, dataset, &empty, &hiddenColumns, &hiddenRows,
                              error, nullptr);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    ReadReport report(path);
    if (format == Csv) {
        options.delimiter = DelimiterComma;
        options.quoting = InputQuotingQuoted;
        TextSource source(&file, QTextCodec::codecForName("UTF-8"), true);
        readDelimited(source, options, *dataset, report);
    } else {
        const QByteArray bytes = file.readAll();
        QString text = QString::fromUtf8(bytes.constData(), bytes.size());
        if (text.startsWith(QChar(QChar::ByteOrderMark)))
            text.remove(0, 1);
        bool parsed = true;
        switch (format) {
        case Json:
            parsed = parseJson(text, options, *dataset, report);
            break;
        case Xml:
            parsed = parseXml(text, options, *dataset, report);
            break;
        case Vcard:
            // No card at all is an empty text, which the reader does not take.
            parsed = text.isEmpty() || parseVcard(text, options, *dataset, report);
            break;
        default:
            *error = QStringLiteral("no reader");
            return false;
        }
        if (!parsed)
            report.failed = true;
    }
    if (report.failed || !report.warnings.isEmpty()) {
        *error = report.warnings.join(QLatin1Char('\n'));
        if (error->isEmpty())
            *error = QStringLiteral("the read failed");
        return false;
    }
    return true;
}

}

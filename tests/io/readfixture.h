/*
 * Turns golden cases on disk and datasets in memory into the same plain rows, so that QCOMPARE can
 * compare them and print what differs. The path runs from a folder to its expectation files, from
 * one of these to a loaded fixture, and then to a test that reads the fixture's input and sets
 * rowsOf() of the result beside the fixture's rows. Nothing is kept between loads: a fixture is a
 * value that the caller owns.
 */
#pragma once

#include "core/dataset.h"
#include "io/textreadoptions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QtTest>

using Rows = QList<QStringList>;

namespace QTest {
// Failed comparisons of tables print the rows that differ.
template <>
inline char *toString(const QStringList &row)
{
    QStringList cells;
    for (const QString &cell : row) {
        QString shown = cell;
        // Line breaks inside a cell are shown as escapes, so that a row stays on one line of the
        // failure message.
        shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        cells.append(QLatin1Char('"') + shown + QLatin1Char('"'));
    }
    // QTest frees the returned text with delete[], and the byte array dies with this statement,
    // hence the copy by qstrdup.
    return qstrdup((QLatin1Char('[') + cells.join(QLatin1String(", ")) + QLatin1Char(']')).toUtf8().constData());
}
}

inline Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.rowView(RowIndex(r)).toStringList());
    return rows;
}

// A fixture of a golden folder: an input file beside "<name>.expected.json", which
// holds the options that differ from the defaults, the rows, the infos and the
// warnings expected.
struct ReadFixture
{
    // Stays empty when no input lies beside the expectation; tests must check it before they read.
    QString inputPath;
    TextReadOptions options;
    Rows rows;
    QStringList infos;
    QStringList warnings;

    static QStringList stringList(const QJsonValue &value)
    {
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list.append(item.toString());
        return list;
    }

    static ReadFixture load(const QString &expectedPath)
    {
        ReadFixture fixture;
        QFile file(expectedPath);
        // A fixture that cannot be opened ends the whole test program, since there is no test
        // result to return from here.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s", qPrintable(expectedPath));
        const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
        // The name up to its first dot: "quotes.expected.json" gives "quotes", so a dot within a
        // fixture's own name would cut it short.
        const QString base = QFileInfo(expectedPath).fileName().section(QLatin1Char('.'), 0, 0);
        const QDir dir = QFileInfo(expectedPath).dir();
        // The pattern also matches the expectation itself, which is skipped. With several inputs
        // of one base name the last in the folder's order wins.
        for (const QString &name : dir.entryList({base + QStringLiteral(".*")}, QDir::Files)) {
            if (!name.endsWith(QLatin1String(".expected.json")))
                fixture.inputPath = dir.filePath(name);
        }

        const QJsonObject options = expected.value(QLatin1String("options")).toObject();
        TextReadOptions &o = fixture.options;
        // The current value is passed as the fallback, so a key that is absent or of another type
        // leaves the option as it was.
        o.delimiter = options.value(QLatin1String("delimiter")).toInt(o.delimiter);
        const QString custom = options.value(QLatin1String("customDelimiter")).toString();
        // Just the first character counts, and at(0) needs a text that is not empty.
        if (!custom.isEmpty())
            o.customDelimiter = custom.at(0);
        o.ignoreRepeatedDelimiters = options.value(QLatin1String("ignoreRepeatedDelimiters")).toBool(o.ignoreRepeatedDelimiters);
        o.quoting = options.value(QLatin1String("quoting")).toInt(o.quoting);
        o.encoding = options.value(QLatin1String("encoding")).toString(o.encoding);
        o.trimWhitespace = options.value(QLatin1String("trimWhitespace")).toBool(o.trimWhitespace);
        o.simplifyWhitespace = options.value(QLatin1String("simplifyWhitespace")).toBool(o.simplifyWhitespace);
        o.ignoreEmptyRows = options.value(QLatin1String("ignoreEmptyRows")).toBool(o.ignoreEmptyRows);
        o.ignoredRows = options.value(QLatin1String("ignoredRows")).toInt(o.ignoredRows);

        for (const QJsonValue &row : expected.value(QLatin1String("rows")).toArray())
            fixture.rows.append(stringList(row));
        fixture.infos = stringList(expected.value(QLatin1String("infos")));
        fixture.warnings = stringList(expected.value(QLatin1String("warnings")));
        return fixture;
    }

    // Every fixture of a folder, by name.
    static QStringList expectedFiles(const QString &dirPath)
    {
        QStringList paths;
        const QDir dir(dirPath);
        for (const QString &name : dir.entryList({QStringLiteral("*.expected.json")}, QDir::Files))
            paths.append(dir.filePath(name));
        return paths;
    }
};

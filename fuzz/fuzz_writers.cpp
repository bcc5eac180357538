// The table writers: a small table from the bytes (tests/io/bytestable.h) is
// written in every output format. Besides not crashing: every format that the
// program also reads gives back the cells it is to give (tests/io/roundtripfixture.h),
// or the write said why not.
#include "tests/io/bytestable.h"
#include "tests/io/roundtripfixture.h"

#include "io/textwriters.h"
#include "io/yamlwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <cstdio>
#include <cstdlib>

namespace {
QString scratchPath(const QString &name)
{
    return QDir::temp().filePath(
        QStringLiteral("quarrow-fuzz-%1-%2").arg(QCoreApplication::applicationPid()).arg(name));
}

// Columns of one name are written as they stand and read back as one: the names
// are made distinct, which is the case the writers answer for.
void distinctNames(Dataset &table)
{
    if (!table.hasHeader())
        return;
    QStringList names = table.columnNames();
    QSet<QString> seen;
    for (QString &name : names) {
        while (seen.contains(name))
            name += QLatin1Char('#');
        seen.insert(name);
    }
    table.setHeader(names);
}

QByteArray shown(const roundtrip::Rows &rows)
{
    QStringList lines;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row) {
            QString text;
            for (const QChar c : cell) {
                if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                    text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    text += c;
            }
            cells.append(text);
        }
        lines.append(QLatin1Char('[') + cells.join(QLatin1String(", ")) + QLatin1Char(']'));
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

[[noreturn]] void fail(roundtrip::Format format, const QString &what, const QByteArray &detail = QByteArray())
{
    fprintf(stderr, "%s: %s\n%s\n", qPrintable(roundtrip::formatName(format)), qPrintable(what), detail.constData());
    std::abort();
}

// Formats without a reader of ours are written for the crash checks alone.
void writeUnread(const Dataset &table, const BytesTable &bytes)
{
    QByteArray sink;
    QBuffer buffer(&sink);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    const QString codec = QStringLiteral("UTF-8");
    writeYaml(stream, table, bytes.bom, codec, 2, QStringLiteral("comment"), bytes.lineEnding);
    writeHtml(stream, table, bytes.bom, codec, 2, QStringLiteral("title"), QStringLiteral("comment"),
              bytes.lineEnding, true, bytes.removeEmpty);
    writeMarkdown(stream, table, bytes.bom, codec, QStringLiteral("comment"), bytes.lineEnding, true);
    writePlainText(stream, table, bytes.bom, codec, bytes.lineEnding, true);
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace roundtrip;
    BytesTable bytes = BytesTable::fromBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    distinctNames(bytes.table);
    writeUnread(bytes.table, bytes);

    Options options;
    options.lineEnding = bytes.lineEnding;
    options.removeEmpty = bytes.removeEmpty;
    options.bom = bytes.bom;
    options.xmlRoot = bytes.xmlRoot;
    options.xmlRow = bytes.xmlRow;
    for (const Format format : {Csv, Json, Xml, Vcard, Xlsx, Xls}) {
        const QString path = scratchPath(formatName(format));
        const Written written = write(format, bytes.table, path, options);
        if (!written.ok)
            fail(format, QStringLiteral("not written: ") + written.error);
        Dataset read;
        QString error;
        if (!roundtrip::read(format, path, &read, &error))
            fail(format, QStringLiteral("not read back: ") + error);
        const Rows wanted = expected(format, bytes.table);
        const Rows got = comparable(format, read);
        if (got == wanted)
            continue;
        // Columns that come to one attribute keep one value, and say so.
        const bool said = std::any_of(written.warnings.cbegin(), written.warnings.cend(), [](const QString &w) {
            return w.contains(QLatin1String("are both written as the attribute"));
        });
        if (!said) {
            fail(format, QStringLiteral("read back otherwise"),
                 "expected:\n" + shown(wanted) + "\ngot:\n" + shown(got));
        }
    }
    return 0;
}

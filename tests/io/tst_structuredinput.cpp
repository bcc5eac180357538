#include "core/dataset.h"
#include "core/filetype.h"
#include "io/jsoninput.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"
#include "io/xmlinput.h"
#include "readfixture.h"
#include "../core/localeguard.h"

#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(TextReadOptions)

namespace {
// A golden fixture of the JSON, XML and vCard readers: ReadFixture's fields, and
// the header, the layout option and whether the read fails.
struct StructuredFixture : ReadFixture
{
    QStringList header;
    bool failed = false;

    static StructuredFixture load(const QString &expectedPath)
    {
        StructuredFixture fixture;
        static_cast<ReadFixture &>(fixture) = ReadFixture::load(expectedPath);
        QFile file(expectedPath);
        file.open(QIODevice::ReadOnly);
        const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
        fixture.header = stringList(expected.value(QLatin1String("header")));
        fixture.failed = expected.value(QLatin1String("failed")).toBool();
        fixture.options.jsonArraysAsRows =
            expected.value(QLatin1String("options")).toObject().value(QLatin1String("jsonArraysAsRows")).toInt();
        return fixture;
    }
};

struct Read
{
    Dataset dataset;
    ReadReport report;
};

Read readClipboard(const QString &text, int fileType, const TextReadOptions &options = TextReadOptions())
{
    Read read;
    readTextByFileType(text, fileType, options, read.dataset, read.report);
    return read;
}

TextReadOptions layout(int arrays, bool trim = true, bool simplify = true, bool ignoreEmptyRows = true)
{
    TextReadOptions options;
    options.jsonArraysAsRows = arrays;
    options.trimWhitespace = trim;
    options.simplifyWhitespace = simplify;
    options.ignoreEmptyRows = ignoreEmptyRows;
    return options;
}
}

class TestStructuredInput : public QObject
{
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void parsedTexts_data();
    void parsedTexts();
    void jsonNumbersAsWritten_data();
    void jsonNumbersAsWritten();
    void progressWithinTheRead();
    void refusedInputs();
};

void TestStructuredInput::goldenFiles_data()
{
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<int>("fileType");
    const QList<QPair<QString, int>> folders{
        {"data/json", FileTypeJson}, {"data/xml", FileTypeXml}, {"data/vcard", FileTypeVCard}};
    for (const auto &folder : folders) {
        const QString dir = QFINDTESTDATA(folder.first);
        QVERIFY(!dir.isEmpty());
        for (const QString &path : ReadFixture::expectedFiles(dir)) {
            QTest::newRow(qPrintable(folder.first.mid(5) + "/" + QFileInfo(path).fileName()))
                << path << folder.second;
        }
    }
}

void TestStructuredInput::goldenFiles()
{
    QFETCH(QString, expectedPath);
    QFETCH(int, fileType);

    const StructuredFixture fixture = StructuredFixture::load(expectedPath);
    Dataset dataset;
    ReadReport report(fixture.inputPath);
    readTextFile(fileType, fixture.options, dataset, report);
    QCOMPARE(report.warnings, fixture.warnings);
    QCOMPARE(report.infos, fixture.infos);
    QCOMPARE(report.failed, fixture.failed);
    QCOMPARE(dataset.header(), fixture.header);
    QCOMPARE(dataset.hasHeader(), !fixture.header.isEmpty());
    QCOMPARE(rowsOf(dataset), fixture.rows);
    if (fixture.failed)
        QCOMPARE(dataset.columnCount(), 0);

    // The same text from the clipboard gives the same table.
    if (fixture.options.encoding == TextReadOptions::automaticEncoding()) {
        QFile file(fixture.inputPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xff\xfe")) {
            const Read clipboard = readClipboard(QString::fromUtf8(bytes), fileType, fixture.options);
            QCOMPARE(clipboard.report.failed, fixture.failed);
            QCOMPARE(clipboard.dataset.header(), fixture.header);
            QCOMPARE(rowsOf(clipboard.dataset), fixture.rows);
        }
    }
}

void TestStructuredInput::parsedTexts_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextReadOptions>("options");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("json: values before objects before arrays")
        << int(FileTypeJson) << R"({"b": "x", "a": [1, 2], "c": {"d": 3}})" << layout(JsonArraysLong)
        << QStringList{"b", "_ObjectName_", "d", "a"}
        << Rows{{"x", "", "", "1"}, {"", "c", "3", "1"}, {"x", "", "", "2"}, {"", "c", "3", "2"}};
    QTest::newRow("json: an object's keys in ascending order of their character codes, not the file's")
        << int(FileTypeJson) << R"([{"zeta": 1, "alpha": 2, "Beta": 3, "9": 4, "10": 5}])" << layout(JsonArraysWide)
        << QStringList{"10", "9", "Beta", "alpha", "zeta"} << Rows{{"5", "4", "3", "2", "1"}};
    QTest::newRow("json: a record's nested object adds no row")
        << int(FileTypeJson) << R"([{"n": 1, "address": {"city": "Oslo", "geo": {"lat": 1.5}}}])"
        << layout(JsonArraysWide) << QStringList{"n", "address.city", "address.geo.lat"} << Rows{{"1", "Oslo", "1.5"}};
    QTest::newRow("json: an empty array adds no column")
        << int(FileTypeJson) << R"([{"a": 1, "e": []}])" << layout(JsonArraysLong) << QStringList{"a"}
        << Rows{{"1"}};
    QTest::newRow("json: whitespace kept when asked")
        << int(FileTypeJson) << "[{\" k \": \" a\\tb \"}]" << layout(JsonArraysWide, false, false)
        << QStringList{" k "} << Rows{{" a\tb "}};
    QTest::newRow("json: arrays of arrays, wide")
        << int(FileTypeJson) << "[[1, [2, 3]]]" << layout(JsonArraysWide) << QStringList{"0", "1.0", "1.1"}
        << Rows{{"1", "2", "3"}};
    QTest::newRow("json: records of an array with empty rows kept, long")
        << int(FileTypeJson) << R"([{"a": 1, "t": [1, 2]}, {"a": 2}])" << layout(JsonArraysLong, true, true, false)
        << QStringList{"a", "t"} << Rows{{"1", "1"}, {"1", "2"}, {"2", ""}};
    QTest::newRow("json: an array of arrays with empty rows kept")
        << int(FileTypeJson) << "[[1], []]" << layout(JsonArraysWide, true, true, false) << QStringList{"0"}
        << Rows{{"1"}, {""}};
    QTest::newRow("json: a member named \"\" is a level of its own")
        << int(FileTypeJson) << R"([{"x": 1, "": {"x": 2}}])" << layout(JsonArraysWide)
        << QStringList{"x", ".x"} << Rows{{"1", "2"}};
    QTest::newRow("json: unnamed array items add no level, members named \"\" do, long")
        << int(FileTypeJson) << R"([{"a": 4, "": {"": 1, "a": [2, 3]}}])" << layout(JsonArraysLong)
        << QStringList{"a", ".", ".a"} << Rows{{"4", "1", "2"}, {"4", "1", "3"}};
    QTest::newRow("json: an array line in JSON lines is refused")
        << int(FileTypeJson) << "{\"a\": 1}\n[1]\n" << layout(JsonArraysWide) << QStringList() << Rows();
    QTest::newRow("json: a null is an empty cell, the text null stays")
        << int(FileTypeJson) << R"([{"r": null, "s": "null", "n": 7.5}, {"r": 6.5, "s": null}])"
        << layout(JsonArraysWide) << QStringList{"n", "r", "s"} << Rows{{"7.5", "", "null"}, {"", "6.5", ""}};
    QTest::newRow("json: a record of nulls is an empty row, left out")
        << int(FileTypeJson) << R"([{"a": null, "b": {"c": null}}, {"a": 1}])" << layout(JsonArraysWide)
        << QStringList{"a", "b.c"} << Rows{{"1", ""}};
    QTest::newRow("json: nulls in an array, long, empty rows kept")
        << int(FileTypeJson) << R"({"t": [null, 2, null]})" << layout(JsonArraysLong, true, true, false)
        << QStringList{"t"} << Rows{{""}, {"2"}, {""}};
    QTest::newRow("json lines: a null is an empty cell")
        << int(FileTypeJson) << "{\"a\": null, \"b\": 1}\n{\"a\": \"x\", \"b\": null}\n"
        << layout(JsonArraysWide) << QStringList{"a", "b"} << Rows{{"", "1"}, {"x", ""}};
    QTest::newRow("xml: the text null stays a text")
        << int(FileTypeXml) << "<r><x><a>null</a><b>1</b></x></r>" << layout(JsonArraysWide)
        << QStringList{"a", "b"} << Rows{{"null", "1"}};
    QTest::newRow("xml: elements keep document order, attributes come first")
        << int(FileTypeXml) << "<r><x z='1' a='2'><b>3</b><a>4</a></x></r>" << layout(JsonArraysWide)
        << QStringList{"_a", "_z", "b", "a"} << Rows{{"2", "1", "3", "4"}};
    QTest::newRow("xml: whitespace kept when asked, whitespace-only text dropped")
        << int(FileTypeXml) << "<r><x><a> one\ttwo </a><b>  </b></x></r>" << layout(JsonArraysWide, false, false)
        << QStringList{"a", "b"} << Rows{{" one\ttwo ", ""}};
    QTest::newRow("xml: an entity and text split by it stay one text")
        << int(FileTypeXml) << "<r><x><a> a &amp; b </a></x></r>" << layout(JsonArraysWide)
        << QStringList{"a"} << Rows{{"a & b"}};
    QTest::newRow("xml: empty records left out, kept when asked")
        << int(FileTypeXml) << "<r><x><a/></x><x><a>1</a></x></r>" << layout(JsonArraysWide, true, true, false)
        << QStringList{"a"} << Rows{{""}, {"1"}};
    QTest::newRow("xml: records with empty rows kept, long")
        << int(FileTypeXml) << "<r><x><a>1</a></x><x><a>2</a><a>3</a></x></r>"
        << layout(JsonArraysLong, true, true, false) << QStringList{"a"} << Rows{{"1"}, {"3"}, {"2"}};
    QTest::newRow("vcard: trimmed name, untrimmed value")
        << int(FileTypeVCard) << "BEGIN:VCARD\nNOTE :  x \nEND:VCARD" << layout(0, false, false)
        << QStringList{"NOTE"} << Rows{{"  x "}};
    QTest::newRow("vcard: END without BEGIN gives an empty row, left out")
        << int(FileTypeVCard) << "END:VCARD\nBEGIN:VCARD\nFN:a\nEND:VCARD" << layout(0) << QStringList{"FN"}
        << Rows{{"a"}};
}

void TestStructuredInput::parsedTexts()
{
    QFETCH(int, fileType);
    QFETCH(QString, text);
    QFETCH(TextReadOptions, options);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);

    const Read read = readClipboard(text, fileType, options);
    QCOMPARE(read.dataset.header(), header);
    QCOMPARE(rowsOf(read.dataset), rows);
    QCOMPARE(read.report.failed, header.isEmpty());
}

void TestStructuredInput::jsonNumbersAsWritten_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");

    QTest::newRow("integer beyond 64 bits") << "en_US" << "12345678901234567890" << "12345678901234567890";
    QTest::newRow("negative, beyond a double's digits")
        << "en_US" << "-123456789012345678901234.5e-3" << "-123456789012345678901234.5e-3";
    QTest::newRow("trailing zeros") << "en_US" << "2.50" << "2.50";
    QTest::newRow("exponent") << "en_US" << "1E5" << "1E5";
    QTest::newRow("negative zero") << "en_US" << "-0" << "-0";
    QTest::newRow("short integer") << "en_US" << "42" << "42";
    QTest::newRow("decimal comma of the locale") << "de_DE" << "-2.50e+3" << "-2,50e+3";
    QTest::newRow("no group separators") << "de_DE" << "123456789" << "123456789";
    QTest::newRow("a string like a marked number stays a string")
        << "en_US" << "\"\\uFDD012\"" << QString(QChar(0xFDD0)) + "12";
    QTest::newRow("a string with the marker written") << "en_US" << "\"\uFDD0x\"" << QString(QChar(0xFDD0)) + "x";
}

void TestStructuredInput::jsonNumbersAsWritten()
{
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QFETCH(QString, cell);

    // A value of a document, nested or not, and of JSON lines.
    const LocaleGuard guard(locale);
    const QStringList texts{QStringLiteral("[{\"n\": %1}]").arg(value), QStringLiteral("{\"n\": [%1]}").arg(value),
                            QStringLiteral("{\"n\": %1}\n{\"n\": %1}").arg(value)};
    for (const QString &text : texts) {
        const Read read = readClipboard(text, FileTypeJson, layout(JsonArraysLong, false, false));
        QVERIFY2(!read.report.failed, qPrintable(text));
        QCOMPARE(read.dataset.header(), QStringList{"n"});
        QCOMPARE(read.dataset.cell(RowIndex(0), ColumnIndex(0)), cell);
    }
}

void TestStructuredInput::progressWithinTheRead()
{
    // Progress runs from the first record towards the last, within 0 to 1.
    for (const int fileType : {int(FileTypeJson), int(FileTypeXml)}) {
        QString text = fileType == FileTypeJson ? QStringLiteral("[") : QStringLiteral("<r>");
        for (int i = 0; i < 3000; ++i) {
            text += fileType == FileTypeJson ? QStringLiteral("{\"a\": %1},").arg(i)
                                             : QStringLiteral("<x><a>%1</a></x>").arg(i);
        }
        text += fileType == FileTypeJson ? QStringLiteral("{}]") : QStringLiteral("</r>");
        QList<double> fractions;
        Dataset dataset;
        ReadReport report(QString(), [&](qint64 done, qint64 total) { fractions.append(double(done) / total); });
        readTextByFileType(text, fileType, TextReadOptions(), dataset, report);
        QCOMPARE(dataset.rowCount(), 3000);
        QVERIFY(fractions.size() >= 3);
        QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
        QVERIFY(fractions.first() >= 0.0 && fractions.last() <= 1.0 && fractions.last() > 0.9);
    }
}

void TestStructuredInput::refusedInputs()
{
    // Nesting beyond what the parsers follow, and JSON beyond what its document
    // model takes, fail with a message and no table; nothing crashes.
    const QString deepJson = QString(5000, QLatin1Char('[')) + QString(5000, QLatin1Char(']'));
    Read read = readClipboard(deepJson, FileTypeJson);
    QVERIFY(read.report.failed);
    QCOMPARE(read.report.warnings, QStringList{"Error parsing JSON: too deeply nested document at offset 1025."});
    QCOMPARE(read.dataset.columnCount(), 0);

    read = readClipboard(QString(MaxJsonTextLength + 1, QLatin1Char(' ')), FileTypeJson);
    QVERIFY(read.report.failed);
    QCOMPARE(read.report.warnings, QStringList{"'Clipboard' is too big for Quarrow to read."});
}

QTEST_GUILESS_MAIN(TestStructuredInput)
#include "tst_structuredinput.moc"

/*
 * Writes tables chosen to upset each output format, checks the warnings, then reads the files back
 * with the program's own reader and with an independent parser run through Python. The data
 * functions supply tables and expected warnings, and roundTrip() carries out the cycle for most of
 * the tests. What the parser returns passes through oracleRows(), which flattens each format's
 * structure into rows comparable with expected(). initTestCase() has to run first, since it
 * decides whether the independent half can take place. All files go into one temporary directory
 * shared by the tests.
 */
#include "../core/datasetfixture.h"
#include "bytestable.h"
#include "oraclefixture.h"
#include "roundtripfixture.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace roundtrip;

namespace QTest {
// Rows that differ are shown with their cells, control characters escaped.
template<>
inline char *toString(const QStringList &row)
{
    QStringList cells;
    for (const QString &cell : row) {
        QString shown;
        for (const QChar c : cell) {
            if (c.unicode() < 0x20 || c.isSurrogate())
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                shown += c;
        }
        cells.append(QLatin1Char('"') + shown + QLatin1Char('"'));
    }
    // Qt Test releases the returned text with delete[], so it has to be a copy made by qstrdup,
    // not a pointer into the temporary byte array.
    return qstrdup((QLatin1Char('[') + cells.join(QLatin1String(", ")) + QLatin1Char(']')).toUtf8().constData());
}
}

namespace {
// Column names no format takes as they stand: empty parts, digits first, brackets,
// '!', letters newer than XML 1.0's classes, a lone surrogate, line breaks, NUL,
// the names that frame a vCard, a leading space, a colon, a reserved prefix.
Dataset hostileNames()
{
    const QStringList names{".NET",
                            "a..b",
                            "Q1.2024",
                            "2024",
                            "[x]",
                            "!a%",
                            "_id]",
                            "_",
                            QStringLiteral("a\u024Db"),
                            QStringLiteral("\u06FF"),
                            QStringLiteral("lone") + QChar(0xD800),
                            "cr\rname",
                            "crlf\r\nname",
                            QStringLiteral("nul") + QChar(0) + QStringLiteral("name"),
                            "END",
                            "BEGIN",
                            "VERSION",
                            " lead",
                            "a:b",
                            "a b",
                            "xmlData",
                            "ok"};
    QStringList first;
    QStringList second;
    // Each cell carries its column's number, v4 and w4 under "2024" for example, so a value lost
    // or moved to another column shows up in the comparison.
    for (int c = 0; c < names.size(); ++c) {
        first.append(QStringLiteral("v%1").arg(c + 1));
        second.append(QStringLiteral("w%1").arg(c + 1));
    }
    return tableOf({first, second}, names);
}

// Cells that break files: halves of surrogate pairs alone, CR, CR LF, LF, NUL and
// other control characters, a noncharacter, the lines that frame a vCard, the
// escape of XLSX text as text, markup; beside a row of mostly empty cells.
Dataset hostileCells()
{
    // The expected warnings count characters of this list. Cells 1, 2, 3 and 5 hold 1 + 1 + 2 + 1
    // = 5 lone halves; in cell 3 the low half comes before the high one, so the two do not form a
    // pair. Three cells hold line breaks: CR, CR LF and LF. A cell added or changed here may alter
    // the counts in hostileTables_data().
    const QStringList cells{QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high"),
                            QStringLiteral("low ") + QChar(0xDC00),
                            QString(QChar(0xDC00)) + QChar(0xD800),
                            "a\rb",
                            QStringLiteral("a\r\nb ") + QChar(0xDC00),
                            "a\nb",
                            QStringLiteral("nul") + QChar(0) + QStringLiteral("x"),
                            "END:VCARD",
                            "BEGIN:VCARD",
                            "_x000D_",
                            "tab\there",
                            " spaced ",
                            QStringLiteral("\u024D newer"),
                            QStringLiteral("emoji \U0001F600"),
                            "<&>\"'",
                            QStringLiteral("\u0001ctl"),
                            QString(QChar(0xFFFE))};
    QStringList names;
    QStringList sparse;
    for (int c = 0; c < cells.size(); ++c) {
        names.append(QStringLiteral("c%1").arg(c + 1));
        // One value in the second column, between empty ones, shows whether a cell keeps its place
        // when its neighbours are empty.
        sparse.append(c == 1 ? QStringLiteral("second") : QString());
    }
    return tableOf({cells, sparse}, names);
}

// Each row of an oracle's YAML as its "name=value" pairs, sorted: the parsed
// mapping comes back without its order.
Rows pairsByRow(const Rows &rows)
{
    Rows result;
    // Row 0 holds the names and gives no result row, so a table without records yields an empty
    // list. With names b, a and the row 1, 2 the result is "a=2", "b=1". A row shorter than the
    // header counts as having empty cells at its end.
    for (int r = 1; r < rows.size(); ++r) {
        QStringList pairs;
        for (int c = 0; c < rows.at(0).size(); ++c)
            pairs.append(rows.at(0).at(c) + QLatin1Char('=') + rows.at(r).value(c));
        std::sort(pairs.begin(), pairs.end());
        result.append(pairs);
    }
    return result;
}

// Gathers the values of one record depth first: the attributes of an element, then its own text or
// the values of its children. Names are dropped, so only values get compared.
void collectXmlValues(const QJsonObject &element, QStringList &values)
{
    const QJsonObject attributes = element.value("attributes").toObject();
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        values.append(it.value().toString());
    const QJsonArray children = element.value("children").toArray();
    // Text counts only in an element without children; what stands between child elements is
    // layout, not a cell. A childless element adds an entry even when its text is empty.
    if (children.isEmpty())
        values.append(element.value("text").toString());
    for (const QJsonValue &child : children)
        collectXmlValues(child.toObject(), values);
}

// Goes down through nested objects, as dotted column names are written as members within members,
// and appends the leaves. QJsonObject iterates in key order, so the order of the columns is not
// kept.
void collectJsonValues(const QJsonValue &value, QStringList &values)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            collectJsonValues(it.value(), values);
    } else {
        // Anything but an object ends up here, and toString() gives an empty string for whatever
        // is not a JSON string, null included.
        values.append(value.toString());
    }
}

// What the independent parser read, in the form expected() gives.
Rows oracleRows(Format format, const QJsonValue &parsed)
{
    Rows rows;
    switch (format) {
    case Json:
        for (const QJsonValue &row : parsed.toArray()) {
            QStringList values;
            collectJsonValues(row, values);
            rows.append(values);
        }
        return valuesByRow(rows, false);
    case Xml:
        // The root element's children are the records.
        for (const QJsonValue &record : parsed.toObject().value("children").toArray()) {
            QStringList values;
            collectXmlValues(record.toObject(), values);
            rows.append(values);
        }
        return valuesByRow(rows, true);
    case Yaml: {
        const QJsonArray mappings = parsed.toArray();
        // A table without records has no mapping to take names from. The empty result equals what
        // pairsByRow() makes of a lone header row.
        if (mappings.isEmpty())
            return {};
        QStringList names;
        for (const QJsonValue &mapping : mappings) {
            const QJsonObject object = mapping.toObject();
            QStringList row;
            // keys() is sorted, so cells line up by name from one mapping to the next. The names
            // kept at the end are those of the last mapping, which fits the earlier rows only as
            // long as all mappings have the same keys.
            names = object.keys();
            for (const QString &name : names)
                row.append(object.value(name).toString());
            rows.append(row);
        }
        // pairsByRow() expects the names in row 0.
        rows.prepend(names);
        return pairsByRow(rows);
    }
    // CSV and XLSX come here, both parsed as arrays of cells. XLS and vCard never do, since
    // roundTrip() returns before asking the oracle.
    default:
        for (const QJsonValue &row : parsed.toArray()) {
            QStringList cells;
            // Only XLSX cells are converted by asReadFromSheet(); CSV cells are compared as the
            // parser gave them.
            for (const QJsonValue &cell : row.toArray())
                cells.append(format == Xlsx ? asReadFromSheet(cell.toString()) : cell.toString());
            rows.append(cells);
        }
        return grid(rows);
    }
}
}
// addColumn() and QFETCH pass values through Qt's meta-type system, which has to know both types.
// The macro belongs at global scope, hence its place after the unnamed namespace closes.
Q_DECLARE_METATYPE(Dataset)
Q_DECLARE_METATYPE(roundtrip::Format)

class TestWritersRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileTables_data();
    void hostileTables();
    void foundByFuzzing_data();
    void foundByFuzzing();
    void tooLongForACell_data();
    void tooLongForACell();
    void jsonColumnNamesWithEmptyParts();

private:
    // Writes, checks the warnings, and reads back with the program's reader and
    // the independent one: the cells the format is to give back.
    void roundTrip(Format format, const Dataset &table, const Options &options, const QStringList &warnings,
                   bool onlyThese);

    QTemporaryDir m_dir;
    // Set once in initTestCase() and read in roundTrip().
    bool m_oracle = false;
};

void TestWritersRoundTrip::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProcess python;
    // Importing both modules is the whole test: Python exits with a code other than 0 if either is
    // absent. If Python cannot be started, waitForFinished() returns false. Neither case fails the
    // run; m_oracle just stays false.
    python.start(oraclePython(), {"-c", "import yaml, openpyxl"});
    m_oracle = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit
        && python.exitCode() == 0;
}

// QVERIFY, QCOMPARE and QSKIP return from this function only, not from the test that called it.
// The callers therefore make this call their last step; code put after it would run even when the
// round trip had failed.
void TestWritersRoundTrip::roundTrip(Format format, const Dataset &table, const Options &options,
                                     const QStringList &warnings, bool onlyThese)
{
    // The data tag and the format make the name, so each data row writes its own file. Tags such
    // as "csv, names" contain spaces, which become underscores.
    const QString path = m_dir.filePath(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), formatName(format))
                                            .replace(QLatin1Char(' '), QLatin1Char('_')));
    const Written written = write(format, table, path, options);
    QVERIFY2(written.ok, qPrintable(written.error));
    for (const QString &warning : warnings) {
        // A warning need only contain the expected text, so the lists can leave out the parts that
        // don't matter to the test.
        QVERIFY2(std::any_of(written.warnings.cbegin(), written.warnings.cend(),
                             [&](const QString &given) { return given.contains(warning); }),
                 qPrintable(QStringLiteral("'%1' not among: %2").arg(warning, written.warnings.join(" | "))));
    }
    // Together with the loop above this rules out extra warnings; with an empty list it demands
    // that there be none at all.
    if (onlyThese)
        QCOMPARE(written.warnings.size(), warnings.size());

    // Worked out from the table that was passed in, not from the file, so both readers are
    // measured against the same rows.
    const Rows wanted = expected(format, table);
    // YAML is not read back by the program here, so its content is checked by the independent
    // parser alone.
    if (format != Yaml) {
        Dataset read;
        QString error;
        // The namespace is spelled out because the local variable named read hides the function.
        QVERIFY2(roundtrip::read(format, path, &read, &error), qPrintable(error));
        QCOMPARE(comparable(format, read), wanted);
    }
    if (format == Vcard || format == Xls)
        return; // no independent reader at hand
    // Placed after the check with the program's own reader, so that half still counts on a machine
    // without the Python modules. For YAML only the write and its warnings have been checked by
    // then.
    if (!m_oracle)
        QSKIP("python3 with its yaml and openpyxl modules is needed to read the files independently");
    QJsonArray parsed;
    QString error;
    QVERIFY2(parseWithOracle({{formatName(format), path, QStringLiteral("UTF-8")}}, &parsed, &error),
             qPrintable(error));
    // The parser is given a single file, so its result is the first entry. For YAML both sides are
    // turned into sorted pairs, because the mapping does not keep the column order.
    QCOMPARE(oracleRows(format, parsed.at(0)), format == Yaml ? pairsByRow(wanted) : wanted);
}

void TestWritersRoundTrip::hostileTables_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<Dataset>("table");
    // Texts each found in a warning; with none, the write warns of nothing.
    QTest::addColumn<QStringList>("warnings");

    const QString encoding = QStringLiteral("cannot be written in encoding 'UTF-8'");
    const QString xlsxReplaced = QStringLiteral("character(s) that XML cannot hold were replaced with '\uFFFD'.");
    const Dataset names = hostileNames();
    const Dataset cells = hostileCells();
    // Only names, no records: shows what each format makes of a table whose header is all there
    // is.
    const Dataset noRows = tableOf({}, {"a", "b.c", "_id"});

    QTest::newRow("csv, names") << Csv << names << QStringList{"1 character(s) " + encoding};
    QTest::newRow("csv, cells") << Csv << cells << QStringList{"5 character(s) " + encoding};
    QTest::newRow("csv, no rows") << Csv << noRows << QStringList();
    // JSON and YAML are expected to take every name and cell, lone halves and control characters
    // included, without a warning.
    QTest::newRow("json, names") << Json << names << QStringList();
    QTest::newRow("json, cells") << Json << cells << QStringList();
    QTest::newRow("json, no rows") << Json << noRows << QStringList();
    // Names are judged part by part between the dots. In 'Q1.2024' the part 'Q1' stands, while
    // '2024' starts with a digit and gets an underscore in front, giving 'Q1._2024'. An empty part
    // becomes '_', so 'a..b' turns into 'a._.b'.
    QTest::newRow("xml, names")
        << Xml << names
        << QStringList{"Column name '.NET' invalid as an XML tag: empty name. Written as '_.NET'.",
                       "Column name 'a..b' invalid as an XML tag: empty name. Written as 'a._.b'.",
                       "Column name 'Q1.2024' invalid as an XML tag: doesn't start with a letter. Written as "
                       "'Q1._2024'.",
                       "Column name '[x]' invalid as an XML tag: doesn't start with a letter. Written as '_x_'.",
                       "Column name '!a%' invalid as an XML tag: invalid character '%'. Written as 'a_'.",
                       "Column name '_id]' invalid as an XML tag: invalid character ']'. Written as '_id_'.",
                       QStringLiteral("Column name 'a\u024Db' invalid as an XML tag: invalid character '\u024D'. "
                                      "Written as 'a_b'."),
                       "Column name 'cr\rname' invalid as an XML tag: invalid character '\r'. Written as 'cr_name'.",
                       "Column name 'a:b' invalid as an XML tag: invalid character ':'. Written as 'a_b'.",
                       "Column name 'xmlData' invalid as an XML tag: starts with 'xml'."};
    // The 5 lone halves plus NUL, U+0001 and U+FFFE make 8. CR, LF and tab are allowed in XML and
    // are not counted.
    QTest::newRow("xml, cells") << Xml << cells
                                << QStringList{"8 character(s) that XML cannot hold were replaced with '\uFFFD'."};
    QTest::newRow("xml, no rows") << Xml << noRows << QStringList();
    QTest::newRow("yaml, names") << Yaml << names << QStringList();
    QTest::newRow("yaml, cells") << Yaml << cells << QStringList();
    QTest::newRow("yaml, no rows") << Yaml << noRows << QStringList();
    // 'a:b' and 'a b' both come down to 'X-a-b' once the odd character is a hyphen, so a number
    // has to keep such columns apart, as in 'X-a-b-2'.
    QTest::newRow("vcard, names")
        << Vcard << names
        << QStringList{"Column name 'END' invalid as a vCard property name. Written as 'X-END'.",
                       "Column name 'BEGIN' invalid as a vCard property name. Written as 'X-BEGIN'.",
                       "Column name 'VERSION' invalid as a vCard property name. Written as 'X-VERSION'.",
                       "Column name ' lead' invalid as a vCard property name. Written as 'X--lead'.",
                       "Column name 'cr\rname' invalid as a vCard property name. Written as 'X-cr-name'.",
                       "Column name 'a:b' invalid as a vCard property name. Written as 'X-a-b-2'."};
    QTest::newRow("vcard, cells") << Vcard << cells
                                  << QStringList{"3 value(s) held line breaks", "5 character(s) " + encoding};
    // The name is reported even though there is no record to write it in.
    QTest::newRow("vcard, no rows") << Vcard << noRows
                                    << QStringList{"Column name '_id' invalid as a vCard property name. Written as "
                                                   "'X--id'."};
    // The XLSX counts match the lone halves alone, 1 in the names and 5 in the cells; the control
    // characters beside them are not part of the number.
    QTest::newRow("xlsx, names") << Xlsx << names << QStringList{"1 " + xlsxReplaced};
    QTest::newRow("xlsx, cells") << Xlsx << cells << QStringList{"5 " + xlsxReplaced};
    QTest::newRow("xlsx, no rows") << Xlsx << noRows << QStringList();
    QTest::newRow("xls, names") << Xls << names << QStringList();
    QTest::newRow("xls, cells") << Xls << cells << QStringList();
    QTest::newRow("xls, no rows") << Xls << noRows << QStringList();
}

void TestWritersRoundTrip::hostileTables()
{
    QFETCH(Format, format);
    QFETCH(Dataset, table);
    QFETCH(QStringList, warnings);
    // Names are said once each; the XML rows list only some of them.
    roundTrip(format, table, Options(), warnings, format != Xml && format != Vcard);
}

void TestWritersRoundTrip::foundByFuzzing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QStringList>("warnings");

    // The file name serves as the data tag too, so a failure names the input that caused it.
    const auto row = [](const char *file, Format format, const QStringList &warnings) {
        QTest::newRow(file) << QString::fromLatin1(file) << format << warnings;
    };
    row("writers-xml-no-rows-no-root", Xml, {});
    row("writers-xml-dotted-part-digit-invalid", Xml,
        {"Column name 'n3.50' invalid as an XML tag: doesn't start with a letter. Written as 'n3._50'."});
    row("writers-xml-empty-name-segment-invalid", Xml,
        {"Column name 'a.' invalid as an XML tag: empty name. Written as 'a._'."});
    row("writers-xml-attribute-name-unchecked", Xml,
        {"Column name '_id]' invalid as an XML tag: invalid character ']'. Written as '_id_'."});
    row("writers-xml-bang-name-unchecked", Xml,
        {"Column name '!a%' invalid as an XML tag: invalid character '%'. Written as 'a_'."});
    row("writers-xml-newer-letter-name-unreadable", Xml,
        {QStringLiteral("Column name 'a\u024D' invalid as an XML tag: invalid character '\u024D'. Written as "
                        "'a_'.")});
    row("writers-json-empty-name-segment-invalid", Json, {});
    row("writers-xlsx-lone-surrogate-unreadable", Xlsx,
        {QStringLiteral("1 character(s) that XML cannot hold were replaced with '\uFFFD'.")});
    row("writers-xlsx-lone-cr-becomes-lf", Xlsx, {});
    row("writers-vcard-end-column-splits-card", Vcard,
        {"Column name 'END' invalid as a vCard property name. Written as 'X-END'.",
         "Column name 'BEGIN' invalid as a vCard property name. Written as 'X-BEGIN'."});
    // Each character that does not fit becomes one hyphen: after 'a' come U+FFFD and a backspace,
    // after 'm' U+FFFD and U+0005, hence 'X-a--m--'.
    row("writers-vcard-line-break-beside-lone-surrogate", Vcard,
        {QStringLiteral("Column name 'a\uFFFD\bm\uFFFD\u0005' invalid as a vCard property name. Written as "
                        "'X-a--m--'."),
         "1 value(s) held line breaks", "1 character(s) cannot be written in encoding 'UTF-8'"});
    row("writers-vcard-name-leading-space-folds", Vcard,
        {"Column name ' name' invalid as a vCard property name. Written as 'X--name'.",
         "Column name ' tel' invalid as a vCard property name. Written as 'X--tel'."});
}

void TestWritersRoundTrip::foundByFuzzing()
{
    QFETCH(QString, file);
    QFETCH(Format, format);
    QFETCH(QStringList, warnings);

    const QString path = QFINDTESTDATA("data/writertables/" + file + ".bin");
    QFile input(path);
    QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(file));
    const BytesTable bytes = BytesTable::fromBytes(input.readAll());
    // The stored bytes hold an option besides the table. It has to be passed on, or the table
    // would be written under other settings than the input asks for.
    Options options;
    options.removeEmpty = bytes.removeEmpty;
    // Unlike in the tables above, the warnings are complete for every format here, so extra ones
    // fail the test.
    roundTrip(format, bytes.table, options, warnings, true);
}

void TestWritersRoundTrip::tooLongForACell_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("header");

    QTest::newRow("xlsx, cell") << Xlsx << false;
    QTest::newRow("xlsx, column name") << Xlsx << true;
    QTest::newRow("xls, cell") << Xls << false;
}

void TestWritersRoundTrip::tooLongForACell()
{
    QFETCH(Format, format);
    QFETCH(bool, header);

    // Excel holds 32,767 characters a cell: one more is refused, and nothing saved.
    const QString longest(32767, QLatin1Char('x'));
    const QString tooLong = longest + QLatin1Char('y');
    // In the second table the longest text allowed sits in the row above the one that is too long.
    // The error has to name the later row, which shows that the limit itself is accepted.
    const Dataset table = header ? tableOf({{"1", "2"}}, {"a", tooLong}) : tableOf({{"1", longest}, {"2", tooLong}},
                                                                                   {"a", "b"});
    const QString path = m_dir.filePath(QStringLiteral("long.") + formatName(format));
    const Written written = write(format, table, path, Options());
    QVERIFY(!written.ok);
    // Rows are counted from 1 with the header as the first: a long column name is in row 1, and
    // the second record is in row 3.
    QCOMPARE(written.error, QStringLiteral("Unable to save to '%1': A text of more than 32767 characters does "
                                           "not fit in a cell of an %2 workbook (row %3, column 2).")
                                .arg(path, format == Xls ? "XLS" : "XLSX")
                                .arg(header ? 1 : 3));
    // Both XLSX data rows use this same path, so a file left by either would be noticed.
    QVERIFY(!QFile::exists(path));

    // The longest text that fits reads back whole.
    const Dataset fits = tableOf({{"1", longest}}, {"a", "b"});
    roundTrip(format, fits, Options(), {}, true);
}

void TestWritersRoundTrip::jsonColumnNamesWithEmptyParts()
{
    // The writer nests each empty part as a member named "": read back, each name
    // is a column of its own again, none taking another's values.
    const Dataset table = tableOf({{"1", "2", "3", "4", "5"}, {"6", "", "8", "", "10"}},
                                  {"x", ".x", "a..b", "a.c", "e."});
    const QString path = m_dir.filePath(QStringLiteral("empty-parts.json"));
    const Written written = write(Json, table, path, Options());
    QVERIFY2(written.ok, qPrintable(written.error));
    Dataset read;
    QString error;
    QVERIFY2(roundtrip::read(Json, path, &read, &error), qPrintable(error));
    // Reading back may change the order of the columns, so both sides are compared as sorted
    // pairs. As the names are part of the pairs, 'x' taking the values of '.x', or 'a.c' those of
    // 'a..b', would show. The empty cells in the second record test the same with values absent.
    QCOMPARE(pairsByRow(rowsOf(read, true)), pairsByRow(rowsOf(table, true)));
}

QTEST_GUILESS_MAIN(TestWritersRoundTrip)
#include "tst_writersroundtrip.moc"

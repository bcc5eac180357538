/*
 * Checks the text conversions, list joining, line splitting, truncation and word counting, mostly
 * through tables of input and expected output. The conversions share one table: a row names its
 * function, and conversions() turns the name into a function pointer. Functions that change their
 * argument are wrapped by inPlace so that they fit the same signature. Joining and splitting are
 * also run as round trips, where the result must equal the starting list.
 */
#include "core/texthelpers.h"

#include <QTextStream>
#include <QtTest>

namespace {
using Conversion = QString (*)(const QString &);
using InPlace = void (*)(QString &);

// The text is taken by value, so the function changes this copy and the caller's constant input
// stays as it is.
QString inPlace(InPlace f, QString text)
{
    f(text);
    return text;
}

const QHash<QString, Conversion> &conversions()
{
    static const QHash<QString, Conversion> table{
        {"swap", swapCase},
        {"sentence", toSentenceCase},
        {"title", toTitleCase},
        {"camel", toCamelCase},
        {"upperCamel", toUpperCamelCase},
        {"hyphens", whitespaceToHyphens},
        {"underscores", whitespaceToUnderscores},
        {"escape", escapeXml},
        {"unescape", unescapeXml},
        {"encode", percentEncode},
        {"decode", percentDecode},
        {"spaces", [](const QString &t) { return inPlace(whitespaceToSpaces, t); }},
        {"otherSpaces", [](const QString &t) { return inPlace(otherWhitespaceToSpaces, t); }},
        {"mark", [](const QString &t) { return inPlace(markInvisibleCharacters, t); }},
    };
    return table;
}
}

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void conversionsTable_data();
    void conversionsTable();
    void legend();
    void lists();
    void unitSeparated_data();
    void unitSeparated();
    void splitLinesTable_data();
    void splitLinesTable();
    void readTextLinesFromStream();
    void truncate_data();
    void truncate();
    void words_data();
    void words();
};

void TestTextHelpers::conversionsTable_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("swap") << "swap" << "Hello, World 1" << "hELLO, wORLD 1";
    QTest::newRow("swap non-ASCII") << "swap" << QStringLiteral("\u00c9t\u00e9") << QStringLiteral("\u00e9T\u00c9");
    // Leading spaces stay, and only the first letter of the whole text is raised; the one after
    // the full stop is lowered like the rest.
    QTest::newRow("sentence") << "sentence" << "  hELLO wORLD. bYE" << "  Hello world. bye";
    QTest::newRow("sentence empty") << "sentence" << "" << "";
    QTest::newRow("title hyphen") << "title" << "hello-world" << "Hello-World";
    // The letter after an apostrophe keeps the case it had: T stays upper here, and n stays lower
    // in the next row.
    QTest::newRow("title apostrophe upper") << "title" << "DON'T" << "Don'T";
    QTest::newRow("title apostrophe lower") << "title" << "o'neil" << "O'neil";
    // A digit does not count as the start of the word, so the letter after it is raised.
    QTest::newRow("title digit") << "title" << "3rd place" << "3Rd Place";
    QTest::newRow("title non-ASCII") << "title" << QStringLiteral("\u00c9COLE") << QStringLiteral("\u00c9cole");
    QTest::newRow("title empty") << "title" << "" << "";
    // Outer spaces vanish without raising the first word, and the rest of each word is lowered, so
    // "WORDS" becomes "Words".
    QTest::newRow("camel") << "camel" << " two  spaced   WORDS " << "twoSpacedWords";
    QTest::newRow("upper camel") << "upperCamel" << "two  spaced   words" << "TwoSpacedWords";
    QTest::newRow("camel empty") << "camel" << "   " << "";
    // A run of mixed whitespace becomes one hyphen; the next row shows that runs at the ends are
    // replaced too, not trimmed.
    QTest::newRow("hyphens") << "hyphens" << "a \t b\nc" << "a-b-c";
    QTest::newRow("underscores") << "underscores" << " a  b " << "_a_b_";
    QTest::newRow("spaces") << "spaces" << "a\r\nb\tc\u00a0d" << "a b c d";
    QTest::newRow("spaces unchanged") << "spaces" << "a b" << "a b";
    // Tabs and line breaks stay here, while the no-break space and the em space become plain
    // spaces.
    QTest::newRow("other spaces") << "otherSpaces" << "a\r\n\tb\u00a0c\u2003d" << "a\r\n\tb c d";
    // The length is given because the text starts with a null character, which would otherwise end
    // it at once. Seven characters turn into symbols in the same order, and the x stays.
    QTest::newRow("mark") << "mark" << QString::fromUtf16(u"\0\t\n\r \u00a0\u2003x", 8)
                          << QStringLiteral("\u2205\u2192\u21b5\u2190\u00b7\u237d\u25a1x");
    // The ampersand of an entity already present is escaped again, so that unescaping once gives
    // back the same text.
    QTest::newRow("escape") << "escape" << "<a href=\"x\">'&lt;'</a>"
                            << "&lt;a href=&quot;x&quot;&gt;&apos;&amp;lt;&apos;&lt;/a&gt;";
    // One level is undone per call. Replacing the ampersand first and then looking for "&lt;"
    // would wrongly go on to "<".
    QTest::newRow("unescape once") << "unescape" << "&amp;lt;" << "&lt;";
    // The numeric reference at the end is left as it is; the five named entities are replaced.
    QTest::newRow("unescape all") << "unescape" << "&lt;&quot;&apos;&gt;&amp;&#65;" << "<\"'>&&#65;";
    // A space becomes %20 rather than a plus sign, and the accented letter is encoded as its two
    // UTF-8 bytes.
    QTest::newRow("encode") << "encode" << QStringLiteral("a b/\u00e9~-._") << "a%20b%2F%C3%A9~-._";
    QTest::newRow("decode") << "decode" << "a%20b%2F%C3%A9~" << QStringLiteral("a b/\u00e9~");
}

void TestTextHelpers::conversionsTable()
{
    QFETCH(QString, function);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // value() gives a null pointer for an unknown name, and calling that would crash, so a
    // mistyped row has to fail here.
    QVERIFY(conversions().contains(function));
    QCOMPARE(conversions().value(function)(input), expected);
}

void TestTextHelpers::legend()
{
    const QString legend = invisibleCharactersLegend();
    QVERIFY(legend.startsWith(QLatin1String("<html>Show invisible characters in the dataset as symbols:<table>")));
    QVERIFY(legend.contains(QStringLiteral("<tr><td>Null: </td><td>\u2205</td></tr>")));
    QVERIFY(legend.contains(QStringLiteral("<tr><td>Other non-printable: </td><td>\u2203<td></tr>")));
    // A percent sign would point to a place marker such as %1 left unfilled.
    QVERIFY(!legend.contains(QLatin1Char('%')));
}

void TestTextHelpers::lists()
{
    QCOMPARE(toLowerList({"AbC", "X"}), (QStringList{"abc", "x"}));
    const QStringList items{"a b", "", QStringLiteral("\u00e9^")};
    QCOMPARE(percentDecodeList(percentEncodeList(items)), items);
    // Place markers in the content must come through untouched, not be taken for places to fill
    // in.
    QCOMPARE(wrapInTag(QStringLiteral("b"), QStringLiteral("%1 & %2")), QStringLiteral("<b>%1 & %2</b>"));
}

void TestTextHelpers::unitSeparated_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    const QString us(QChar(0x1F));
    QTest::newRow("caret") << "a^b" << QStringList{"a", "b"};
    // Where a unit separator occurs it alone divides the text, and '^' is ordinary content;
    // without one, '^' divides.
    QTest::newRow("unit separator wins") << "a" + us + "b^c" << QStringList{"a", "b^c"};
    QTest::newRow("empty item") << "a^^b" << QStringList{"a", "", "b"};
    // An empty text is one empty item, not an empty list.
    QTest::newRow("empty text") << "" << QStringList{""};
}

void TestTextHelpers::unitSeparated()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);

    QCOMPARE(splitUnitSeparated(text), items);
    // What is written reads back, even items holding '^'.
    const QStringList written = QStringList{"x^y", ""} + items;
    // The list has at least three items, so the joined text holds a unit separator and the '^' in
    // "x^y" is not taken for a divider.
    QCOMPARE(splitUnitSeparated(joinUnitSeparated(written)), written);
}

void TestTextHelpers::splitLinesTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("nonEmptyLines");

    QTest::newRow("LF") << "a\nbc" << QStringList{"a", "bc"} << QStringList{"a", "bc"};
    QTest::newRow("CR LF and empty line") << "a\r\n\r\nb" << QStringList{"a", "", "b"} << QStringList{"a", "b"};
    // A break ends a line rather than starting another, so nothing follows the last one; by the
    // same rule two breaks alone make two empty lines.
    QTest::newRow("final break") << "x\n" << QStringList{"x"} << QStringList{"x"};
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"} << QStringList{"a", "b"};
    // Only CR followed by LF is a single break. In this order each counts, with an empty line
    // between them.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"} << QStringList{"a", "b"};
    QTest::newRow("breaks only") << "\n\n" << QStringList{"", ""} << QStringList();
    QTest::newRow("empty") << "" << QStringList() << QStringList();
}

void TestTextHelpers::splitLinesTable()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, nonEmptyLines);

    QCOMPARE(splitLines(text, false), lines);
    QCOMPARE(splitLines(text, true), nonEmptyLines);
}

void TestTextHelpers::readTextLinesFromStream()
{
    // Mixes the three kinds of break. After d, the first CR ends its line and the CR LF that
    // follows ends an empty one.
    QString text = QStringLiteral("a\r\nb\rc\n\nd\r\r\ne");
    {
        QTextStream stream(&text);
        QCOMPARE(readTextLines(stream, false, nullptr), (QStringList{"a", "b", "c", "", "d", "", "e"}));
    }
    {
        // A new stream starts at the beginning of the text again; the one above has been read to
        // its end.
        QTextStream stream(&text);
        int skipped = 0;
        QCOMPARE(readTextLines(stream, true, &skipped), (QStringList{"a", "b", "c", "d", "e"}));
        // The empty lines after c and after d.
        QCOMPARE(skipped, 2);
    }
}

void TestTextHelpers::truncate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("ellipsis");
    QTest::addColumn<QString>("expected");

    // The ellipsis counts towards the maximum: three letters and the ellipsis make 4.
    QTest::newRow("ellipsis") << "abcdef" << 4 << true << QStringLiteral("abc\u2026");
    QTest::newRow("cut") << "abcdef" << 4 << false << "abcd";
    // With room for one character, the letter is kept and the ellipsis dropped.
    QTest::newRow("one character") << "abcdef" << 1 << true << "a";
    QTest::newRow("fits") << "abc" << 3 << true << "abc";
    QTest::newRow("zero") << "abc" << 0 << true << "";
    // A negative maximum acts as 0.
    QTest::newRow("negative") << "abc" << -2 << false << "";
}

void TestTextHelpers::truncate()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(bool, ellipsis);
    QFETCH(QString, expected);

    QCOMPARE(truncateText(text, maxLength, ellipsis), expected);
}

void TestTextHelpers::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("spaces") << "   " << 0;
    QTest::newRow("sentence") << " Hello, brave new world! " << 4;
    // Apostrophes, hyphens and dots divide words, so this counts as "don" and "t"; runs of digits
    // count as words as well.
    QTest::newRow("apostrophe") << "don't" << 2;
    QTest::newRow("hyphen") << "e-mail" << 2;
    QTest::newRow("dot") << "a.b" << 2;
    QTest::newRow("digits") << "12 34" << 2;
}

void TestTextHelpers::words()
{
    QFETCH(QString, text);
    QFETCH(int, count);

    QCOMPARE(wordCount(text), count);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"

/*
 * Checks that a cell text behaves the same whether it is given as Latin-1 bytes or as UTF-16.
 * Narrow supplies the first form and a CellText made straight from a QString the second, and the
 * tests mix the two in comparing, hashing, searching and joining. QString's own results serve as
 * the measure for order and search. Characters beyond Latin-1, lone surrogates and empty texts are
 * tried separately.
 */
#include "core/celltext.h"

#include <QtTest>

namespace {
// The same characters as Latin-1 bytes: the form a table stores them in.
struct Narrow
{
    // toLatin1() loses characters beyond U+00FF, so only texts that fit may be passed in. text()
    // hands on a pointer into bytes, so the Narrow has to outlive the texts taken from it.
    explicit Narrow(const QString &text) : bytes(text.toLatin1()) {}
    CellText text() const { return CellText(QLatin1String(bytes.constData(), bytes.size())); }
    QByteArray bytes;
};
}

class TestCellText : public QObject
{
    Q_OBJECT

private slots:
    void sameTextEitherForm_data();
    void sameTextEitherForm();
    void compareAndSearch_data();
    void compareAndSearch();
    void differentTexts();
    void partsAndStrings();
    void emptyTextsOfEveryOrigin();
};

void TestCellText::sameTextEitherForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("Books Accessories");
    QTest::newRow("latin-1") << QStringLiteral("Sé Ab dóttir, 5 ÷ 2");
    QTest::newRow("long") << QString(300, QLatin1Char('x')) + QStringLiteral("é");
}

// A text reads, compares and hashes the same as Latin-1 bytes or as UTF-16, so that
// stored cells and strings given by callers meet in one hash table.
void TestCellText::sameTextEitherForm()
{
    QFETCH(QString, text);
    const Narrow narrow(text);
    const CellText wide(text);
    QVERIFY(narrow.text().isLatin1());
    QVERIFY(!wide.isLatin1());
    QVERIFY(wide.fitsLatin1());
    QCOMPARE(narrow.text().size(), text.size());
    QVERIFY(narrow.text() == wide);
    // Texts that compare equal must also hash alike under the same seed, or a lookup with one form
    // would miss an entry stored in the other.
    QCOMPARE(qHash(narrow.text(), 7), qHash(wide, 7));
    QCOMPARE(narrow.text().compare(wide), 0);
    QCOMPARE(narrow.text().toString(), text);
    QCOMPARE(wide.toString(), text);
    QCOMPARE(narrow.text().isEmpty(), text.isEmpty());
}

void TestCellText::compareAndSearch_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("caseSensitive");
    QTest::newRow("less") << "Apple" << "apple" << true;
    // Needs case folding outside ASCII, as É has to match é.
    QTest::newRow("equal without case") << "ÉCOLE" << "école" << false;
    QTest::newRow("prefix") << "abc" << "abcd" << true;
    // Digits are ordered as characters, so "10" comes before "9".
    QTest::newRow("digits") << "10" << "9" << true;
}

// Ordering and searching give what QString gives, whatever the forms.
void TestCellText::compareAndSearch()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, caseSensitive);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Only the sign of a comparison is defined, so both results are clamped to -1, 0 or 1 before
    // they are compared.
    const int expected = qBound(-1, QString::compare(a, b, cs), 1);
    const Narrow na(a);
    const Narrow nb(b);
    // Runs all four pairings of the two forms.
    for (const CellText x : {na.text(), CellText(a)}) {
        for (const CellText y : {nb.text(), CellText(b)}) {
            QCOMPARE(qBound(-1, x.compare(y, cs), 1), expected);
            QCOMPARE(x.indexOf(y, 0, cs), a.indexOf(b, 0, cs));
            // Searches the other way round: "abcd" contains "abc", while the search above for
            // "abcd" in "abc" gives -1.
            QCOMPARE(y.contains(x, cs), b.contains(a, cs));
        }
    }
}

void TestCellText::differentTexts()
{
    const QString beyondLatin1 = QStringLiteral("Vukić");
    QVERIFY(!CellText(beyondLatin1).fitsLatin1());
    QVERIFY(CellText(beyondLatin1) != CellText(QStringLiteral("Vukic")));
    const Narrow ascii(QStringLiteral("Vukic"));
    QVERIFY(CellText(beyondLatin1) != ascii.text());
    // A lone surrogate is kept as it is.
    const QString lone = QString(QChar(0xD800)) + QLatin1Char('x');
    QCOMPARE(CellText(lone).toString(), lone);
    // Fails if the surrogate was replaced by a question mark on the way.
    QVERIFY(CellText(lone) != CellText(QStringLiteral("?x")));
}

void TestCellText::partsAndStrings()
{
    const Narrow narrow(QStringLiteral("name=value"));
    const CellText text = narrow.text();
    // A length of -1 means up to the end of the text.
    QCOMPARE(text.mid(5, -1).toString(), QStringLiteral("value"));
    QCOMPARE(text.mid(0, 4).toString(), QStringLiteral("name"));
    QVERIFY(text.startsWith(CellText(QStringLiteral("NAME")), Qt::CaseInsensitive));
    QString joined = QStringLiteral(">");
    // Appends a Latin-1 text and then one beyond Latin-1 to the same string, which must keep what
    // it already held.
    text.appendTo(joined);
    CellText(QStringLiteral("ć")).appendTo(joined);
    QCOMPARE(joined, QStringLiteral(">name=valueć"));
    QCOMPARE(text.at(4), QLatin1Char('='));
}

// An empty text may point at no storage at all (a null string, a default view), at
// a table's bytes or at the end of another text: all are one text.
void TestCellText::emptyTextsOfEveryOrigin()
{
    const QString null;
    const QString empty = QLatin1String("");
    const QString ab = QStringLiteral("ab");
    const Narrow narrow(ab);
    // The part taken at position 2 of "ab" starts at its very end, so nothing is left of the one
    // character asked for.
    const CellText empties[] = {CellText(),
                                CellText(null),
                                CellText(empty),
                                CellText(QLatin1String()),
                                CellText(QLatin1String("")),
                                narrow.text().mid(2, 1),
                                CellText(ab).mid(0, 0)};
    const CellText other = narrow.text();
    for (const CellText a : empties) {
        QVERIFY(a.isEmpty());
        QVERIFY(a.toString().isEmpty());
        QVERIFY(a != other && other != a);
        QVERIFY(other.startsWith(a));
        // An empty text is found at the start of a text, as with QString.
        QCOMPARE(other.indexOf(a), 0);
        for (const CellText b : empties) {
            QVERIFY(a == b);
            QCOMPARE(a.compare(b), 0);
            QCOMPARE(qHash(a, 3), qHash(b, 3));
        }
    }
}

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_celltext.moc"

/*
 * Checks how texts, numbers, points, lists, colours and value elements are stored in a document's
 * XML and read back. The round-trip tests write through a Fixture's element, turn its document
 * into text, parse that text and read from the new element, so the values have passed through the
 * XML writer and parser. Stored forms are compared literally too, so a change of format fails even
 * when writer and reader still agree. A function ending in _data supplies the rows for the test of
 * the same name, which Qt Test runs once per row.
 */
#include "document/documentxml.h"

#include <QtTest>

namespace {
// Expected raw between the coordinates of a point and between integers, but as %1F inside encoded
// text and colours. The older forms use '^' in its place.
const QChar unitSeparator(0x1F);

// A fresh element of a document kept alive by the fixture.
class Fixture
{
public:
    Fixture() : document(newDomDocument("Quarrow"))
    {
        element = document.createElement("e");
        document.appendChild(element);
    }
    // The element after writing it out and parsing it again, as a reader sees it.
    QDomElement reparsed()
    {
        // The parsed document is a member so that the returned element still has its document
        // after this call; the next call replaces it. A failed parse gives a null element, which
        // has no attributes.
        parsed = QDomDocument();
        if (!parsed.setContent(document.toString(4)))
            return QDomElement();
        return parsed.documentElement();
    }

    QDomDocument document;
    QDomElement element;
    QDomDocument parsed;
};
} // namespace

class TestDocumentXml : public QObject
{
    Q_OBJECT

private slots:
    void newDocumentHasTypeAndNoDeclaration();
    void encodedTextRoundTrip_data();
    void encodedTextRoundTrip();
    void emptyTextsAreLeftOut();
    void listForms();
    void pointForms_data();
    void pointForms();
    void badPointsGiveTheDefault_data();
    void badPointsGiveTheDefault();
    void numbersAndDefaults();
    void colours();
    void childLookupStaysAmongDirectChildren();
    void valueElements();
};

void TestDocumentXml::newDocumentHasTypeAndNoDeclaration()
{
    QDomDocument document = newDomDocument("Quarrow");
    document.appendChild(document.createElement("root"));
    const QString text = document.toString(4);
    // Matched from the very first character, so an XML declaration ahead of the DOCTYPE would fail
    // here.
    QVERIFY2(text.startsWith("<!DOCTYPE Quarrow>\n<root/>"), qPrintable(text));
}

void TestDocumentXml::encodedTextRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("space and markup") << "a b&<c>\"'" << "a%20b%26%3Cc%3E%22%27";
    // Encoding works on the UTF-8 bytes: the euro sign is three bytes long and becomes %E2%82%AC.
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("K\u00f6ln \u20ac") << "K%C3%B6ln%20%E2%82%AC";
    QTest::newRow("unreserved stay") << "A-z_0.9~" << "A-z_0.9~";
    // Both separators, '^' and 0x1F, must be encoded inside a text, or they could be taken for the
    // end of a list item.
    QTest::newRow("line breaks and separators") << QString("1\n2^3") + unitSeparator << "1%0A2%5E3%1F";
}

void TestDocumentXml::encodedTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    Fixture f;
    setTextAttribute(f.element, "t", text, true, true);
    QCOMPARE(f.element.attribute("t"), stored);
    // The fallback differs from the text of each row, so an attribute that got lost cannot pass as
    // a match.
    QCOMPARE(decodedAttribute(f.reparsed(), "t", "default"), text);
}

void TestDocumentXml::emptyTextsAreLeftOut()
{
    Fixture f;
    setTextAttribute(f.element, "skipped", QString(), true, true);
    // With both flags off an empty text is still written, as an attribute without content.
    setTextAttribute(f.element, "kept", QString(), false, false);
    // A list whose single item is empty is treated like an empty list: nothing is written, and it
    // reads back with no items instead of one.
    setListAttribute(f.element, "oneEmptyItem", QStringList{QString()});
    setIntListAttribute(f.element, "noNumbers", {});
    setColorAttribute(f.element, "invalid", QColor());
    const QDomElement e = f.reparsed();
    QVERIFY(!e.hasAttribute("skipped"));
    // Also shows that the parsing worked: a null element would pass the checks for missing
    // attributes around this one.
    QVERIFY(e.hasAttribute("kept"));
    QVERIFY(!e.hasAttribute("oneEmptyItem"));
    QVERIFY(!e.hasAttribute("noNumbers"));
    QVERIFY(!e.hasAttribute("invalid"));
    QCOMPARE(decodedListAttribute(e, "oneEmptyItem"), QStringList());
    QCOMPARE(decodedAttribute(e, "skipped", "a%20b"), QStringLiteral("a b")); // defaults are decoded too
}

void TestDocumentXml::listForms()
{
    Fixture f;
    // The hard cases for splitting: an empty item in the middle, an item holding the separator and
    // one that is the old separator. They must come back as four items.
    const QStringList items{"a", "", QString("x") + unitSeparator + "y", "^"};
    setListAttribute(f.element, "list", items);
    setIntListAttribute(f.element, "ints", {10, -5, 20});
    // The older form is split at '^' and its items decoded: "a%20b^^c" gives "a b", an empty item
    // and "c".
    f.element.setAttribute("legacy", "a%20b^^c");
    // A part that is no number is dropped without spoiling the rest, so 1, x, -3 reads as 1, -3.
    f.element.setAttribute("mixed", QString("1") + unitSeparator + "x" + unitSeparator + "-3");
    const QDomElement e = f.reparsed();
    QCOMPARE(e.attribute("ints"), QString("10") + unitSeparator + "-5" + unitSeparator + "20");
    QCOMPARE(decodedListAttribute(e, "list"), items);
    QCOMPARE(intListAttribute(e, "ints"), (QList<int>{10, -5, 20}));
    QCOMPARE(decodedListAttribute(e, "legacy"), (QStringList{"a b", "", "c"}));
    QCOMPARE(intListAttribute(e, "mixed"), (QList<int>{1, -3}));
}

void TestDocumentXml::pointForms_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("legacy");
    QTest::addColumn<QPointF>("readBack");
    QTest::newRow("plain") << QPointF(12.25, -40) << QString("12.25") + unitSeparator + "-40" << "12.25^-40"
                           << QPointF(12.25, -40);
    // Six significant digits would turn 1500000.34 into 1.5e+06 and lose the position. Large
    // coordinates keep one decimal instead: 1500000.3 and -123456.8.
    QTest::newRow("far off: a tenth kept") << QPointF(1500000.34, -123456.78)
                                           << QString("1500000.3") + unitSeparator + "-123456.8"
                                           << "1500000.3^-123456.8" << QPointF(1500000.3, -123456.8);
    QTest::newRow("exponent read") << QPointF(0.0000125, 0) << QString("1.25e-05") + unitSeparator + "0"
                                   << "1.25e-05^0" << QPointF(0.0000125, 0);
    // Smaller values are rounded to six significant digits, so 1.23456789 comes back as 1.23457.
    // This is why the test compares with readBack and not with the point it wrote.
    QTest::newRow("six digits") << QPointF(1.23456789, 100.5) << QString("1.23457") + unitSeparator + "100.5"
                                << "1.23457^100.5" << QPointF(1.23457, 100.5);
}

void TestDocumentXml::pointForms()
{
    QFETCH(QPointF, point);
    QFETCH(QString, stored);
    QFETCH(QString, legacy);
    QFETCH(QPointF, readBack);
    Fixture f;
    setPointAttribute(f.element, "pos_v12", point);
    setLegacyPointAttribute(f.element, "pos", point);
    const QDomElement e = f.reparsed();
    QCOMPARE(e.attribute("pos_v12"), stored);
    QCOMPARE(e.attribute("pos"), legacy);
    // One reader handles both forms, whichever separator the attribute holds.
    QCOMPARE(pointAttribute(e, "pos_v12", QPointF()), readBack);
    QCOMPARE(pointAttribute(e, "pos", QPointF()), readBack);
}

void TestDocumentXml::badPointsGiveTheDefault_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("one number") << "5";
    QTest::newRow("three numbers") << "1^2^3";
    QTest::newRow("not a number") << "1^x";
    QTest::newRow("infinite") << "inf^2";
    QTest::newRow("empty") << "";
}

void TestDocumentXml::badPointsGiveTheDefault()
{
    QFETCH(QString, stored);
    Fixture f;
    f.element.setAttribute("p", stored);
    // The default is neither the origin nor made of numbers from the rows, so a partly read point
    // such as (1, 2) would show.
    QCOMPARE(pointAttribute(f.element, "p", QPointF(7, 8)), QPointF(7, 8));
    QCOMPARE(pointAttribute(f.element, "absent", QPointF(7, 8)), QPointF(7, 8));
}

void TestDocumentXml::numbersAndDefaults()
{
    Fixture f;
    setIntAttribute(f.element, "n", -12);
    f.element.setAttribute("word", "abc");
    f.element.setAttribute("empty", "");
    f.element.setAttribute("c", "%E2%82%ACx");
    // Decodes to a null character followed by x. A null first character counts as no character, so
    // the default is returned.
    f.element.setAttribute("nul", "%00x");
    const QDomElement e = f.reparsed();
    QCOMPARE(intAttribute(e, "n", 3), -12);
    QCOMPARE(intAttribute(e, "word", 3), 3);
    QCOMPARE(intAttribute(e, "absent", 3), 3);
    // A null element behaves like one that lacks the attribute.
    QCOMPARE(intAttribute(QDomElement(), "n", 4), 4);
    // A number other than zero reads as true, here -12.
    QVERIFY(boolAttribute(e, "n", false));
    QVERIFY(boolAttribute(e, "absent", true));
    // The value is decoded before its first character is taken: "%E2%82%ACx" gives the euro sign,
    // not '%'.
    QCOMPARE(charAttribute(e, "c", '*'), QChar(0x20AC));
    QCOMPARE(charAttribute(e, "empty", '*'), QChar('*'));
    QCOMPARE(charAttribute(e, "absent", '*'), QChar('*'));
    QCOMPARE(charAttribute(e, "nul", '*'), QChar('*'));
    QVERIFY(!hasAttributeText(e, "empty"));
    QVERIFY(hasAttributeText(e, "word"));
}

void TestDocumentXml::colours()
{
    Fixture f;
    setColorAttribute(f.element, "c", QColor(255, 128, 0, 10));
    f.element.setAttribute("short", "1%1F2");
    const QDomElement e = f.reparsed();
    // The alpha value 10 is not stored, so the colour reads back opaque.
    QCOMPARE(e.attribute("c"), QStringLiteral("255%1F128%1F0"));
    QCOMPARE(colorAttribute(e, "c", Qt::white), QColor(255, 128, 0));
    QCOMPARE(colorAttribute(e, "absent", Qt::white), QColor(Qt::white));
    // The default stands in for a missing attribute. One that is there but has two parts instead
    // of three gives an invalid colour, so callers have to check for that.
    QVERIFY(!colorAttribute(e, "short", Qt::white).isValid());
}

void TestDocumentXml::childLookupStaysAmongDirectChildren()
{
    QDomDocument document;
    // The notes element inside meta comes before the one directly below root, so a search through
    // all descendants would find the wrong one first. The comment and the loose text must be
    // skipped.
    QVERIFY(document.setContent(QStringLiteral("<root><!-- c --><meta><notes value='meta%20notes'/></meta>"
                                               "text<notes><note id='1'/><x><note id='2'/></x></notes></root>")));
    const QDomElement root = document.documentElement();
    const QDomElement meta = firstChildElementByTag(root, "meta");
    QCOMPARE(childValueText(meta, "notes", {}), QStringLiteral("meta notes"));
    const QDomElement notes = firstChildElementByTag(root, "notes");
    QCOMPARE(notes.parentNode().toElement().tagName(), QStringLiteral("root"));
    // Unlike firstChildElementByTag(), this search goes down through the levels: it finds note 1
    // directly below notes and note 2 inside x.
    QCOMPARE(elementsByTag(notes, "note").size(), 2);
    QVERIFY(firstChildElementByTag(root, "note").isNull());
    QVERIFY(firstChildElementByTag(QDomNode(), "meta").isNull());
    QVERIFY(elementsByTag(QDomElement(), "note").isEmpty());
}

void TestDocumentXml::valueElements()
{
    QDomDocument document = newDomDocument("Quarrow");
    QDomElement meta = document.createElement("meta");
    document.appendChild(meta);
    appendValueElement(document, meta, "locale", "en_GB");
    appendValueElement(document, meta, "notes", QString());
    appendIntValueElement(document, meta, "version", 72);
    QDomElement bad = document.createElement("bad");
    bad.setAttribute("value", "7x");
    meta.appendChild(bad);
    QCOMPARE(childValueText(meta, "locale", {}), QStringLiteral("en_GB"));
    // An empty value still appends the element, but without the value attribute, and reading it
    // then gives the caller's default.
    QVERIFY(!firstChildElementByTag(meta, "notes").hasAttribute("value"));
    QCOMPARE(childValueText(meta, "notes", "none"), QStringLiteral("none"));
    QCOMPARE(childValueInt(meta, "version", 1), 72);
    QCOMPARE(childValueInt(meta, "absent", 1), 1);
    // The default 1 is for a missing element. A value that is there but is no number, such as
    // "7x", gives 0, unlike intAttribute(), which returns its default for "abc".
    QCOMPARE(childValueInt(meta, "bad", 1), 0);
}

QTEST_GUILESS_MAIN(TestDocumentXml)
#include "tst_documentxml.moc"

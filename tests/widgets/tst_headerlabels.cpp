/*
 * Checks three label widgets by what they show: the text, style sheet, size hints and tool tips
 * they report, and single pixels of a grabbed picture where only the painting tells. Qt Test calls
 * the private slots one by one; a slot with a twin ending in _data runs once for each row the twin
 * adds, and QFETCH reads the row's values. Each test builds its own widgets; what outlives a test
 * is the capture of drawing warnings, installed once for the process.
 */
#include "widgets/collapsibleheaderlabel.h"
#include "widgets/headerlabel.h"
#include "widgets/labelwithellipsis.h"
#include "tests/support/drawwarnings.h"

#include <QSignalSpy>
#include <QHBoxLayout>
#include <QtTest>

namespace {

const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);

// grab() renders the widget whether or not it is on screen. x and y count pixels of the picture,
// which match the widget's own coordinates at a device pixel ratio of 1.
QColor pixelAt(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// Allows a difference of 3 in each channel, so 108 matches 105 to 111; alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

} // namespace

class TestHeaderLabels : public QObject
{
    Q_OBJECT

private slots:
    void headerTextAndStyle();
    void minimumWidthCapped();
    void borderWidthFollowsHeight_data();
    void borderWidthFollowsHeight();
    void collapsibleShowsAndHides();
    void arrowPointsAndContrasts_data();
    void arrowPointsAndContrasts();
    void ellipsisAndToolTip();
    void textSetBeforeShowingIsWhole();
    void squeezedBelowItsMarginsDrawsNothing_data();
    void squeezedBelowItsMarginsDrawsNothing();
};

void TestHeaderLabels::headerTextAndStyle()
{
    HeaderLabel label(QStringLiteral("Transform"), Blue, White, Red);
    // The label puts a space before the text it is given, and text() returns it with that space.
    QCOMPARE(label.text(), QStringLiteral(" Transform"));
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { background: #0000ff; color: #ffffff; font-weight: 500; }"));
    QCOMPARE(label.sizePolicy().horizontalStretch(), 1);
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);

    // New colours replace the whole sheet. The border colour is in neither sheet; it shows only in
    // the pixels, which borderWidthFollowsHeight reads.
    label.setColors(QColor(0x12, 0x34, 0x56), QColor(Qt::black), QColor());
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { background: #123456; color: #000000; font-weight: 500; }"));
}

void TestHeaderLabels::minimumWidthCapped()
{
    // 200 capitals are far wider than 250 pixels, so the hint stops at its cap; the height is
    // still QLabel's own, asked for by its qualified name to bypass the override.
    HeaderLabel longLabel(QString(200, QLatin1Char('W')), Blue, White, Red);
    QCOMPARE(longLabel.minimumSizeHint().width(), 250);
    QCOMPARE(longLabel.minimumSizeHint().height(), longLabel.QLabel::minimumSizeHint().height());
    HeaderLabel shortLabel(QStringLiteral("In"), Blue, White, Red);
    QVERIFY(shortLabel.minimumSizeHint().width() < 250);
}

void TestHeaderLabels::borderWidthFollowsHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("secondColumn");
    QTest::addColumn<QColor>("secondRow");
    // A 20-pixel header has a 5-pixel pen, reaching the second column; a 3-pixel
    // header a cosmetic pen of one pixel.
    QTest::newRow("20 high") << 20 << Red << Red << Red;
    // Half of 3 is 1, so both samples lie in row 1, at (1, 1) and (50, 1): just inside a border
    // that covers only row 0 and column 0.
    QTest::newRow("3 high") << 3 << Red << Blue << Blue;
    // An invalid colour stands for no border, which leaves the background at both samples.
    QTest::newRow("no border") << 20 << QColor() << Blue << Blue;
}

void TestHeaderLabels::borderWidthFollowsHeight()
{
    QFETCH(int, height);
    QFETCH(QColor, border);
    QFETCH(QColor, secondColumn);
    QFETCH(QColor, secondRow);
    HeaderLabel label(QString(), Blue, White, border);
    // resize() is held to the minimum size, so the limit is cleared for the 3-pixel row to get its
    // height.
    label.setMinimumSize(0, 0);
    label.resize(100, height);
    QCOMPARE(pixelAt(&label, 1, height / 2), secondColumn);
    QCOMPARE(pixelAt(&label, 50, 1), secondRow);
    if (border.isValid())
        QCOMPARE(pixelAt(&label, 50, 0), border);
}

void TestHeaderLabels::collapsibleShowsAndHides()
{
    QWidget section;
    // The header lives on the stack with section as its parent, so it must be declared after
    // section: it is then destroyed first and section does not try to delete it. The two widgets
    // made with new are left to section.
    CollapsibleHeaderLabel header(QStringLiteral("Columns"), Blue, White, Red, &section);
    auto *first = new QWidget(&section);
    auto *late = new QWidget(&section);
    header.addWidget(first);
    section.show();
    QSignalSpy opened(&header, &CollapsibleHeaderLabel::opened);
    QVERIFY(header.isOpen());

    QTest::mouseClick(&header, Qt::LeftButton);
    QVERIFY(!header.isOpen());
    // isHidden() tells the widget's own state, where isVisible() would also depend on its parents.
    QVERIFY(first->isHidden());
    QCOMPARE(opened.count(), 0);

    // Adding to a closed header does not hide the widget; it joins in from the next click on.
    header.addWidget(late);
    QVERIFY(!late->isHidden());

    // The right button toggles too. opened comes with opening only: the click that closed left the
    // count at 0, this one makes it 1.
    QTest::mouseClick(&header, Qt::RightButton);
    QVERIFY(header.isOpen());
    QVERIFY(!first->isHidden());
    QVERIFY(!late->isHidden());
    QCOMPARE(opened.count(), 1);
}

void TestHeaderLabels::arrowPointsAndContrasts_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("arrow");
    // The arrow is darker than a light background (108 on 240) and lighter than a dark one (154 on
    // 32).
    QTest::newRow("light background") << QColor(240, 240, 240) << QColor(108, 108, 108);
    QTest::newRow("dark background") << QColor(32, 32, 32) << QColor(154, 154, 154);
}

void TestHeaderLabels::arrowPointsAndContrasts()
{
    QFETCH(QColor, background);
    QFETCH(QColor, arrow);
    // Without text or border, only the arrow can change the sampled pixels.
    CollapsibleHeaderLabel header(QString(), background, White, QColor());
    header.setMinimumSize(0, 0);
    header.resize(120, 24);
    header.show();
    // Height 24: a 22-pixel arrow at (3, 1); a point on the left stroke of the
    // downward chevron, and one on the upper stroke of the rightward one.
    const QPoint down(11, 11);
    const QPoint right(13, 9);
    QVERIFY(near(pixelAt(&header, down.x(), down.y()), arrow));
    QVERIFY(near(pixelAt(&header, right.x(), right.y()), background));

    // The click closes the header and turns the arrow, so the two points swap roles; testing both
    // shows that the old arrow is gone as well as the new one drawn.
    QTest::mouseClick(&header, Qt::LeftButton);
    QVERIFY(near(pixelAt(&header, right.x(), right.y()), arrow));
    QVERIFY(near(pixelAt(&header, down.x(), down.y()), background));
}

void TestHeaderLabels::ellipsisAndToolTip()
{
    const QString text = QStringLiteral("Comma-separated values with a long name");
    LabelWithEllipsis label(text);
    label.setMinimumSize(0, 0);
    label.show();
    label.resize(label.fontMetrics().horizontalAdvance(text) + 20, 20);
    // QTRY_COMPARE keeps events running until the text matches, so the label need not adapt within
    // resize() itself.
    QTRY_COMPARE(label.text(), text);
    QCOMPARE(label.toolTip(), QString());

    label.resize(60, 20);
    QTRY_VERIFY(label.text().endsWith(QChar(0x2026)));
    // The ellipsis counts as a character, so a shorter text means that at least two of the
    // original 39 are gone.
    QVERIFY(label.text().size() < text.size());
    QCOMPARE(label.toolTip(), text);

    // The whole text comes back with the width, though text() held only the cut form in between.
    label.resize(label.fontMetrics().horizontalAdvance(text) + 20, 20);
    QTRY_COMPARE(label.text(), text);
    QCOMPARE(label.toolTip(), QString());

    // A tip of its own shows while the text is whole, and below the whole text
    // while it is cut.
    label.setOwnToolTip(QStringLiteral("What the text tells."));
    QCOMPARE(label.toolTip(), QStringLiteral("What the text tells."));
    label.resize(60, 20);
    QTRY_VERIFY(label.text().endsWith(QChar(0x2026)));
    QCOMPARE(label.toolTip(), text + QStringLiteral("\nWhat the text tells."));
}

// A label whose text is set before the layout gives it its room, in a row with room
// to spare, shows the text whole once shown.
void TestHeaderLabels::textSetBeforeShowingIsWhole()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *size = new QLabel(QStringLiteral("10 cols x 27 rows"), &row);
    // The neighbour takes all spare room, so the status label has to ask for enough width for its
    // text.
    size->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    layout->addWidget(size);
    auto *status = new LabelWithEllipsis(QString(), &row);
    layout->addWidget(status);
    row.resize(800, 30);
    for (const QString &text : {QStringLiteral("326 rows removed"), QStringLiteral("1,234,567 rows removed"),
                                QStringLiteral("No changes")}) {
        // Hidden first, so that each text is set while the row is off screen. The second text is
        // longer than the first, so a width kept from the round before would cut it.
        row.hide();
        status->setFullText(text);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTRY_COMPARE(status->text(), text);
        QCOMPARE(status->toolTip(), QString());
    }
}

void TestHeaderLabels::squeezedBelowItsMarginsDrawsNothing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("narrow") << QSize(5, 30);
    QTest::newRow("flat") << QSize(100, 5);
    QTest::newRow("tiny") << QSize(2, 2);
    // The edge case: going by the row's name, the margins use up all of it and leave a size of
    // zero, not a negative one.
    QTest::newRow("margins only") << QSize(6, 6);
}

// A pane squeezed to nothing leaves its header no room: it draws nothing, where its
// frame would be drawn with a negative size (a warning each time it paints).
void TestHeaderLabels::squeezedBelowItsMarginsDrawsNothing()
{
    QFETCH(QSize, size);
    // The comma expression makes install() the initialiser of a static, so it runs once although
    // this slot runs for four rows.
    static const bool installed = (DrawWarnings::install(), true);
    Q_UNUSED(installed)

    QWidget window;
    auto *label = new HeaderLabel(QStringLiteral("Sort"), Blue, White, Red, &window);
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    label->setGeometry(QRect(QPoint(0, 0), size));
    // The counter keeps running across rows, so only its change during the grab is compared;
    // grab() paints the window with its children.
    const int before = DrawWarnings::count();
    window.grab();
    QCOMPARE(DrawWarnings::count(), before);
    // With room again it shows as before.
    label->setGeometry(0, 0, 100, 30);
    // (150, 45) lies outside the label's 100 by 30 and shows the bare window; a different colour
    // at the label's centre proves that it paints again.
    QVERIFY(!near(pixelAt(label, 50, 15), pixelAt(&window, 150, 45)));
}

QTEST_MAIN(TestHeaderLabels)
#include "tst_headerlabels.moc"

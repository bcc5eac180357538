/*
 * Checks a combo box whose items each carry a colour and a painted swatch. The colour is stored as
 * item data, so choosing by colour and reading the current colour are lookups in that data. One
 * case sends wheel events to prove that scrolling over the box changes the choice only while it
 * has the focus.
 */
#include "widgets/colorcombobox.h"

#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtTest>

class TestColorComboBox : public QObject
{
    Q_OBJECT

private slots:
    void itemsAndSwatches();
    void setCurrentColor();
    void currentColorOfOtherData();
    void wheelOnlyWithFocus();
};

namespace {

// The first and third entries share a colour on purpose, to show which of them a lookup by colour
// finds.
QList<QPair<QColor, QString>> noteColors()
{
    return {{QColor(255, 255, 180), QStringLiteral("Yellow")},
            {QColor(180, 220, 255), QStringLiteral("Blue")},
            {QColor(255, 255, 180), QStringLiteral("Pale yellow")}};
}

} // namespace

void TestColorComboBox::itemsAndSwatches()
{
    ColorComboBox combo(nullptr, noteColors());
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(1), QStringLiteral("Blue"));
    QCOMPARE(combo.itemData(1, Qt::UserRole).value<QColor>(), QColor(180, 220, 255));
    const QImage swatch = combo.itemData(1, Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(swatch.size(), QSize(16, 16));
    // The swatch is 16 pixels square with a black border one pixel wide: 0 and 15 lie on the
    // border, 1 and 14 are the first and last pixels inside it.
    QCOMPARE(swatch.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(swatch.pixelColor(15, 8), QColor(Qt::black));
    QCOMPARE(swatch.pixelColor(1, 1), QColor(180, 220, 255));
    QCOMPARE(swatch.pixelColor(14, 14), QColor(180, 220, 255));
    // The first item is current without having been chosen.
    QCOMPARE(combo.currentColor(), QColor(255, 255, 180));
}

void TestColorComboBox::setCurrentColor()
{
    ColorComboBox combo(nullptr, noteColors());
    combo.setCurrentColor(QColor(180, 220, 255));
    QCOMPARE(combo.currentIndex(), 1);
    // The first of two items of the same colour.
    combo.setCurrentColor(QColor(255, 255, 180));
    QCOMPARE(combo.currentIndex(), 0);
    // A colour no item carries leaves the choice.
    combo.setCurrentIndex(1);
    // Index 1 is set beforehand because a wrong fall back to index 0 would otherwise go unseen.
    combo.setCurrentColor(QColor(1, 2, 3));
    QCOMPARE(combo.currentIndex(), 1);
}

void TestColorComboBox::currentColorOfOtherData()
{
    ColorComboBox combo(nullptr, noteColors());
    // Text data is read as a colour name: "#ff0000" gives pure red, while text that names no
    // colour gives an invalid colour, as an empty box does.
    combo.setItemData(0, QStringLiteral("#ff0000"), Qt::UserRole);
    QCOMPARE(combo.currentColor(), QColor(255, 0, 0));
    combo.setItemData(0, QStringLiteral("no colour"), Qt::UserRole);
    QVERIFY(!combo.currentColor().isValid());
    ColorComboBox empty(nullptr, {});
    QVERIFY(!empty.currentColor().isValid());
}

void TestColorComboBox::wheelOnlyWithFocus()
{
    QWidget pane;
    auto *layout = new QVBoxLayout(&pane);
    auto *other = new QLineEdit(&pane);
    auto *combo = new ColorComboBox(&pane, noteColors());
    layout->addWidget(other);
    layout->addWidget(combo);
    pane.show();
    // The focus takes effect only in a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    other->setFocus();
    // Strong focus leaves out the wheel; with Qt's wheel focus, scrolling over the box would
    // itself give it the focus.
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
    const QPoint centre = combo->rect().center();
    // A vertical angle of -120 is one notch down, which would move the choice to the next item.
    QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent straight to the box, so it arrives although the other field has the focus.
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->currentIndex(), 0);

    combo->setFocus();
    QWheelEvent focused(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &focused);
    // The same notch now moves the choice from 0 to 1.
    QCOMPARE(combo->currentIndex(), 1);
}

QTEST_MAIN(TestColorComboBox)
#include "tst_colorcombobox.moc"

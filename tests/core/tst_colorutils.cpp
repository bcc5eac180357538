#include "core/appearance.h"
#include "core/colorutils.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

class TestColorUtils : public QObject
{
    Q_OBJECT

private slots:
    void colorText_data();
    void colorText();
    void colorTextRoundTrip();
    void brightness_data();
    void brightness();
    void lighterColor_data();
    void lighterColor();
    void paletteColors();
    void darkThemeFollowsPalette();
};

void TestColorUtils::colorText_data()
{
    const QChar us(0x1F);
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("three parts") << QString("77" + QString(us) + "138" + us + "255") << QColor(77, 138, 255);
    QTest::newRow("two parts") << QString("10" + QString(us) + "20") << QColor();
    QTest::newRow("not a number") << QString("10" + QString(us) + "x" + us + "30") << QColor(10, 0, 30);
    QTest::newRow("empty parts skipped") << QString(QString(us) + "1" + us + us + "2" + us + "3") << QColor(1, 2, 3);
    QTest::newRow("extra parts ignored") << QString("1" + QString(us) + "2" + us + "3" + us + "4") << QColor(1, 2, 3);
    QTest::newRow("older separator") << "5^6^7" << QColor(5, 6, 7);
    QTest::newRow("out of range") << QString("300" + QString(us) + "0" + us + "0") << QColor();
    QTest::newRow("empty") << "" << QColor();
}

void TestColorUtils::colorText()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor color = colorFromString(text);
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(color, expected);
        QCOMPARE(color.alpha(), 255);
    }
}

void TestColorUtils::colorTextRoundTrip()
{
    const QChar us(0x1F);
    QCOMPARE(colorToString(QColor(0x4d, 0x8a, 0xff)), QString("77" + QString(us) + "138" + us + "255"));
    QCOMPARE(colorToString(QColor(1, 2, 3, 4)), QString("1" + QString(us) + "2" + us + "3")); // no alpha
    QCOMPARE(colorToString(QColor()), QString());
    for (const QColor &color : {QColor(Qt::black), QColor(Qt::white), QColor(18, 52, 86)})
        QCOMPARE(colorFromString(colorToString(color)), color);
}

void TestColorUtils::brightness_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QColor>("greyText");
    QTest::addColumn<QColor>("plainText");
    QTest::newRow("exactly 128") << QColor(128, 128, 128) << true << QColor(64, 64, 64) << QColor(Qt::black);
    QTest::newRow("just below") << QColor(127, 128, 128) << false << QColor(208, 208, 208) << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black) << false << QColor(208, 208, 208) << QColor(Qt::white);
    QTest::newRow("white") << QColor(Qt::white) << true << QColor(64, 64, 64) << QColor(Qt::black);
    QTest::newRow("pure green") << QColor(0, 255, 0) << true << QColor(64, 64, 64) << QColor(Qt::black);
}

void TestColorUtils::brightness()
{
    QFETCH(QColor, color);
    QFETCH(bool, light);
    QFETCH(QColor, greyText);
    QFETCH(QColor, plainText);
    QCOMPARE(isLightColor(color), light);
    QCOMPARE(contrastingTextColor(color, true), greyText);
    QCOMPARE(contrastingTextColor(color, false), plainText);
}

void TestColorUtils::lighterColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("black") << QColor(Qt::black) << QColor(30, 30, 30);
    QTest::newRow("mixed") << QColor(200, 100, 0) << QColor(217, 130, 30);
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("alpha kept") << QColor(0, 0, 0, 100) << QColor(30, 30, 30, 100);
}

void TestColorUtils::lighterColor()
{
    QFETCH(QColor, color);
    QFETCH(QColor, expected);
    QCOMPARE(::lighterColor(color), expected);
}

void TestColorUtils::paletteColors()
{
    QPalette palette;
    palette.setCurrentColorGroup(QPalette::Disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Disabled, QPalette::Mid, QColor(7, 8, 9));
    palette.setColor(QPalette::Disabled, QPalette::BrightText, QColor(10, 11, 12));
    QCOMPARE(textColor(palette), QColor(1, 2, 3));
    QCOMPARE(midColor(palette), QColor(7, 8, 9));
    QCOMPARE(brightTextColor(palette), QColor(10, 11, 12));
}

void TestColorUtils::darkThemeFollowsPalette()
{
    const QPalette original = QGuiApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(palette);
    QVERIFY(!windowsUsesDarkTheme());
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(palette);
    QVERIFY(windowsUsesDarkTheme());
    QGuiApplication::setPalette(original);
    QVERIFY(isWindows10Version1809OrLater());
}

QTEST_MAIN(TestColorUtils)
#include "tst_colorutils.moc"

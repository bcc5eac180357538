/*
 * Checks how a theme number and a colour role turn into a colour, and how a theme number turns
 * into a gradient level, for built-in themes, the custom theme and numbers outside the range.
 * Apart from withoutStore, the tests first create a TestSettings, which registers an empty store
 * on a temporary file; Colors then reads the scheme and custom values from that registered store.
 * Writes made through the store or through Colors must show in the next read. A subclass with
 * overridden accessors shows that the base class goes through them.
 */
#include "tests/settings/testsettings.h"

#include "settings/colors.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

namespace {
// A preview of a theme being edited: the current theme is redirected.
class PreviewColors : public Colors
{
public:
    explicit PreviewColors(int theme) : m_theme(theme) {}
    QColor color(int role) const override { return themeColor(m_theme, role); }
    // Gives the arrow role alone a valid colour that differs from its default, so seeing (1, 2, 3)
    // proves that the base class asked this override.
    QColor customColor(int role) const override { return role == ColorRoleArrow ? QColor(1, 2, 3) : QColor(); }
    int customGradientEffect() const override { return 4; }

private:
    int m_theme;
};
}

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void themeColor_data();
    void themeColor();
    void obsidianMatchesDark();
    void customThemeDefaults();
    void customColourStored();
    void currentTheme();
    void gradientEffect_data();
    void gradientEffect();
    void overridesTakePart();
    void withoutStore();
};

// An expected QColor() is invalid and means that the theme leaves the role unset. Roles 15 and -1
// must give the same result instead of failing.
void TestColors::themeColor_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("modern input box") << 1 << 3 << QColor(255, 224, 234);
    QTest::newRow("quartzite selection") << 8 << 0 << QColor(0xf6, 0xa1, 0x02);
    QTest::newRow("sapphire selection") << 10 << 0 << QColor(0xf6, 0xa1, 0x02);
    QTest::newRow("modern selection unset") << 1 << 0 << QColor();
    QTest::newRow("candy shadow unset") << 3 << 14 << QColor();
    QTest::newRow("blues shadow black") << 4 << 14 << QColor(Qt::black);
    QTest::newRow("unknown role") << 4 << 15 << QColor();
    QTest::newRow("negative role") << 4 << -1 << QColor();
    QTest::newRow("sapphire arrow") << 10 << 2 << QColor(0x8c, 0xa7, 0xbe);
    QTest::newRow("quartzite note text") << 8 << 13 << QColor(Qt::black);
    QTest::newRow("hotblack input border") << 6 << 4 << QColor(0xf4, 0x00, 0x2e);
}

void TestColors::themeColor()
{
    QFETCH(int, theme);
    QFETCH(int, role);
    QFETCH(QColor, expected);
    TestSettings test;
    const QColor color = Colors().themeColor(theme, role);
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(color, expected);
}

void TestColors::obsidianMatchesDark()
{
    TestSettings test;
    const Colors colors;
    for (int role = 0; role < ColorRoleCount; ++role)
        QCOMPARE(colors.themeColor(ColorThemeObsidian, role), colors.themeColor(ColorThemeDark, role));
}

void TestColors::customThemeDefaults()
{
    TestSettings test;
    const Colors colors;
    QCOMPARE(colors.customColor(ColorRoleTransformBox), QColor(0xd6, 0xea, 0xff));
    QVERIFY(!colors.customColor(ColorRoleSelection).isValid());
    // Custom and any theme outside the built-in ones take the custom colours.
    for (const int theme : {0, 11, -1})
        QCOMPARE(colors.themeColor(theme, ColorRoleInputBox), QColor(0xff, 0xe0, 0xea));
    {
        // A fresh store: the default is not cached yet.
        TestSettings darkTest;
        // Must be in force before the read below, because that read fixes the default for this
        // store.
        DarkSystem dark;
        QCOMPARE(Colors().customColor(ColorRoleTransformBox), QColor(0x33, 0x33, 0x36));
    }
}

void TestColors::customColourStored()
{
    TestSettings test;
    Colors colors;
    colors.setCustomColor(ColorRoleSelection, QColor(10, 20, 30));
    QCOMPARE(colors.customColor(ColorRoleSelection), QColor(10, 20, 30));
    // Reads past the cache to the raw text: red, green and blue as decimal numbers joined by the
    // character 0x1F.
    QCOMPARE(test.store()->QSettings::value("custom_color_selection").toString(),
             QString("10" + QString(QChar(0x1F)) + "20" + QChar(0x1F) + "30"));
    QCOMPARE(Settings::customColorKey(15), QStringLiteral("custom_color_"));
}

void TestColors::currentTheme()
{
    TestSettings test;
    Colors colors;
    QCOMPARE(colors.color(ColorRoleBackground), QColor(0xfb, 0xfb, 0xfb));
    test.store()->setColorScheme(ColorThemeTheBlues);
    QCOMPARE(colors.color(ColorRoleBackground), QColor(0x20, 0x36, 0x4e));
    test.store()->setColorScheme(ColorThemeCustom);
    colors.setCustomColor(ColorRoleBackground, QColor(5, 5, 5));
    QCOMPARE(colors.color(ColorRoleBackground), QColor(5, 5, 5));
}

void TestColors::gradientEffect_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("level");
    for (int theme = 1; theme <= 7; ++theme)
        QTest::addRow("theme %d", theme) << theme << 0;
    QTest::newRow("quartzite") << 8 << 5;
    QTest::newRow("obsidian") << 9 << 9;
    QTest::newRow("sapphire") << 10 << 6;
    QTest::newRow("custom") << 0 << 3;
    QTest::newRow("unknown") << 11 << 3;
}

void TestColors::gradientEffect()
{
    QFETCH(int, theme);
    QFETCH(int, level);
    TestSettings test;
    Colors colors;
    // Level 3 differs from the built-in levels 0, 5, 6 and 9, so a 3 can only come from the custom
    // setting.
    colors.setCustomGradientEffect(3);
    QCOMPARE(colors.themeGradientEffect(theme), level);
    test.store()->setColorScheme(theme);
    // For 11 the two lookups part: themeGradientEffect(11) takes the custom level 3, while
    // gradientEffect() sees the scheme as 1, whose level is 0.
    QCOMPARE(colors.gradientEffect(), theme == 11 ? 0 : level); // 11 reads back as Modern
    QCOMPARE(maxGradientEffect(), 10);
}

void TestColors::overridesTakePart()
{
    TestSettings test;
    const PreviewColors preview(ColorThemeCustom);
    QCOMPARE(preview.color(ColorRoleArrow), QColor(1, 2, 3));
    QCOMPARE(preview.themeColor(-5, ColorRoleArrow), QColor(1, 2, 3));
    QCOMPARE(preview.themeGradientEffect(ColorThemeCustom), 4);
    // gradientEffect() is not overridden and still follows the stored scheme, so that must be
    // custom before the override's 4 can appear.
    test.store()->setColorScheme(ColorThemeCustom);
    QCOMPARE(preview.gradientEffect(), 4);
}

// Before the application registers its store the defaults apply.
void TestColors::withoutStore()
{
    // Holds only if no TestSettings is alive, as its destructor puts back the store registered
    // before it.
    QCOMPARE(settings(), nullptr);
    Colors colors;
    QCOMPARE(colors.color(ColorRoleBackground), QColor(0xfb, 0xfb, 0xfb));
    QCOMPARE(colors.themeColor(ColorThemeCustom, ColorRoleArrow), QColor(0x5a, 0x5a, 0x5a));
    QCOMPARE(colors.gradientEffect(), 0);
    // With no store to write to, the setters must do nothing: the level 5 set here reads back as
    // 0.
    colors.setCustomColor(ColorRoleArrow, QColor(1, 1, 1));
    colors.setCustomGradientEffect(5);
    QCOMPARE(colors.customGradientEffect(), 0);
}

QTEST_MAIN(TestColors)
#include "tst_colors.moc"

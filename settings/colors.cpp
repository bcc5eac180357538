#include "settings/colors.h"

#include "core/appearance.h"
#include "core/colorutils.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QColor>

namespace {
constexpr int Unset = -1;

// RGB of each role (rows) in the themes Modern to Sapphire (columns).
constexpr int ThemeTable[ColorRoleCount][ColorThemeCount - 1] = {
    // selection
    {Unset, Unset, Unset, Unset, Unset, Unset, Unset, 0xf6a102, Unset, 0xf6a102},
    // background
    {0xfbfbfb, 0xffffff, 0xf1f7fc, 0x20364e, 0x2c2c2c, 0x171819, 0x1d1e1e, 0x414241, 0x1d1e1e, 0x203658},
    // arrow
    {0x5a5a5a, 0x141414, 0x888888, 0x5c768d, 0xd4d4d4, 0xc0c0c0, 0x7f7f7f, 0xdddddd, 0x7f7f7f, 0x8ca7be},
    // input_box
    {0xffe0ea, 0xffe0ea, 0xf8d4f8, 0x354a67, 0xab358d, 0x171819, 0x333336, 0x7a3a7a, 0x333336, 0x354a7d},
    // input_border
    {0xc0c0c0, 0x808080, 0xff00ff, 0xaa007f, 0xab358d, 0xf4002e, 0xaa007f, 0x7a3a7a, 0xaa007f, 0xaa007f},
    // input_text
    {0x3c3c3c, 0x323232, 0x3c3c3c, 0xd2d2d2, 0xdcdcdc, 0xdcdcdc, 0xd2d2d2, 0xffffff, 0xd2d2d2, 0xd2d2d2},
    // transform_box
    {0xd6eaff, 0xd6eaff, 0xd8efff, 0x354a67, 0x0076bf, 0x171819, 0x333336, 0x315fa9, 0x333336, 0x354a7d},
    // transform_border
    {0xc0c0c0, 0x808080, 0x00aaff, 0x55aaff, 0x0076bf, 0x006cff, 0x55aaff, 0x315fa9, 0x55aaff, 0x55aaff},
    // transform_text
    {0x3c3c3c, 0x323232, 0x3c3c3c, 0xd2d2d2, 0xdcdcdc, 0xdcdcdc, 0xd2d2d2, 0xffffff, 0xd2d2d2, 0xd2d2d2},
    // output_box
    {0xd6ffea, 0xd6ffea, 0xcaf0ec, 0x354a67, 0x058c71, 0x171819, 0x333336, 0x10621b, 0x333336, 0x354a7d},
    // output_border
    {0xc0c0c0, 0x808080, 0x00d200, 0x00aa00, 0x058c71, 0x08a146, 0x00aa00, 0x10621b, 0x00aa00, 0x00aa00},
    // output_text
    {0x3c3c3c, 0x323232, 0x3c3c3c, 0xd2d2d2, 0xdcdcdc, 0xdcdcdc, 0xd2d2d2, 0xffffff, 0xd2d2d2, 0xd2d2d2},
    // note_border
    {0xc0c0c0, 0x808080, 0xc0c0c0, 0x20364e, 0x2c2c2c, 0x171819, 0x1d1e1e, 0x414241, 0x1d1e1e, 0x203658},
    // note_text
    {0x3c3c3c, 0x323232, 0x3c3c3c, 0x20364e, 0x323232, 0x171819, 0x1d1e1e, 0x000000, 0x1d1e1e, 0x203658},
    // shadow
    {0xa0a0a0, 0x3f3f3f, Unset, 0x000000, Unset, Unset, 0x000000, 0x000000, 0x000000, 0x000000},
};


int currentTheme()
{
    const Settings *store = settings();
    return store ? store->colorScheme() : defaultColorTheme(windowsUsesDarkTheme());
}
}

int maxGradientEffect()
{
    return 10;
}

Colors::~Colors() = default;

QColor Colors::themeColor(int theme, int role) const
{
    if (uint(theme - 1) >= uint(ColorThemeCount - 1))
        return customColor(role);
    if (uint(role) >= uint(ColorRoleCount))
        return QColor();
    const int rgb = ThemeTable[role][theme - 1];
    return rgb == Unset ? QColor() : QColor(QRgb(0xff000000u | uint(rgb)));
}

QColor Colors::color(int role) const
{
    return themeColor(currentTheme(), role);
}

QColor Colors::customColor(int role) const
{
    const QString defaultText = colorToString(themeColor(defaultColorTheme(windowsUsesDarkTheme()), role));
    const Settings *store = settings();
    return store ? store->customColor(role, defaultText) : colorFromString(defaultText);
}

void Colors::setCustomColor(int role, const QColor &color)
{
    if (Settings *store = settings())
        store->setCustomColor(role, color);
}

int Colors::themeGradientEffect(int theme) const
{
    switch (theme) {
    case ColorThemeModern:
    case ColorThemeOriginal:
    case ColorThemeCandy:
    case ColorThemeTheBlues:
    case ColorThemeVivid:
    case ColorThemeHotblack:
    case ColorThemeDark:
        return 0;
    case ColorThemeQuartzite:
        return 5;
    case ColorThemeObsidian:
        return 9;
    case ColorThemeSapphire:
        return 6;
    default:
        return customGradientEffect();
    }
}

int Colors::gradientEffect() const
{
    return themeGradientEffect(currentTheme());
}

int Colors::customGradientEffect() const
{
    const Settings *store = settings();
    return store ? store->customGradientEffect() : 0;
}

void Colors::setCustomGradientEffect(int level)
{
    if (Settings *store = settings())
        store->setCustomGradientEffect(level);
}

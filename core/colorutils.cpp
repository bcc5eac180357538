/*
 * Converts colours to and from preference text, and derives readable or lighter colours from a
 * given one. Brightness is a weighted sum in whole numbers, and the choice of a text colour rests
 * on the same threshold as isLightColor().
 */
#include "core/colorutils.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {
constexpr QChar UnitSeparator(0x1F);

// The weights add up to 1000, so the result runs from 0 to 255000 and needs no floating point.
// Pure green gives 149685, which is light; pure red gives 76245, which is dark.
int perceivedBrightness1000(const QColor &color)
{
    return 299 * color.red() + 587 * color.green() + 114 * color.blue();
}
}

QString colorToString(const QColor &color)
{
    if (!color.isValid())
        return QString();
    return QString::number(color.red()) + UnitSeparator + QString::number(color.green())
        + UnitSeparator + QString::number(color.blue());
}

QColor colorFromString(const QString &text)
{
    const QChar separator = text.contains(UnitSeparator) ? UnitSeparator : QLatin1Char('^');
    // Empty parts are dropped before counting, and parts after the third are ignored.
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return QColor();
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        rgb[i] = parts.at(i).toInt(nullptr, 10);
        if (rgb[i] < 0 || rgb[i] > 255)
            return QColor();
    }
    return QColor(rgb[0], rgb[1], rgb[2], 255);
}

bool isLightColor(const QColor &color)
{
    return perceivedBrightness1000(color) >= 128000;
}

QColor contrastingTextColor(const QColor &background, bool grey)
{
    if (!isLightColor(background))
        return grey ? QColor(208, 208, 208) : QColor(Qt::white);
    return grey ? QColor(64, 64, 64) : QColor(Qt::black);
}

QColor lighterColor(const QColor &color)
{
    // The smaller step wins: 100 becomes 130 rather than 147, and 200 becomes 217 rather than 230.
    // The first term never exceeds 255, so the result stays in range.
    const auto lighter = [](int c) { return std::min(255 - int((255 - c) * 0.7), c + 30); };
    return QColor(lighter(color.red()), lighter(color.green()), lighter(color.blue()), color.alpha());
}

QColor brightTextColor(const QPalette &palette)
{
    return palette.brush(QPalette::Current, QPalette::BrightText).color();
}

QColor midColor(const QPalette &palette)
{
    return palette.brush(QPalette::Current, QPalette::Mid).color();
}

QColor textColor(const QPalette &palette)
{
    return palette.brush(QPalette::Current, QPalette::Text).color();
}

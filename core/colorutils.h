#pragma once

class QColor;
class QPalette;
class QString;

// Colour text as the preferences hold it: red, green and blue in decimal, separated
// by U+001F, no alpha. An invalid colour gives the empty text.
QString colorToString(const QColor &color);
// The colour of such a text; an invalid colour for fewer than three parts or a
// component outside 0 to 255. A part that is not a number reads as 0; a text
// without U+001F is split at '^', the older separator.
QColor colorFromString(const QString &text);

// Perceived brightness of at least 128.
bool isLightColor(const QColor &color);
// Dark grey or black on a light background, light grey or white on a dark one.
QColor contrastingTextColor(const QColor &background, bool grey);
// Each component moved 30% of the way to white, by at most 30.
QColor lighterColor(const QColor &color);

// Colours of the current colour group of a palette.
QColor brightTextColor(const QPalette &palette);
QColor midColor(const QPalette &palette);
QColor textColor(const QPalette &palette);

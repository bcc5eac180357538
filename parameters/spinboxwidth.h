#pragma once

#include <QSize>

class QFontMetrics;
class QString;

// A spin box sizes itself to the longest number of its range, so an option taking
// any int or a real up to 10^15 would push the pane wide. This takes a spin box's
// size hint and narrows its text part to at most MaxSpinBoxDigits digits (the
// special-value text still fits); longer numbers scroll inside the field.
constexpr int MaxSpinBoxDigits = 12;

QSize narrowedSpinBoxHint(const QSize &hint, const QFontMetrics &metrics, const QString &minimumText,
                          const QString &maximumText, const QString &fixedContent, const QString &specialValueText);

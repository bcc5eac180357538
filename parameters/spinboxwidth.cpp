/*
 * Narrows a spin box's size hint by how much its widest range text exceeds a text of
 * MaxSpinBoxDigits nines.
 */
#include "parameters/spinboxwidth.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace {

// The widths the spin box itself measures its text by.
int rangeTextWidth(const QFontMetrics &metrics, const QString &text, const QString &fixedContent)
{
    return metrics.horizontalAdvance(text.left(18) + fixedContent);
}

} // namespace

QSize narrowedSpinBoxHint(const QSize &hint, const QFontMetrics &metrics, const QString &minimumText,
                          const QString &maximumText, const QString &fixedContent, const QString &specialValueText)
{
    const int special = metrics.horizontalAdvance(specialValueText);
    const int measured = std::max({rangeTextWidth(metrics, minimumText, fixedContent),
                                   rangeTextWidth(metrics, maximumText, fixedContent), special});
    // The special text counts on both sides, so the narrowing leaves room for it.
    const int wanted = std::max(rangeTextWidth(metrics, QString(MaxSpinBoxDigits, QLatin1Char('9')), fixedContent),
                                special);
    if (measured <= wanted)
        return hint;
    // Only the text part shrinks: hint width 200, measured 140 and wanted 100 give 160, which
    // keeps the room around the text.
    return QSize(hint.width() - (measured - wanted), hint.height());
}

/*
 * Derives the text colour from the enabled and checked state whenever it paints, so updateStyle
 * needs only to request a repaint for warningColor to be read again.
 */
#include "widgets/highlightuncheckedcheckbox.h"

#include "widgets/warningframe.h"

#include <QColor>

HighlightUncheckedCheckBox::HighlightUncheckedCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

void HighlightUncheckedCheckBox::updateStyle()
{
    update();
}

void HighlightUncheckedCheckBox::paintEvent(QPaintEvent *event)
{
    const QString wanted = isEnabled() && !isChecked()
                               ? QStringLiteral("QCheckBox{ color: %1; }").arg(warningColor().name())
                               : QString();
    // Setting a style sheet schedules another paint; without this comparison each paint would
    // cause the next.
    if (styleSheet() != wanted)
        setStyleSheet(wanted);
    QCheckBox::paintEvent(event);
}

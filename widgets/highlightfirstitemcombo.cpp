/*
 * Chooses the text colour at paint time instead of following index changes: paintEvent works out
 * whether the warning applies, applyComboHighlight turns that into a style sheet, and QComboBox
 * then paints. The two free functions keep no state and also serve HighlightNotLastItemCombo.
 */
#include "widgets/highlightfirstitemcombo.h"

#include "core/ui/mousewheeleventfilter.h"
#include "widgets/warningframe.h"

#include <QAbstractItemView>
#include <QColor>

HighlightFirstItemCombo::HighlightFirstItemCombo(QWidget *parent) : QComboBox(parent)
{
    installWheelFilter(this);
}

void HighlightFirstItemCombo::setHighlightFirstItem(bool on)
{
    if (m_highlightFirstItem == on)
        return;
    m_highlightFirstItem = on;
    // Switched off while highlighted, the warning colour must not stay behind.
    if (!on)
        applyComboHighlight(this, false);
    update();
}

void HighlightFirstItemCombo::paintEvent(QPaintEvent *event)
{
    // An empty combo, or one with no current item, has index -1 and so keeps its normal colours.
    if (m_highlightFirstItem)
        applyComboHighlight(this, isEnabled() && currentIndex() == 0 && isComboListClosed(this));
    QComboBox::paintEvent(event);
}

void applyComboHighlight(QComboBox *combo, bool highlighted)
{
    // The sheet is replaced as a whole, so a combo passed here cannot keep another style sheet of
    // its own.
    const QString wanted = highlighted ? QStringLiteral("QComboBox{ color: %1; }").arg(warningColor().name())
                                       : QString();
    if (combo->styleSheet() != wanted)
        combo->setStyleSheet(wanted);
}

bool isComboListClosed(const QComboBox *combo)
{
    const QAbstractItemView *list = combo->view();
    return list && !list->isVisible();
}

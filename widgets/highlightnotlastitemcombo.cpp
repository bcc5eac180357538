/*
 * Picks the colour at each paint through applyComboHighlight; an empty combo has index -1, which
 * equals count() - 1, and so stays plain.
 */
#include "widgets/highlightnotlastitemcombo.h"

#include "widgets/highlightfirstitemcombo.h"

HighlightNotLastItemCombo::HighlightNotLastItemCombo(QWidget *parent) : QComboBox(parent) {}

void HighlightNotLastItemCombo::paintEvent(QPaintEvent *event)
{
    applyComboHighlight(this, isEnabled() && currentIndex() != count() - 1 && isComboListClosed(this));
    QComboBox::paintEvent(event);
}

/*
 * Chooses the combo box's text colour at paint time from its enabled state, index and popup.
 */
#include "panes/writemodecombobox.h"

#include "core/options.h"
#include "widgets/warningframe.h"

#include <QAbstractItemView>

WriteModeComboBox::WriteModeComboBox(QWidget *parent) : QComboBox(parent) {}

void WriteModeComboBox::paintEvent(QPaintEvent *event)
{
    QString wanted;
    // The index is compared with a mode constant, so items must stand in mode order.
    if (isEnabled() && currentIndex() == WriteModeDisabled && !view()->isVisible())
        wanted = QStringLiteral("QComboBox{ color: %1; }").arg(warningColor().name());
    // Only a change restyles, so that repainting does not loop.
    if (styleSheet() != wanted)
        setStyleSheet(wanted);
    QComboBox::paintEvent(event);
}

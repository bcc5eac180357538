/*
 * Turns updates off only if they were on and remembers that, so nested guards leave re-enabling to
 * the outermost.
 */
#include "core/ui/updateblocker.h"

#include <QWidget>

UpdateBlocker::UpdateBlocker(QWidget *widget) : m_widget(widget)
{
    if (m_widget && m_widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
        m_suspended = true;
    }
}

UpdateBlocker::~UpdateBlocker()
{
    if (m_widget && m_suspended)
        m_widget->setUpdatesEnabled(true);
}

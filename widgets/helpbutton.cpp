/*
 * Routes its own click to a slot that hands the stored topic and the button to showHelpTopic; with
 * an empty topic a click does nothing.
 */
#include "widgets/helpbutton.h"

#include "core/ui/helptopic.h"

HelpButton::HelpButton(QWidget *parent, const QString &helpTopic) : QToolButton(parent), m_helpTopic(helpTopic)
{
    setStyleSheet(QStringLiteral("QToolButton { border: 0px;}"));
    // Tab reaches the button, but clicking it does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &HelpButton::onClicked);
}

void HelpButton::onClicked()
{
    if (!m_helpTopic.isEmpty())
        showHelpTopic(m_helpTopic, this);
}

/*
 * Joins a main button and a help button into one widget and passes the main button's hover and
 * click signals on as its own. The constructor and updateStyle both set the tips through
 * applyToolTip, which asks the virtual toolTipText once and gives both buttons the answer.
 */
#include "widgets/actionbutton.h"

#include "core/ui/uihelpers.h"
#include "widgets/helpbutton.h"
#include "widgets/hoverbutton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>

namespace {
const QString HelpIconFile = QStringLiteral("question-mark-button@2x.png");
}

ActionButton::ActionButton(QWidget *parent, const QString &text, const QString &toolTip, const QString &helpTopic,
                           const QString &shortcut)
    : QWidget(parent), m_toolTip(toolTip), m_shortcut(shortcut)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_mainButton = new HoverButton(text, this);
    connect(m_mainButton, &HoverButton::hoverStatusChange, this, &ActionButton::hoverStatusChange);
    layout->addWidget(m_mainButton);
    if (!m_shortcut.isEmpty())
        m_mainButton->setShortcut(QKeySequence(m_shortcut, QKeySequence::NativeText));

    m_helpButton = new HelpButton(this, helpTopic);
    layout->addWidget(m_helpButton);

    // Both buttons have to exist by now, as applyToolTip writes to each of them and toolTipText
    // reads the main button's shortcut.
    applyToolTip();
    m_helpButton->setIcon(themedIcon(HelpIconFile));
    connect(m_mainButton, &QPushButton::clicked, this, &ActionButton::clicked);
}

QString ActionButton::toolTipText() const
{
    QString text = m_toolTip;
    // The shortcut is read back from the button, so the tip shows it in the platform's own
    // notation.
    if (!m_shortcut.isEmpty())
        text.replace(QLatin1String("%1"), m_mainButton->shortcut().toString(QKeySequence::NativeText));
    return text + helpHintText();
}

void ActionButton::updateStyle()
{
    applyToolTip();
    m_helpButton->setIcon(themedIcon(HelpIconFile));
}

void ActionButton::setButtonEnabled(bool enabled)
{
    m_mainButton->setEnabled(enabled);
}

QString ActionButton::helpHintText()
{
    return QStringLiteral("\nClick the ? button for more details.");
}

void ActionButton::applyToolTip()
{
    const QString tip = toolTipText();
    m_mainButton->setToolTip(tip);
    m_helpButton->setToolTip(tip);
}

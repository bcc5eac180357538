/*
 * Builds a row of icon buttons and remembers each one's icon file, so that the icons can be loaded
 * again later.
 */
#include "parameters/toolbuttonrow.h"

#include "core/ui/uihelpers.h"

#include <QHBoxLayout>
#include <QToolButton>

ToolButtonRow::ToolButtonRow(QBoxLayout *layout) : m_row(new QHBoxLayout)
{
    // Added at once, because add() finds the buttons' parent widget through the layout that holds
    // the row.
    layout->addLayout(m_row);
}

QToolButton *ToolButtonRow::add(const QString &toolTip, const QString &iconFile)
{
    auto *button = new QToolButton(m_row->parentWidget());
    button->setToolTip(toolTip);
    button->setIcon(themedIcon(iconFile));
    m_row->addWidget(button);
    m_buttons.append({button, iconFile});
    return button;
}

void ToolButtonRow::addStretch()
{
    m_row->addStretch();
}

void ToolButtonRow::updateIcons()
{
    for (const auto &button : qAsConst(m_buttons))
        button.first->setIcon(themedIcon(button.second));
}

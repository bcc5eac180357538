#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>

// The tool button of an editor whose tool tip starts with tip; null when none does.
inline QToolButton *toolButton(QWidget *editor, const QString &tip)
{
    const QList<QToolButton *> buttons = editor->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        if (button->toolTip().startsWith(tip))
            return button;
    }
    return nullptr;
}

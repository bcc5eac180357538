#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QToolButton;

// The row of icon buttons above a table editor: each button with its tool tip and
// its theme icon, set again when the appearance changes.
class ToolButtonRow
{
public:
    // The row is added to layout; the buttons are children of layout's widget.
    explicit ToolButtonRow(QBoxLayout *layout);

    QToolButton *add(const QString &toolTip, const QString &iconFile);
    // Closes the row: what follows the buttons is space.
    void addStretch();
    void updateIcons();

private:
    QHBoxLayout *m_row;
    QList<QPair<QToolButton *, QString>> m_buttons;
};

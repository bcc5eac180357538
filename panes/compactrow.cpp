/*
 * Gives small option editors a common look. An editor calls compactRowLayout() first, then adds
 * its combo, and then calls addEllipsisButton(), which appends to the layout it finds there.
 */
#include "panes/compactrow.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/widgethelpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

QHBoxLayout *compactRowLayout(QWidget *editor)
{
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy policy = editor->sizePolicy();
    policy.setHorizontalStretch(1);
    editor->setSizePolicy(policy);
    auto *layout = new QHBoxLayout(editor);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

void setUpRowCombo(QComboBox *combo, const QString &toolTip)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setToolTip(toolTip);
    QSizePolicy policy = combo->sizePolicy();
    policy.setHorizontalStretch(1);
    combo->setSizePolicy(policy);
    installWheelFilter(combo);
}

QComboBox *newOptionCombo(QWidget *parent, const QString &toolTip)
{
    auto *combo = new QComboBox(parent);
    setUpRowCombo(combo, toolTip);
    return combo;
}

QToolButton *addEllipsisButton(QWidget *editor, const QComboBox *combo, const QString &toolTip)
{
    auto *button = new QToolButton(editor);
    button->setText(QString(QChar(0x2026)));
    button->setToolTip(toolTip);
    button->setMaximumHeight(sizeHintHeight(combo));
    // Without a layout the button is still a child of the editor, but the caller has to place it.
    if (editor->layout())
        editor->layout()->addWidget(button);
    return button;
}

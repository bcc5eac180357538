#pragma once

#include <QList>
#include <QTest>
#include <QToolButton>
#include <QWidget>

// What the editor tests do as a user would, beyond QTest's own.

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

// Types text as key presses, characters outside ASCII included (QTest::keyClicks
// takes ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

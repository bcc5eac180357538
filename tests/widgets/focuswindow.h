#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A shown, active window holding the widget under test, which has the focus, and a
// second field to move the focus to.
struct FocusWindow
{
    QWidget window;
    QLineEdit *other = new QLineEdit;
    bool exposed = false;

    explicit FocusWindow(QWidget *field)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    void leaveField() { other->setFocus(); }
};

#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayoutItem>
#include <QStringList>
#include <QWidget>

// What a user sees broken in the layout of a window or part of one, empty when
// nothing is: shown controls of one parent drawn over one another, and buttons,
// labels and choices squeezed below the least width their layout grants them
// (cut texts).
inline QStringList layoutFaults(const QWidget *root)
{
    const auto name = [](const QWidget *widget) {
        const QString text = widget->property("text").toString();
        return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) + "(" + text + ")"
                                              : widget->objectName();
    };
    const auto shown = [root](const QWidget *widget) {
        return !widget->isWindow() && widget->isVisibleTo(root) && !widget->size().isEmpty();
    };
    QStringList faults;
    QList<const QWidget *> widgets{root};
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (shown(widget))
            widgets << widget;
    }
    for (const QWidget *widget : qAsConst(widgets)) {
        QList<const QWidget *> children;
        for (const QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (shown(child))
                children << child;
        }
        for (int i = 0; i < children.size(); ++i) {
            for (int j = i + 1; j < children.size(); ++j) {
                const QRect overlap = children.at(i)->geometry() & children.at(j)->geometry();
                if (!overlap.isEmpty())
                    faults << QStringLiteral("%1 over %2 by %3 px")
                                  .arg(name(children.at(i)), name(children.at(j)))
                                  .arg(overlap.width());
            }
        }
        if (!qobject_cast<const QAbstractButton *>(widget) && !qobject_cast<const QLabel *>(widget)
            && !qobject_cast<const QComboBox *>(widget))
            continue;
        // As a layout measures it, by its size policy and least size.
        QWidgetItem item(const_cast<QWidget *>(widget));
        if (item.geometry().width() < item.minimumSize().width())
            faults << QStringLiteral("%1 %2 px wide of %3")
                          .arg(name(widget))
                          .arg(item.geometry().width())
                          .arg(item.minimumSize().width());
    }
    return faults;
}

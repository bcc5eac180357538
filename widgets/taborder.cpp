#include "widgets/taborder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>

#include <algorithm>
#include <numeric>

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A control whose children are its own parts (a spin box's editor, a view's cells).
bool isWhole(const QWidget *widget)
{
    return qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QAbstractButton *>(widget)
           || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTabBar *>(widget)
           || (takesTab(widget) && !qobject_cast<const QGroupBox *>(widget)
               && !qobject_cast<const QAbstractScrollArea *>(widget));
}

QWidget *deepestFocusProxy(QWidget *widget)
{
    QWidget *proxy = widget->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy;
}

// Tab stops at a widget whose focus goes to a proxy inside it (a tab widget and its
// tab bar) and then goes on from the proxy: the widget must come right before its
// proxy, or Tab reaches the proxy a second time from wherever the widget was left.
void appendStop(QWidget *widget, QList<QWidget *> &order)
{
    QWidget *proxy = deepestFocusProxy(widget);
    if (!proxy) {
        order.append(widget);
        return;
    }
    if (widget->isAncestorOf(proxy))
        order.append(widget);
    order.append(proxy);
}

void collectWidget(QWidget *widget, QList<QWidget *> &order);

void collectLayout(QLayout *layout, QList<QWidget *> &order)
{
    struct Placed
    {
        int band; // the rows read together
        int column;
        int row;
        QLayoutItem *item;
    };
    QList<Placed> items;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        // Rows that an item spans (a column of buttons beside a heading and a table)
        // are read as one band, column by column: the item comes after what lies to
        // its left in any of its rows, and before what lies to its right.
        QVector<int> lastSpanned(grid->rowCount());
        std::iota(lastSpanned.begin(), lastSpanned.end(), 0);
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            lastSpanned[row] = qMax(lastSpanned.at(row), row + rows - 1);
        }
        QVector<int> band(grid->rowCount());
        for (int row = 0, start = 0, end = -1; row < band.size(); ++row) {
            if (row > end)
                start = row;
            band[row] = start;
            end = qMax(end, lastSpanned.at(row));
        }
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            items.append({band.at(row), column, row, grid->itemAt(i)});
        }
    } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int i = 0; i < form->count(); ++i) {
            int row;
            QFormLayout::ItemRole role;
            form->getItemPosition(i, &row, &role);
            items.append({row, role == QFormLayout::FieldRole ? 1 : 0, row, form->itemAt(i)});
        }
    } else {
        const auto *box = qobject_cast<QBoxLayout *>(layout);
        const bool reversed =
            box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
        for (int i = 0; i < layout->count(); ++i)
            items.append({reversed ? -i : i, 0, 0, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Placed &a, const Placed &b) {
        if (a.band != b.band)
            return a.band < b.band;
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    for (const Placed &placed : qAsConst(items)) {
        if (QWidget *widget = placed.item->widget())
            collectWidget(widget, order);
        else if (QLayout *inner = placed.item->layout())
            collectLayout(inner, order);
    }
}

void collectWidget(QWidget *widget, QList<QWidget *> &order)
{
    if (!widget || (widget->isWindow() && !order.isEmpty()))
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        if (deepestFocusProxy(tabs) == tabs->tabBar())
            order.append(tabs);
        collectWidget(tabs->tabBar(), order);
        for (int i = 0; i < tabs->count(); ++i)
            collectWidget(tabs->widget(i), order);
        return;
    }
    if (auto *window = qobject_cast<QMainWindow *>(widget)) {
        // The panes, then the status bar below them.
        collectWidget(window->centralWidget(), order);
        if (auto *status = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
            collectWidget(status, order);
        return;
    }
    if (takesTab(widget))
        appendStop(widget, order);
    if (isWhole(widget)) {
        // Its parts that take Tab (a tab bar's scroll arrows) stay with it.
        const QWidget *proxy = deepestFocusProxy(widget);
        for (QWidget *part : widget->findChildren<QWidget *>()) {
            if (takesTab(part) && part->window() == widget->window() && part != proxy)
                order.append(part);
        }
        return;
    }
    if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
        collectWidget(scroll->widget(), order);
        return;
    }
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(widget)) {
        // Another kind of scroll area: what lies on its viewport.
        for (QWidget *child : scroll->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            collectWidget(child, order);
        return;
    }
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        for (int i = 0; i < splitter->count(); ++i)
            collectWidget(splitter->widget(i), order);
        return;
    }
    if (auto *stack = qobject_cast<QStackedWidget *>(widget)) {
        for (int i = 0; i < stack->count(); ++i)
            collectWidget(stack->widget(i), order);
        return;
    }
    if (widget->layout())
        collectLayout(widget->layout(), order);
}

} // namespace

QList<QWidget *> layoutTabOrder(QWidget *top)
{
    QList<QWidget *> order;
    collectWidget(top, order);
    order.erase(std::remove_if(order.begin(), order.end(), [](const QWidget *widget) { return widget->focusProxy(); }),
                order.end());
    return order;
}

void orderTabsByLayout(QWidget *top)
{
    QList<QWidget *> order;
    collectWidget(top, order);

    // Tab stops as well at a widget that forwards its focus to a control inside it,
    // whatever its own policy (a button box to its first button), and goes on from
    // that control: the widget must come right before it. Chained with their
    // proxies in place, such widgets would drag their whole stretch of the chain
    // along, and with no focus of their own they would not be chained at all.
    struct Forwarding
    {
        QWidget *owner;
        QWidget *proxy;
        Qt::FocusPolicy policy;
    };
    QList<Forwarding> forwarding;
    for (QWidget *owner : top->findChildren<QWidget *>()) {
        QWidget *proxy = owner->focusProxy();
        if (!proxy || !owner->isAncestorOf(proxy))
            continue;
        forwarding.append({owner, proxy, owner->focusPolicy()});
        if (!order.contains(owner)) {
            const int at = order.indexOf(deepestFocusProxy(owner));
            if (at >= 0)
                order.insert(at, owner);
        }
    }
    // The proxy is away while the policy changes: a policy set passes on to it.
    for (const Forwarding &each : qAsConst(forwarding)) {
        each.owner->setFocusProxy(nullptr);
        if (each.policy == Qt::NoFocus)
            each.owner->setFocusPolicy(Qt::TabFocus);
    }
    for (int i = 1; i < order.size(); ++i) {
        if (order.at(i - 1) != order.at(i))
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
    }
    for (const Forwarding &each : qAsConst(forwarding)) {
        each.owner->setFocusPolicy(each.policy);
        each.owner->setFocusProxy(each.proxy);
    }
}

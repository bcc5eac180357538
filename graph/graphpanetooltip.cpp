/*
 * Puts a tip on screen for what lies under the mouse. The show method walks the items there from
 * the top down and stops at the cached item or at the first one itemText accepts. An accepted item
 * replaces the cached pair of item and text, which lasts until another is accepted or clear is
 * called. Node texts are cut and wrapped before they are cached.
 */
#include "graph/graphpanetooltip.h"

#include "graph/node.h"
#include "graph/nodeoverlayitem.h"

#include <QGraphicsView>
#include <QToolTip>

namespace {
constexpr int MaxTipLength = 1500;
constexpr int TipLineLength = 128;

template <class T>
const T *objectAs(const QGraphicsItem *item)
{
    const QGraphicsObject *object = item ? const_cast<QGraphicsItem *>(item)->toGraphicsObject() : nullptr;
    return object ? qobject_cast<const T *>(object) : nullptr;
}
} // namespace

GraphPaneToolTip::GraphPaneToolTip(QGraphicsView *view) : m_view(view) {}

GraphPaneToolTip::~GraphPaneToolTip() = default;

void GraphPaneToolTip::clear()
{
    m_item = nullptr;
    m_text.clear();
}

bool GraphPaneToolTip::itemText(const QGraphicsItem *item, bool detailed, QString *text)
{
    if (const Node *node = objectAs<Node>(item)) {
        *text = wrapToolTipText(node->toolTip(detailed));
        return true;
    }
    if (objectAs<ConnectFromNodeOverlayItem>(item)) {
        *text = QStringLiteral("Click to connect from this item to an existing transform.");
        return true;
    }
    if (objectAs<ConnectToNodeOverlayItem>(item)) {
        *text = QStringLiteral("Click to connect to this item.");
        return true;
    }
    return false;
}

void GraphPaneToolTip::show(const QPoint &viewPos, const QPoint &globalPos, bool detailed)
{
    if (!m_view)
        return;
    const QGraphicsItem *found = nullptr;
    const QList<QGraphicsItem *> under = m_view->items(viewPos);
    for (const QGraphicsItem *item : under) {
        // The cached pointer is only compared here; the geometry below is read through the pointer
        // from the view's list.
        if (item == m_item) {
            found = item;
            break;
        }
        QString text;
        // A node with an empty tip ends the search too, so nothing beneath it shows through.
        if (itemText(item, detailed, &text)) {
            found = item;
            m_item = item;
            m_text = text;
            break;
        }
    }
    if (found && !m_text.isEmpty()) {
        // The tip stays while the mouse is over the item, in the viewport's coordinates.
        const QRect itemRect = m_view->mapFromScene(found->mapToScene(found->boundingRect())).boundingRect();
        QToolTip::showText(globalPos, m_text, m_view->viewport(), itemRect);
    } else {
        QToolTip::hideText();
    }
}

QString wrapToolTipText(const QString &text)
{
    QString cut = text.size() > MaxTipLength ? text.left(MaxTipLength) + QChar(0x2026) : text;
    QString wrapped;
    // Added breaks are at least 128 characters apart, so 1501 characters take at most 11, and 1513
    // are reserved.
    wrapped.reserve(cut.size() + cut.size() / TipLineLength + 1);
    int count = 0;
    for (const QChar c : qAsConst(cut)) {
        wrapped.append(c);
        if (c == QLatin1Char('\n')) {
            count = 0;
            continue;
        }
        ++count;
        // Words are never split: one ending at character 135 gets its break after the space at
        // 136.
        if (count >= TipLineLength && c.isSpace()) {
            wrapped.append(QLatin1Char('\n'));
            count = 0;
        }
    }
    return wrapped;
}

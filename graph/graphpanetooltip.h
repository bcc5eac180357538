#pragma once

#include <QString>

class QGraphicsItem;
class QGraphicsView;
class QPoint;

// Chooses and shows the tool tip of whatever lies under the mouse in the diagram
// view: a node's information, or what a connect button does. The text of the item
// shown last is kept, so moving over the same item asks it nothing again.
class GraphPaneToolTip
{
public:
    explicit GraphPaneToolTip(QGraphicsView *view);
    virtual ~GraphPaneToolTip();

    // Forgets the item and its text (the view hides its tip).
    void clear();
    // Shows the tip of the topmost item at the view position that has one;
    // connections, timing bars and the background are passed over. Hides the tip
    // when there is none.
    void show(const QPoint &viewPos, const QPoint &globalPos, bool detailed);

    // Whether the item has a tip (a node whose tip is empty has one), and its text.
    static bool itemText(const QGraphicsItem *item, bool detailed, QString *text);

private:
    QGraphicsView *m_view; // the owner
    const QGraphicsItem *m_item = nullptr;
    QString m_text;
};

// The tip of a node: at most 1500 characters (then an ellipsis), with a line break
// after the first white space once a line has 128 characters.
QString wrapToolTipText(const QString &text);

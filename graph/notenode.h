#pragma once

#include "graph/node.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPolygonF>

#include <optional>

class QFont;

// A free-text comment on the canvas: a coloured box showing its text (the node's
// comment), optionally with an arrow tip on one side pointing at a neighbour. Notes
// are not data: no inputs, outputs, table or status icon, and they stay up to date
// whatever a run does, so they never count among the items needing an update.
class NoteNode : public Node
{
    Q_OBJECT

public:
    // A note read from a document. arrow is an ArrowDirection.
    NoteNode(uint id, const QString &comment, int arrow, const QColor &color);
    // A new note: white, no arrow, no text, the next id.
    NoteNode();
    ~NoteNode() override;

    // The colours offered for notes, (colour, name) in menu order.
    static QList<QPair<QColor, QString>> namedColors();

    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    int arrow() const { return m_arrow; }
    void setArrow(int arrow);

    // The box drawn in rect: the rectangle itself without arrow; with one, the
    // rectangle gives up a sixth of its height on that side to a tip in the middle.
    static QPolygonF outline(const QRectF &rect, int arrow);

    Node *clone() const override;
    QString toolTip(bool detailed) const override;
    void setComment(const QString &comment) override;
    QString displayName() const override;
    QColor borderColor(bool active) const override;
    QColor boxColor(bool active) const override;
    QColor textColor(bool active) const override;
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return 0; }
    void setStatus(int status, bool propagate) override;
    void process(bool processDownstream, bool batch) override;
    QVariantList toVariantList() const override;
    // Above the icons of the data nodes: no icon is drawn.
    int statusIconType() const override { return 6; }
    QString description() const override;
    QString helpTopic() const override;
    bool isDataNode() const override { return false; }
    void prepareProcessing() override {}
    InfoRows specificInfoRows(bool brief, bool detailed) const override;
    InfoRows optionSummary() const override;
    QString resultSummary() const override;

    int type() const override { return NoteNodeType; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    int m_arrow = 0;
    QColor m_color;
    // The text's pixel size found by the last paint; searched again after the text
    // or the arrow changed.
    std::optional<int> m_cachedPixelSize;
};

// The pixel size at which text fits rect centred and word wrapped: from half the
// rectangle's height, shrunk by 15% while above 7. A text that never fits gets the
// last size tried.
int fitNotePixelSize(QFont font, const QRectF &rect, const QString &text);

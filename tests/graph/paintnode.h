#pragma once

#include "nodestub.h"

#include <QColor>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

// A data node with its own box colours (a lighter one while stale) whose table,
// status, progress and messages the test sets; counts its paints.
class PaintNode : public NodeStub<Node>
{
public:
    static QColor activeBox() { return QColor(200, 60, 60); }
    static QColor inactiveBox() { return QColor(240, 200, 200); }

    explicit PaintNode(int itemType = InputNodeType, const QString &name = QStringLiteral("People"))
        : m_type(itemType)
    {
        setObjectName(name);
    }

    void setTable(int columns, int rows) { m_dataset.resize(rows, columns); }
    void setState(int status) { m_status = status; }
    void setFraction(double fraction) { m_progressFraction = fraction; }
    void addWarning(const QString &text) { m_warnings.append(text); }
    void setMaxInputs(int inputs) { m_maxInputs = inputs; }

    QColor boxColor(bool active) const override { return active ? activeBox() : inactiveBox(); }
    QColor borderColor(bool) const override { return QColor(20, 20, 20); }
    QColor textColor(bool) const override { return Qt::black; }
    int maxInputs() const override { return m_maxInputs; }
    int type() const override { return m_type; }
    QString resultSummary() const override { return QStringLiteral("done"); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        ++paints;
        Node::paint(painter, option, widget);
    }

    int paints = 0;

private:
    int m_type;
    int m_maxInputs = 0x7fffffff;
};

// The scene rectangle drawn four times enlarged on white, so that a pixel of the
// picture stands well inside the stroke or fill it is taken from.
inline QImage renderScene(QGraphicsScene &scene, const QRectF &sceneRect, int zoom = 4)
{
    QImage image(int(sceneRect.width() * zoom), int(sceneRect.height() * zoom), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), sceneRect);
    return image;
}

// The colour of the picture at a scene point.
inline QColor colorAt(const QImage &image, const QRectF &sceneRect, const QPointF &point, int zoom = 4)
{
    const QPointF p = (point - sceneRect.topLeft()) * zoom;
    return image.pixelColor(int(p.x()), int(p.y()));
}

inline bool sameColor(const QColor &a, const QColor &b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

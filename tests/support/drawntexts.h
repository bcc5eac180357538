#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

#include <algorithm>

// The texts a widget draws, as the style drew them (cut, mnemonics taken out): a
// paint device that keeps every piece of text painted on it with its place. A
// widget rendered on it paints nothing else anywhere.
class DrawnTexts : public QPaintDevice
{
public:
    struct Piece
    {
        QPointF at;
        QString text;
    };

    explicit DrawnTexts(const QWidget *widget) : m_size(widget->size()) {}

    // The text drawn with its baseline within the rectangle's height (a menu's
    // entry, a table's cell), its pieces in order from the left.
    QString within(const QRect &rect) const
    {
        QVector<Piece> line;
        for (const Piece &piece : m_engine.pieces) {
            if (piece.at.y() >= rect.top() && piece.at.y() <= rect.bottom() + 1 && piece.at.x() >= rect.left()
                && piece.at.x() <= rect.right() + 1)
                line.append(piece);
        }
        std::sort(line.begin(), line.end(), [](const Piece &a, const Piece &b) { return a.at.x() < b.at.x(); });
        QString text;
        for (const Piece &piece : qAsConst(line))
            text += piece.text;
        return text;
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            pieces.append({m_transform.map(at), item.text()});
        }
        Type type() const override { return User; }

        QVector<Piece> pieces;

    private:
        QTransform m_transform;
    };

    mutable Engine m_engine;
    QSize m_size;
};

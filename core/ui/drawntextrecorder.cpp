#include "core/ui/drawntextrecorder.h"

#include <QPaintEngine>
#include <QTransform>
#include <QWidget>

#include <climits>

namespace {
// Room enough for any row of a list or a table.
constexpr int DeviceExtent = 1 << 20;
} // namespace

// Every feature claimed, so that QPainter hands texts over as texts rather than
// as outlines; everything but text is dropped.
class DrawnTextRecorder::Engine : public QPaintEngine
{
public:
    explicit Engine(DrawnTextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // The state holds valid values only for the parts flagged dirty, so the last transform is
        // kept for the texts that follow.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        // The origin lies on the baseline: at y 20 with ascent 12 and descent 4, the box runs from
        // 8 to 24. Under a rotation, mapRect gives the upright rectangle around it.
        const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        m_device->m_texts.append({item.text(), m_transform.mapRect(box), item.font()});
    }
    Type type() const override { return User; }

private:
    DrawnTextRecorder *m_device;
    QTransform m_transform;
};

DrawnTextRecorder::DrawnTextRecorder(const QWidget *standIn)
    : m_standIn(standIn), m_engine(std::make_unique<Engine>(this))
{
}

// Defined here, where Engine is complete, as unique_ptr needs to delete it.
DrawnTextRecorder::~DrawnTextRecorder() = default;

QPaintEngine *DrawnTextRecorder::paintEngine() const
{
    return m_engine.get();
}

int DrawnTextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return DeviceExtent;
    case PdmWidthMM:
        // Kept in step with the resolution: at 96 dpi, 1048576 pixels come to 277436 mm.
        return qRound(DeviceExtent * 25.4 / m_standIn->logicalDpiX());
    case PdmHeightMM:
        return qRound(DeviceExtent * 25.4 / m_standIn->logicalDpiY());
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
        return m_standIn->logicalDpiX();
    case PdmDpiY:
        return m_standIn->logicalDpiY();
    case PdmPhysicalDpiX:
        return m_standIn->physicalDpiX();
    case PdmPhysicalDpiY:
        return m_standIn->physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

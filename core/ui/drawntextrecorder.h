#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

class QWidget;

// A paint device that draws nothing but notes every text painted on it: what was
// drawn (after eliding), where (in the device's coordinates, unclipped) and in which
// font. It lays texts out at the resolution of the widget it stands in for, so that
// they take the room they take on that widget.
class DrawnTextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QRectF rect;
        QFont font;
    };

    explicit DrawnTextRecorder(const QWidget *standIn);
    ~DrawnTextRecorder() override;
    DrawnTextRecorder(const DrawnTextRecorder &) = delete;
    DrawnTextRecorder &operator=(const DrawnTextRecorder &) = delete;

    QPaintEngine *paintEngine() const override;
    const QVector<Text> &texts() const { return m_texts; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;

    const QWidget *m_standIn;
    std::unique_ptr<Engine> m_engine;
    QVector<Text> m_texts;
};

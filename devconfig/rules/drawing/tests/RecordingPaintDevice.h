#pragma once

#include <QColor>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QVector>
#include <memory>

// A paint device that keeps what was drawn on it, with the pen of each
// stroke, so tests can read the painting as a list of primitives.
struct RecordedStroke {
    enum Kind { Line, Ellipse, Polygon };
    Kind kind;
    QLineF line; // Line
    QRectF rect; // Ellipse
    QPolygonF polygon; // Polygon
    QColor colour; // the pen's colour
    qreal width; // the pen's width
    Qt::PenStyle style;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    explicit RecordingPaintDevice(QSize size = QSize(1920, 1080));
    ~RecordingPaintDevice() override;

    QPaintEngine *paintEngine() const override;
    const QVector<RecordedStroke> &strokes() const;
    QVector<RecordedStroke> lines() const;
    QVector<RecordedStroke> ellipses() const;
    QVector<RecordedStroke> polygons() const;
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<QPaintEngine> m_engine;
};

/*
 * Captures QPainter output as data instead of pixels: each line, ellipse and polygon becomes a
 * RecordedStroke with its geometry and the pen in force, kept in drawing order. QPainter asks the
 * device for its engine and calls the engine's draw functions; the device then hands out the
 * engine's list, whole or filtered by kind. The list grows from one painter to the next until
 * clear() empties it, so whoever wants a single painting must clear first.
 */
#include "RecordingPaintDevice.h"

#include <QPainter>

namespace {
class RecordingEngine : public QPaintEngine
{
public:
    // AllFeatures keeps QPainter from emulating pens, brushes or transforms, which could turn a
    // line or an ellipse into paths before it reaches the engine.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing to track: current() reads the pen from the painter at each draw call.
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            RecordedStroke stroke = current(RecordedStroke::Line);
            stroke.line = lines[i];
            strokes.append(stroke);
        }
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawEllipse(const QRectF &rect) override
    {
        RecordedStroke stroke = current(RecordedStroke::Ellipse);
        stroke.rect = rect;
        strokes.append(stroke);
    }
    void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        // The draw mode is dropped, so a polyline and a filled polygon both become Polygon, with
        // the points as passed and no closing point added.
        RecordedStroke stroke = current(RecordedStroke::Polygon);
        for (int i = 0; i < count; ++i)
            stroke.polygon.append(points[i]);
        strokes.append(stroke);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QVector<QPointF> converted;
        for (int i = 0; i < count; ++i)
            converted.append(QPointF(points[i]));
        drawPolygon(converted.constData(), count, mode);
    }

    QVector<RecordedStroke> strokes;

private:
    RecordedStroke current(RecordedStroke::Kind kind) const
    {
        // painter() is set only while a QPainter is active on the device, so current() may be
        // called only from within a draw function.
        const QPen pen = painter()->pen();
        RecordedStroke stroke;
        stroke.kind = kind;
        stroke.colour = pen.color();
        stroke.width = pen.widthF();
        stroke.style = pen.style();
        return stroke;
    }
};
} // namespace

RecordingPaintDevice::RecordingPaintDevice(QSize size)
    : m_size(size)
    , m_engine(new RecordingEngine)
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine *RecordingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

const QVector<RecordedStroke> &RecordingPaintDevice::strokes() const
{
    // The cast holds because the constructor stores a RecordingEngine and nothing replaces it. The
    // returned reference follows later paintings and clear(), whereas lines(), ellipses() and
    // polygons() return copies.
    return static_cast<RecordingEngine *>(m_engine.get())->strokes;
}

static QVector<RecordedStroke> ofKind(const QVector<RecordedStroke> &all, RecordedStroke::Kind kind)
{
    QVector<RecordedStroke> result;
    for (const RecordedStroke &stroke : all) {
        if (stroke.kind == kind)
            result.append(stroke);
    }
    return result;
}

QVector<RecordedStroke> RecordingPaintDevice::lines() const
{
    return ofKind(strokes(), RecordedStroke::Line);
}

QVector<RecordedStroke> RecordingPaintDevice::ellipses() const
{
    return ofKind(strokes(), RecordedStroke::Ellipse);
}

QVector<RecordedStroke> RecordingPaintDevice::polygons() const
{
    return ofKind(strokes(), RecordedStroke::Polygon);
}

void RecordingPaintDevice::clear()
{
    static_cast<RecordingEngine *>(m_engine.get())->strokes.clear();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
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
    case PdmDevicePixelRatio:
        return 1;
    // Qt takes this ratio as a fixed-point number, in which the scale itself means 1.0.
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    case PdmNumColors:
        return 0;
    default:
        return m_size.width() * 254 / 960;
    }
}

/*
 * Draws the marks of rule figures through a borrowed QPainter. Each primitive returns at once when
 * no painter is set; otherwise it copies the current pen, changes it and puts it back, so a
 * setting it leaves alone, such as the width in circle, carries over from the drawing before it.
 * The two brushes are stored with their alpha already applied: the line brush colours strokes, the
 * vertex brush fills discs.
 */
#include "DrawPainter.h"

#include <QPainter>
#include <QPolygon>

namespace {
QColor withAlpha(quint32 colour)
{
    // QColor built from a QRgb ignores the alpha byte and starts opaque, so the transparency is
    // set separately.
    QColor result(QRgb(colour & 0xffffff));
    result.setAlpha(DrawPainter::kAlpha);
    return result;
}
} // namespace

DrawPainter::DrawPainter()
    : m_vertexBrush(withAlpha(kVertexColour), Qt::SolidPattern)
    , m_lineBrush(withAlpha(kLineColour), Qt::SolidPattern)
{
}

void DrawPainter::setColour(quint32 colour, int which)
{
    if (which == VertexBrush)
        m_vertexBrush = QBrush(withAlpha(colour), Qt::SolidPattern);
    else if (which == LineBrush)
        m_lineBrush = QBrush(withAlpha(colour), Qt::SolidPattern);
}

void DrawPainter::cross(const QPointF &point)
{
    if (!m_pPainter)
        return;
    QPen pen = m_pPainter->pen();
    pen.setBrush(m_lineBrush);
    pen.setWidthF(2.0 + m_growth);
    m_pPainter->setPen(pen);
    m_pPainter->setBrush(m_vertexBrush);
    m_pPainter->drawLine(QPointF(point.x(), point.y() + 9), QPointF(point.x(), point.y() - 9));
    m_pPainter->drawLine(QPointF(point.x() + 9, point.y()), QPointF(point.x() - 9, point.y()));
}

void DrawPainter::line(const QPointF &from, const QPointF &to, int style, float width)
{
    if (!m_pPainter)
        return;
    QPen pen = m_pPainter->pen();
    pen.setWidthF(qreal(width) + m_growth);
    pen.setBrush(m_lineBrush);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // The grown stroke is the window's shape: a broken pattern would cut
    // the dashes' gaps out of it for nothing.
    pen.setStyle(m_growth > 0.0 ? Qt::SolidLine : Qt::PenStyle(style + 1));
    m_pPainter->setPen(pen);
    m_pPainter->drawLine(from, to);
}

void DrawPainter::circle(const QPointF &centre, qreal radius)
{
    if (!m_pPainter)
        return;
    QPen pen = m_pPainter->pen();
    pen.setBrush(m_lineBrush);
    m_pPainter->setPen(pen);
    m_pPainter->setBrush(m_vertexBrush);
    // Half the growth goes on the radius, so the diameter gains all of it: radius 5 with growth 4
    // gives 7, a disc 14 wide instead of 10.
    const qreal grown = radius + m_growth / 2.0;
    m_pPainter->drawEllipse(centre, grown, grown);
}

void DrawPainter::polygon(const QVector<QPointF> &points, float width)
{
    if (!m_pPainter)
        return;
    QPen pen = m_pPainter->pen();
    // The two parts are truncated separately: width 2.5 with growth 1.5 gives 2 + 1 = 3.
    pen.setWidth(int(width) + int(m_growth));
    pen.setBrush(m_lineBrush);
    m_pPainter->setPen(pen);
    m_pPainter->setBrush(Qt::NoBrush);
    QPolygon truncated;
    truncated.reserve(points.size());
    for (const QPointF &point : points)
        truncated.append(QPoint(int(point.x()), int(point.y())));
    m_pPainter->drawPolygon(truncated, Qt::OddEvenFill);
}

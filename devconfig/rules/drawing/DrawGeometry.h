#pragma once

#include "DrawPoint.h"

#include <QVector>

class DrawShape;

// The plane geometry of rule figures, in float pixels. Stateless; safe on
// any thread, used on the GUI thread.
namespace DrawGeometry {

struct Edge {
    DrawPoint from;
    DrawPoint to;
};

// (A - O) x (B - O). With O the first point of a line and A, B two points
// on either side of it, positive exactly when A lies on the left of the
// line seen from its first point toward its second on the screen.
float cross(const DrawPoint &o, const DrawPoint &a, const DrawPoint &b);
float distance(const DrawPoint &a, const DrawPoint &b);
// P inside the bounding box of AB; a vertical or horizontal box catches P
// within 1 pixel of it at any length.
bool boxTest(const DrawPoint &p, const DrawPoint &a, const DrawPoint &b);
// Proper crossing, or an end point touching the other segment.
bool segmentsCross(const DrawPoint &a, const DrawPoint &b, const DrawPoint &c, const DrawPoint &d);
// P on the line figure (kind 2); the band narrows as the line grows, since
// the cross product grows with its length.
bool lineHit(const DrawShape &line, const DrawPoint &p);
// Consecutive points, and for every kind but a line the closing edge.
QVector<Edge> edges(const DrawShape &shape);
// No two non-adjacent edges, at least two apart, cross. An open figure is
// tested as it will be when closed.
bool isSimple(const DrawShape &shape);
// Some edge of s crosses some edge of t; a one-point t counts as crossed by
// any s with edges.
bool crosses(const DrawShape &s, const DrawShape &t);
// First and last points less than 10 pixels apart in x (vertical) or y.
bool isNearVertical(const DrawShape &line);
bool isNearHorizontal(const DrawShape &line);
DrawPoint midpoint(const DrawShape &line);

} // namespace DrawGeometry

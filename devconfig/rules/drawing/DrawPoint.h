#pragma once

#include <QtGlobal>

// One vertex of a rule figure, in pixels of the drawing overlay. Points are
// found by their index (the order they were placed in), not by their place
// in a figure's list. A plain value, GUI thread.
struct DrawPoint {
    static constexpr quint32 kDefaultColour = 0xff0000;

    DrawPoint() = default;
    DrawPoint(int pointIndex, float px, float py)
        : index(pointIndex)
        , x(px)
        , y(py)
    {
    }

    // A point never placed: at (0, 0) within 1e-6, index 0, the default colour.
    bool isUnset() const;
    // Within 1e-6 of the other point in x and in y.
    bool isSamePlace(const DrawPoint &other) const;

    int index = 0; // 1, 2, 3 ... once placed
    quint32 colour = kDefaultColour; // fill of the vertex marker
    float x = 0.0f;
    float y = 0.0f;
};

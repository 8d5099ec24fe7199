/*
 * Compares points by place within a small tolerance; index and colour count for the unset test,
 * not for place.
 */
#include "DrawPoint.h"

#include <cmath>

namespace {
constexpr float kSamePlace = 1e-6f;
}

bool DrawPoint::isUnset() const
{
    return std::fabs(x) <= kSamePlace && std::fabs(y) <= kSamePlace && index == 0 && colour == kDefaultColour;
}

bool DrawPoint::isSamePlace(const DrawPoint &other) const
{
    return std::fabs(x - other.x) <= kSamePlace && std::fabs(y - other.y) <= kSamePlace;
}

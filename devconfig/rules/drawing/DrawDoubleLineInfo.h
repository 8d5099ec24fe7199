#pragma once

#include "DrawLineInfo.h"

// A pair of parallel rule lines as the pages exchange them, in percent. The
// halves' bothWays flags are written false and ignored on loading.
struct DrawDoubleLineInfo {
    DrawLineInfo first;
    DrawLineInfo second;
};

Q_DECLARE_METATYPE(DrawDoubleLineInfo)

/*
 * Looks up a sine in a table and interpolates linearly between neighbouring entries.
 */
#include "PictureFlowMath.h"

namespace PictureFlowMath {
namespace {

// sin over a full turn in 64 steps, 1024 = 1.0.
constexpr int kSinTable[65] = { 3, 103, 202, 300, 394, 485, 571, 652, 726, 793, 853, 904, 947, 980, 1004,
    1019, 1023, 1018, 1003, 978, 944, 901, 849, 789, 721, 647, 566, 479, 388, 294, 196, 97, -4, -104, -203,
    -301, -395, -486, -572, -653, -727, -794, -854, -905, -948, -981, -1005, -1020, -1024, -1019, -1004, -979,
    -945, -902, -850, -790, -722, -648, -567, -480, -389, -295, -197, -98, 3 };

} // namespace

int fixedSin(int angle)
{
    // Adding a turn brings negative angles into 0 to 1023: -16 becomes 1008, so i is 63 and i + 1
    // still finds the last entry.
    const int a = ((angle % 1024) + 1024) % 1024;
    const int i = a / 16;
    const int f = a % 16;
    return kSinTable[i] + (kSinTable[i + 1] - kSinTable[i]) * f / 16;
}

} // namespace PictureFlowMath

#pragma once

#include <cstdint>

// Fixed-point arithmetic of the picture flow: 32-bit values with 10
// fraction bits (1.0 = 1024); angles in 1024 units per full turn.
namespace PictureFlowMath {

constexpr int kOne = 1024;

inline int fixedMul(int a, int b)
{
    return int((int64_t(a) * int64_t(b)) >> 10);
}

// Callers never divide by zero: the renderer checks its divisors.
inline int fixedDiv(int a, int b)
{
    return int((int64_t(a) * (int64_t(1) << 20) / int64_t(b)) >> 10);
}

int fixedSin(int angle);

inline int fixedCos(int angle)
{
    return fixedSin(angle + 256);
}

} // namespace PictureFlowMath

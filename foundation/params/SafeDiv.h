#pragma once
// Division helpers that never yield an infinity or a NaN from a zero or NaN divisor.
// Any thread.

#include <cmath>

// a / b in single precision; 1e9 when b is 0 or not a number.
inline float safeDiv(float a, float b)
{
    if (b == 0.0f || std::isnan(b))
        return 1e9f;
    return a / b;
}

// a / b in double precision; 999999999.9 when b is 0 or not a number.
inline double safeDivD(double a, double b)
{
    if (b == 0.0 || std::isnan(b))
        return 999999999.9;
    return a / b;
}

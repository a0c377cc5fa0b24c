#pragma once
// Maths that computes bit for bit alike on every build.
//
// The three builds link different C libraries (glibc, and the Windows runtime for x64 and
// x86), whose sin, log and pow may differ in the last bit. Everything that ends up in the
// sound goes through these functions instead: they use only +, -, x, / and sqrt, which IEEE
// arithmetic rounds the same everywhere (the builds use SSE2 maths and no contraction).
// Any thread.

#include <cmath>
#include <cstdint>

namespace detmath {

constexpr double kPi = 3.14159265358979323846;

// sin x for |x| <= pi/4 (Taylor series to x^19; error far below one double ulp).
inline double sinSmall(double x)
{
    const double x2 = x * x;
    double t = 1.0 / 121645100408832000.0; // 1/19!
    t = t * -x2 + 1.0 / 355687428096000.0; // 1/17!
    t = t * -x2 + 1.0 / 1307674368000.0;   // 1/15!
    t = t * -x2 + 1.0 / 6227020800.0;      // 1/13!
    t = t * -x2 + 1.0 / 39916800.0;        // 1/11!
    t = t * -x2 + 1.0 / 362880.0;          // 1/9!
    t = t * -x2 + 1.0 / 5040.0;            // 1/7!
    t = t * -x2 + 1.0 / 120.0;             // 1/5!
    t = t * -x2 + 1.0 / 6.0;               // 1/3!
    t = t * -x2 + 1.0;
    return x * t;
}

// cos x for |x| <= pi/4.
inline double cosSmall(double x)
{
    const double x2 = x * x;
    double t = 1.0 / 6402373705728000.0; // 1/18!
    t = t * -x2 + 1.0 / 20922789888000.0; // 1/16!
    t = t * -x2 + 1.0 / 87178291200.0;    // 1/14!
    t = t * -x2 + 1.0 / 479001600.0;      // 1/12!
    t = t * -x2 + 1.0 / 3628800.0;        // 1/10!
    t = t * -x2 + 1.0 / 40320.0;          // 1/8!
    t = t * -x2 + 1.0 / 720.0;            // 1/6!
    t = t * -x2 + 1.0 / 24.0;             // 1/4!
    t = t * -x2 + 0.5;                    // 1/2!
    t = t * -x2 + 1.0;
    return t;
}

// sin(2 pi k / n) for integers k and n > 0, with the argument reduced exactly by octants.
inline double sinTurn(int64_t k, int64_t n)
{
    if (n <= 0)
        return 0.0;
    k %= n;
    if (k < 0)
        k += n;
    // Position in eighths of a turn: q = 8k / n = octant + fraction.
    const int64_t k8 = k * 8;
    const int64_t octant = k8 / n;
    const int64_t rem = k8 - octant * n;                  // 0..n-1
    const double frac = static_cast<double>(rem) / static_cast<double>(n); // 0..1 of an octant
    const double a = frac * (kPi / 4.0);                  // 0..pi/4
    const double b = (1.0 - frac) * (kPi / 4.0);
    switch (octant) {
    case 0: return sinSmall(a);
    case 1: return cosSmall(b);
    case 2: return cosSmall(a);
    case 3: return sinSmall(b);
    case 4: return -sinSmall(a);
    case 5: return -cosSmall(b);
    case 6: return -cosSmall(a);
    default: return -sinSmall(b);
    }
}

// cos(2 pi k / n).
inline double cosTurn(int64_t k, int64_t n)
{
    return sinTurn(k * 4 + n, n * 4);
}

// log2 x for finite x > 0; -1000 for x <= 0 or NaN, 1000 for +infinity.
inline double log2(double x)
{
    if (!(x > 0.0))
        return -1000.0;
    if (std::isinf(x))
        return 1000.0;
    int e = 0;
    double m = std::frexp(x, &e); // exact: x = m 2^e, m in 0.5..1
    if (m < 0.70710678118654752) {
        m *= 2.0;
        e -= 1;
    }
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double t = 1.0 / 23.0;
    t = t * s2 + 1.0 / 21.0;
    t = t * s2 + 1.0 / 19.0;
    t = t * s2 + 1.0 / 17.0;
    t = t * s2 + 1.0 / 15.0;
    t = t * s2 + 1.0 / 13.0;
    t = t * s2 + 1.0 / 11.0;
    t = t * s2 + 1.0 / 9.0;
    t = t * s2 + 1.0 / 7.0;
    t = t * s2 + 1.0 / 5.0;
    t = t * s2 + 1.0 / 3.0;
    t = t * s2 + 1.0;
    const double lnm = 2.0 * s * t;
    return static_cast<double>(e) + lnm * 1.44269504088896340736; // 1 / ln 2
}

// 2^(k / 12) for an integer k, from exact octaves and a table of the twelve steps.
inline double semitoneRatio(int k)
{
    static constexpr double kStep[12] = {
        1.0,
        1.0594630943592952646,
        1.1224620483093729814,
        1.1892071150027210667,
        1.2599210498948731648,
        1.3348398541700343648,
        1.4142135623730950488,
        1.4983070768766814988,
        1.5874010519681994748,
        1.6817928305074290861,
        1.7817974362806786095,
        1.8877486253633869932,
    };
    int oct = k / 12;
    int r = k % 12;
    if (r < 0) {
        r += 12;
        oct -= 1;
    }
    return std::ldexp(kStep[r], oct);
}

} // namespace detmath

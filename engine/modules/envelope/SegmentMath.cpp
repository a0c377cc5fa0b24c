#include "engine/modules/envelope/SegmentMath.h"

#include <cmath>

namespace {

constexpr double kLn2 = 0.69314718055994530942;
// A term below 2^-56 of a positive partial sum moves it by less than half the spacing of
// doubles on either side of it, so adding it changes nothing. The series below stop at the
// first such term: their later terms are smaller still, so the full series gives the same
// bits.
constexpr double kNegligible = 1.0 / 72057594037927936.0; // 2^-56

// 2^n for an integer n within the double exponent range, built from the bits.
double pow2Int(int n)
{
    if (n < -1022)
        return 0.0;
    if (n > 1023)
        n = 1023;
    uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

double exp2Exact(double x)
{
    if (!(x == x))
        return x;
    if (x > 1023.0)
        x = 1023.0;
    if (x < -1022.0)
        return 0.0;
    // Nearest integer n, remainder r in -0.5..0.5.
    int n = static_cast<int>(x >= 0.0 ? x + 0.5 : x - 0.5);
    double r = (x - n) * kLn2; // |r| <= 0.347
    // e^r by its series; 18 terms leave an error far below one unit in the last place. The
    // partial sums stay within 0.65..1.42, and the terms shrink (|r| / k < 1).
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 18; ++k) {
        term = term * r / k;
        if (std::fabs(term) < sum * kNegligible)
            break;
        sum += term;
    }
    return sum * pow2Int(n);
}

double log2Exact(double x)
{
    if (!(x > 0.0))
        return -1100.0;
    if (!isFiniteD(x))
        return 1024.0;
    // x = m * 2^e with m in [1, 2), exponent from the bits (normal numbers; subnormals are
    // scaled up first).
    int shift = 0;
    if (x < 2.2250738585072014e-308) {
        x *= 18014398509481984.0; // 2^54
        shift = 54;
    }
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    bits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m > 1.4142135623730951) { // keep m within sqrt(1/2)..sqrt(2)
        m *= 0.5;
        e += 1;
    }
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716.
    double s = (m - 1.0) / (m + 1.0);
    double s2 = s * s;
    // Every term has the sign of s, as the partial sums have, and each is below s^2 of the
    // one before.
    double term = s;
    double sum = 0.0;
    for (int k = 1; k < 40; k += 2) {
        const double q = term / k;
        if (std::fabs(q) < std::fabs(sum) * kNegligible)
            break;
        sum += q;
        term *= s2;
    }
    return (e - shift) + 2.0 * sum / kLn2;
}

double powExact(double x, double e)
{
    if (!(x > 0.0))
        return 0.0;
    if (x == 1.0 || e == 0.0)
        return 1.0;
    return exp2Exact(e * log2Exact(x));
}

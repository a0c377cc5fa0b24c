#pragma once
// Arithmetic shared by the modulators (envelope, LFOs, glide) and the chorus: step counts of
// control-rate segments, and powers of two computed the same way on every build.
//
// Step counts: a modulator segment lasts a whole number of control steps (8 samples each).
// Long times at high sample rates exceed the int range (a 99,999 s hold at 192 kHz is about
// 2.4e9 steps), so every conversion clamps in double precision before narrowing; a count of
// 0 becomes 1 and NaN becomes 1, so no segment ever has zero length.
//
// Powers: the standard libraries of the Linux and the two Windows builds do not round exp2,
// pow and powf alike, and the renders of the three builds are compared sample by sample.
// Everything that decides a segment's length or level therefore uses the polynomial and
// series below, which consist of IEEE basic operations only (the build forbids contraction
// into fused multiply-adds). Any thread; no state.

#include <cstdint>
#include <cstring>

// Steps of a segment that never ends ("forever").
constexpr int32_t kForeverSteps = 2147482623;

// int(x) for a step count, clamped into 1..kForeverSteps (NaN gives 1).
inline int32_t clampSteps(double x)
{
    if (!(x >= 1.0))
        return 1;
    if (x >= static_cast<double>(kForeverSteps))
        return kForeverSteps;
    return static_cast<int32_t>(x);
}

// int(x) clamped into 0..kForeverSteps (NaN gives 0): for counts where 0 means "skip".
inline int32_t clampStepsOrZero(double x)
{
    if (!(x >= 0.0))
        return 0;
    if (x >= static_cast<double>(kForeverSteps))
        return kForeverSteps;
    return static_cast<int32_t>(x);
}

// True for a float that is neither NaN nor infinite (bit test, no library call).
inline bool isFiniteF(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) != 0x7f800000u;
}

inline bool isFiniteD(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}

inline float clampF(float x, float lo, float hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

// The cubic power-of-two approximation: about 2^x for x in -1..1, double precision.
// Its fourth power is about 2^(4x).
inline double pow2Approx(double x)
{
    return ((x * 0.05362607007876781 + 0.2480732860777168) * x + 0.695218770961068) * x + 1.0;
}

// 2^x to nearly full double precision for |x| < 1000: integer part by exponent scaling,
// fraction by the Taylor series of e^(r ln 2) with |r| <= 0.5.
double exp2Exact(double x);

// log2(x) for finite x > 0 (0 or below gives -1100), to nearly full double precision.
double log2Exact(double x);

// x^e for x > 0 through exp2Exact(e x log2Exact(x)); 0 for x <= 0.
double powExact(double x, double e);

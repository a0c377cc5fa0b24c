#pragma once
// The noise generator's kernels: white, pink and brown, plain or amplitude-modulated.
//
// White noise is read from the shared 256-value table in runs of at most 8 values: at every
// 8th frame of a call a new start position 0..127 is drawn (one random number per 8
// samples), so the kernels read positions 0..134. Pink passes the values through an
// integrator y = b x + y + c (b = 11000 / rate, clamped to 0..1), brown through a leaky one
// y = (x + y) 0.9 + c. The pull c, evaluated at each 8th frame from the state then and held
// for 8 frames, drives y back into -0.5..0.5 without a hard limit: (y -+ 0.5) x c1 outside
// the band, c1 = -0.05 (pink) or -0.0625 (brown). Gains: pink 0.6, brown 0.33.
//
// Audio thread. Colour and modulation are template arguments: no per-sample branches.

#include <cstdint>

#include "foundation/runtime/Random.h"

namespace noise {

enum Colour : int32_t { kWhite = 0, kPink = 1, kBrown = 2 };

struct State {
    float filterState = 0.0f; // integrator y of pink and brown
    int32_t tableIndex = 0;   // next read position
    RandomStream15 starts;    // the start positions of the runs
};

struct Controls {
    const float* amp = nullptr; // one entry per 8 frames; null = amplitude 1
    float rateInv = 0.0f;       // 1 / sample rate
};

// Adds n frames into out; `in` is the modulating signal of the AM form (must be given then).
template <int C, bool AM>
void render(State& st, const Controls& c, float* out, const float* in, int32_t n);

// The kernel for a colour (0..2) and form; null for any other colour.
using Kernel = void (*)(State&, const Controls&, float*, const float*, int32_t);
Kernel kernelFor(int32_t colour, bool am);

} // namespace noise

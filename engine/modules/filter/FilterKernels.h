#pragma once
// The state-variable filter's render kernels (Chamberlin form, two integrators a section).
//
// One section keeps low, high and band in double precision and, per sample, with input x,
// coefficient f and damping d:   high = x - low - d band  (highpass types: times k)
//                                band += f high;  low += f band;  low clamped where the type clamps.
// The 24 dB types feed a second section (damping 1) with the first section's output narrowed
// to single precision. Types: 1 LP12, 2 LP24, 3 HP12, 4 HP24, 5 BP12, 6 BP24, 7 BR12, 8 BR24,
// 9 LP2+ (lowpass, three passes a sample, its own coefficients and a slightly higher
// resonance).
//
// Four families: fixed cutoff (no control arrays), per step (cutoff, resonance and level once
// per 8-sample control step), stereo (the per-step kernel on two channels with pan weights)
// and FM (two passes a sample, the coefficient following an audio-rate FM input). The type
// and family are resolved once per call (kernelFor); every kernel is a straight loop.
//
// Guarded domains: control entries are clamped NaN-safely (a NaN cutoff reads as 0, a NaN
// resonance as 0); the first section's low is clamped every sample; a section whose state
// is no longer finite after a call (non-finite input) is reset to 0. Processing runs with
// denormals flushed (the processing block sets FTZ/DAZ), so the kernels do nothing about them.
//
// Audio thread.

#include <cstdint>

namespace svf {

constexpr int32_t kControlStep = 8;

enum Type : int32_t {
    kLP12 = 1,
    kLP24 = 2,
    kHP12 = 3,
    kHP24 = 4,
    kBP12 = 5,
    kBP24 = 6,
    kBR12 = 7,
    kBR24 = 8,
    kLP2Plus = 9,
};

enum Family : int32_t { kFixed = 0, kPerStep = 1, kStereo = 2, kFM = 3 };

struct Section {
    double low = 0.0;
    double high = 0.0;
    double band = 0.0;
};

// Everything a kernel reads and updates between calls.
struct State {
    float cutoffFactor = 1.0f; // fixed family: the coefficient f itself (Hz x 0.00005)
    float fmSmooth = 1.0f;     // one-pole smoother of the FM input
    float cutoffCoef = 0.5f;   // smoothed cutoff coefficient g
    float damping = 0.5f;      // q, the first section's damping
    float smoothing = 0.2f;    // weight of a new cutoff target in the smoother
    float gainStep = 0.0f;     // per-sample increment of gain
    float gain = 0.0f;
    float pan = 1.0f;          // stereo weights: left 2 - pan, right pan
    Section leftA, leftB, rightA, rightB;
};

// Buffers of one call. The control arrays hold one entry per control step.
struct IO {
    const float* in = nullptr;       // main input (left channel in the stereo family)
    const float* inRight = nullptr;  // stereo family
    const float* fm = nullptr;       // FM family
    float* out = nullptr;            // added into (left channel in the stereo family)
    float* outRight = nullptr;
    const float* cutoff = nullptr;   // normalised log cutoff 0..1
    const float* resonance = nullptr; // 0..1
    const float* level = nullptr;    // output gain target
};

using Kernel = void (*)(State& st, const IO& io, int32_t n);

// The kernel of a type in a family; null where the family has none (type 9 in the fixed
// and stereo families, values outside 1..9).
Kernel kernelFor(Family family, int32_t type);

// The per-step kernel of types 1..9 for 2, 4 or 8 voices at once, or the FM kernel for 2
// or 4 (null for other families, types and lane counts, and where SSE2 is missing for all
// but the per-step types 1..8): lane l renders states[l] from io[l] exactly as the single kernel would, and
// every io[l].out is the same array, into which the lanes add in lane order per sample, so
// the sum equals the lanes' single calls one after another. The lanes' dependency chains
// interleave.
using LanesKernel = void (*)(State* const* states, const IO* io, int32_t n);
LanesKernel lanesFor(Family family, int32_t type, int32_t lanes);
LanesKernel perStepLanesFor(int32_t type, int32_t lanes); // lanesFor(kPerStep, ...)

// Coefficient target of a normalised cutoff entry: about 2^(10 e - 10) (0.98 at e = 1,
// 0.031 at e = 0.5), through a polynomial approximation of 2^t.
float cutoffTarget(float entry);

// Damping (1 - r)^2 with r = clamp(0.9 x resonance, 0, 0.9).
float dampingFor(float resonance);

// Resets every section whose state is not finite.
void sanitise(State& st);

} // namespace svf

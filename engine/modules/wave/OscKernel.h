#pragma once
// The wavetable oscillator's sample loop: a 1024-point single-cycle table read by linear
// interpolation, with a pulse-width phase warp and pitch modulation at the control rate.
//
// Phase: table positions 0..1024. It is wrapped (at both ends) before it is read and
// advanced after, so the first frame of a note reads the start phase. Per control step of
// 8 frames the kernel takes one amplitude, pitch and width entry:
//   - pitch m (clamped to -1..1, 1.0 = 48 semitones) picks the table of the range r x 3
//     semitones away (r = trunc(m x 16.01)) and scales the step by p(m)^4, about 2^(4m),
//     with p the power-of-two polynomial;
//   - width u = w x 0.95 + widthOffset (0.05..1.95) spreads table positions 0..512 over the
//     phases 0..512u and 512..1024 over the rest: at u = 1 the table is read unwarped.
//
// Guarded domains: a step that is not finite (infinite or NaN frequency, pitch or
// modulator) is taken as 0 and a non-finite phase restarts at 0, so the loops that halve
// the step end and the table index stays in range; the index is masked to the table.
// Negative steps (negative frequencies, FM) run the phase backwards and wrap from below.
//
// Audio thread. The mode and the sync flag are template arguments: no per-sample branches
// on them.

#include <cmath>
#include <cstdint>

#include "engine/modules/wave/WaveSample.h"

namespace osc {

constexpr int32_t kTableLength = 1024;
constexpr int32_t kTableMask = kTableLength - 1;
constexpr int32_t kControlStep = 8;

enum Mode { kPlain = 0, kFrequencyModulated = 1, kAmplitudeModulated = 2 };

// p(x), about 2^x for x in -1..1 (double precision).
inline double pow2Poly(double x)
{
    return ((x * 0.05362607007876781 + 0.2480732860777168) * x + 0.695218770961068) * x + 1.0;
}

// Asks the wave source for the table of a pitch index (only when the range changes).
struct TableLookup {
    const WaveSample* (*fn)(void* context, int32_t pitchIndex) = nullptr;
    void* context = nullptr;
    const WaveSample* operator()(int32_t pitchIndex) const { return fn ? fn(context, pitchIndex) : nullptr; }
};

// The working values of one copy; the caller keeps them between blocks.
struct CopyState {
    double phase = 0.0;          // table positions
    int32_t rangeOffset = 0;     // range offset of the table in use (-16..16)
    const WaveSample* table = nullptr;
};

struct Controls {
    const float* amp = nullptr;   // one entry per control step
    const float* pitch = nullptr; // 48-semitone units
    const float* width = nullptr;
    float increment = 0.0f;       // table positions per sample (base x pitch factor)
    float widthOffset = 0.0f;
    int32_t pitchIndex = 0;       // the note's pitch index
};

// A finite step, halved one octave at a time while its magnitude is above 1024.
inline double limitStep(double step)
{
    if (!std::isfinite(step))
        return 0.0;
    while (std::fabs(step) > 1024.0)
        step *= 0.5;
    return step;
}

inline double wrap(double phase)
{
    if (phase > 1024.0)
        phase -= 1024.0;
    else if (phase < 0.0)
        phase += 1024.0;
    return phase;
}

inline float readTable(const WaveSample* t, double phase, float e, float g, float h)
{
    const double pos = phase < h ? phase * e : (phase - h) * g + 512.0;
    const int32_t j = static_cast<int32_t>(pos);
    const float f = static_cast<float>(pos - j);
    const float a = t[j & kTableMask].load(std::memory_order_relaxed);
    const float b = t[(j + 1) & kTableMask].load(std::memory_order_relaxed);
    return (1.0f - f) * a + f * b;
}

// Renders n frames of one copy, adding into out. `in` is the modulating signal of the FM
// and AM modes (ignored in the plain mode). syncBits: one bit per frame, set where the
// phase wraps (plain mode with Sync only). Does nothing without a table.
template <int M, bool Sync>
void render(CopyState& st, const Controls& c, const TableLookup& lookup, float* out, const float* in,
            int32_t n, uint32_t* syncBits)
{
    if (out == nullptr || st.table == nullptr || n <= 0)
        return;
    if (M != kPlain && in == nullptr)
        return;
    double phase = std::isfinite(st.phase) ? wrap(std::fmod(st.phase, 2048.0)) : 0.0;
    int32_t range = st.rangeOffset;
    const WaveSample* table = st.table;
    for (int32_t i0 = 0, k = 0; i0 < n; i0 += kControlStep, ++k) {
        const float a = c.amp[k];
        float m = c.pitch[k];
        m = m > 1.0f ? 1.0f : (m >= -1.0f ? m : -1.0f); // NaN -> -1
        const int32_t r = static_cast<int32_t>(m * 16.01f);
        if (r != range) {
            range = r;
            if (const WaveSample* t = lookup(r * 3 + c.pitchIndex))
                table = t;
        }
        const double kk = pow2Poly(m);
        const double k2 = kk * kk;
        double step = k2 * k2 * static_cast<double>(c.increment);
        if (M != kFrequencyModulated)
            step = limitStep(step);
        else if (!std::isfinite(step))
            step = 0.0;
        float u = c.width[k] * 0.95f + c.widthOffset;
        u = u > 1.95f ? 1.95f : (u >= 0.05f ? u : 0.05f); // NaN -> 0.05
        const float e = 1.0f / u;
        const float g = 1.0f / (2.0f - u);
        const float h = 512.0f * u;
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        // The common step: the phase runs forward from 0..1024, so it never needs the wrap
        // from below, and the warp's factors are widened to double once. The same
        // operations on the same values as readTable: the same samples, fewer instructions.
        if (M != kFrequencyModulated && !Sync && step >= 0.0 && phase >= 0.0) {
            const double ed = e;
            const double gd = g;
            const double hd = h;
            for (int32_t i = i0; i < end; ++i) {
                if (phase > 1024.0)
                    phase -= 1024.0;
                const double pos = phase < hd ? phase * ed : (phase - hd) * gd + 512.0;
                const int32_t j = static_cast<int32_t>(pos);
                const float f = static_cast<float>(pos - j);
                const float ta = table[j & kTableMask].load(std::memory_order_relaxed);
                const float tb = table[(j + 1) & kTableMask].load(std::memory_order_relaxed);
                const float s = (1.0f - f) * ta + f * tb;
                if (M == kAmplitudeModulated)
                    out[i] += s * in[i] * a;
                else
                    out[i] += s * a;
                phase += step;
            }
            continue;
        }
        for (int32_t i = i0; i < end; ++i) {
            if (Sync && M == kPlain && phase > 1024.0 && syncBits != nullptr)
                syncBits[i >> 5] |= 1u << (i & 31);
            phase = wrap(phase);
            const float s = readTable(table, phase, e, g, h);
            if (M == kAmplitudeModulated) {
                out[i] += s * in[i] * a;
                phase += step;
            } else if (M == kFrequencyModulated) {
                out[i] += s * a;
                double d = static_cast<double>(in[i]) * step;
                d = limitStep(d);
                phase += d;
                if (phase < 0.0)
                    phase += 1024.0;
            } else {
                out[i] += s * a;
                phase += step;
            }
        }
    }
    st.phase = M == kAmplitudeModulated ? static_cast<double>(static_cast<float>(std::fmod(phase, 1024.0))) : phase;
    st.rangeOffset = range;
    st.table = table;
}

} // namespace osc

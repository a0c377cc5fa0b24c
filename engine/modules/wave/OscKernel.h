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
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The step values of the first step of a call, kept by the caller for the next call: when
// that starts with the same pitch and width entries, increment and width offset (and the
// copy is still in the range of its pitch entry), they are taken as they stand.
struct StepCache {
    uint32_t pitchBits = 0;
    uint32_t incrementBits = 0;
    int32_t range = 0;
    uint32_t widthBits = 0;
    uint32_t offsetBits = 0;
    bool pitchValid = false;
    bool widthValid = false;
    bool forward = true;
    bool unwarped = true;
    double step = 0.0;
    double step7 = 0.0;
    float u = 1.0f;
    float e = 1.0f;
    float g = 1.0f;
    float h = 512.0f;
    double lowLast = 0.0;
    double highLast = 0.0;
    double hd = 0.0;
};

// The working values of one copy; the caller keeps them between blocks.
struct CopyState {
    double phase = 0.0;          // table positions
    int32_t rangeOffset = 0;     // range offset of the table in use (-16..16)
    const WaveSample* table = nullptr;
    StepCache* cache = nullptr; // optional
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
    if (std::fabs(step) <= 1024.0) // the usual case in one test (false for NaN)
        return step;
    if (!std::isfinite(step))
        return 0.0;
    while (std::fabs(step) > 1024.0)
        step *= 0.5;
    return step;
}

// One pitch entry: switches to the table of its range when the range changes and returns
// the step it gives, before limiting.
inline double pitchedStep(const Controls& c, float entry, int32_t& range, const WaveSample*& table,
                          const TableLookup& lookup)
{
    float m = entry;
    m = m > 1.0f ? 1.0f : (m >= -1.0f ? m : -1.0f); // NaN -> -1
    const int32_t r = static_cast<int32_t>(m * 16.01f);
    if (r != range) {
        range = r;
        if (const WaveSample* t = lookup(r * 3 + c.pitchIndex))
            table = t;
    }
    const double kk = pow2Poly(m);
    const double k2 = kk * kk;
    return k2 * k2 * static_cast<double>(c.increment);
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

namespace detail {

inline uint32_t bitsOf(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The start phase of a call: a non-finite phase restarts at 0; |phase| < 2048 needs no fmod.
inline double startPhase(double phase)
{
    if (!std::isfinite(phase))
        return 0.0;
    return wrap(std::fabs(phase) < 2048.0 ? phase : std::fmod(phase, 2048.0));
}

// One frame of the plain and AM modes: wrap, warp, read, add; the phase advanced by step.
template <int M>
inline void renderFrame(const WaveSample* t, double& phase, double step, float e, float g, float h, float a,
                        float* out, const float* in, int32_t i)
{
    phase = wrap(phase);
    const float s = readTable(t, phase, e, g, h);
    if (M == kAmplitudeModulated)
        out[i] += s * in[i] * a;
    else
        out[i] += s * a;
    phase += step;
}

// How the phase is wrapped in a step of 8 frames: kNoWrap when it stays within 0..1024 for
// the whole step, kForward when it runs forward from 0 (it never needs the wrap from
// below), kBoth otherwise.
enum WrapKind { kNoWrap, kForward, kBoth };

template <int W>
inline double nextPosition(double& phase, double step)
{
    if (W == kBoth)
        phase = wrap(phase);
    else if (W == kForward && phase > 1024.0)
        phase -= 1024.0;
    const double x = phase;
    phase += step;
    return x;
}

// The values of one control step; update recomputes only what a changed entry moves (the
// same entry bits give the same values).
struct StepControls {
    uint32_t pitchBits = 0;
    uint32_t widthBits = 0;
    double step = 0.0; // table positions per sample
    float u = 1.0f;    // width factor
    float e = 1.0f;
    float g = 1.0f;
    float h = 512.0f;
    // Bounds on the last phase of a forward step without wrap (table positions): below
    // lowLast every position is read below h, below highLast every position at or above h
    // stays below 1023 (with a margin far above the rounding of the sums).
    double lowLast = 511.999;
    double highLast = 1022.99;
    // Hoisted from the step loop: 7 x step (the last position of a step lies about that far
    // from its first), whether the step runs forward and whether the warp is the identity.
    double step7 = 0.0;
    double hd = 512.0; // h as a double
    bool forward = true;
    bool unwarped = true;

    void setPitch(const Controls& c, float entry, int32_t& range, const WaveSample*& table,
                  const TableLookup& lookup)
    {
        pitchBits = bitsOf(entry);
        step = limitStep(pitchedStep(c, entry, range, table, lookup));
        step7 = 7.0 * step;
        forward = step >= 0.0;
    }

    void setWidth(const Controls& c, float entry)
    {
        widthBits = bitsOf(entry);
        u = entry * 0.95f + c.widthOffset;
        u = u > 1.95f ? 1.95f : (u >= 0.05f ? u : 0.05f); // NaN -> 0.05
        e = 1.0f / u;
        g = 1.0f / (2.0f - u);
        h = 512.0f * u;
        lowLast = static_cast<double>(h) - 0.001;
        // 1 / g is 2 - u within a relative 2^-24 (under 1e-4 here), far inside the margin.
        highLast = static_cast<double>(h) + 510.97 * (2.0 - static_cast<double>(u));
        hd = static_cast<double>(h);
        unwarped = u == 1.0f;
    }

    // The first step of a call, from the cache where it holds the values of the same bits.
    void start(const Controls& c, int32_t& range, const WaveSample*& table, const TableLookup& lookup,
               StepCache* kept)
    {
        const float p0 = c.pitch[0];
        const float w0 = c.width[0];
        if (kept != nullptr && kept->pitchValid && bitsOf(p0) == kept->pitchBits &&
            bitsOf(c.increment) == kept->incrementBits && range == kept->range) {
            pitchBits = kept->pitchBits;
            step = kept->step;
            step7 = kept->step7;
            forward = kept->forward;
        } else {
            setPitch(c, p0, range, table, lookup);
            if (kept != nullptr) {
                kept->pitchBits = pitchBits;
                kept->incrementBits = bitsOf(c.increment);
                kept->range = range;
                kept->step = step;
                kept->step7 = step7;
                kept->forward = forward;
                kept->pitchValid = true;
            }
        }
        if (kept != nullptr && kept->widthValid && bitsOf(w0) == kept->widthBits &&
            bitsOf(c.widthOffset) == kept->offsetBits) {
            widthBits = kept->widthBits;
            u = kept->u;
            e = kept->e;
            g = kept->g;
            h = kept->h;
            lowLast = kept->lowLast;
            highLast = kept->highLast;
            hd = kept->hd;
            unwarped = kept->unwarped;
        } else {
            setWidth(c, w0);
            if (kept != nullptr) {
                kept->widthBits = widthBits;
                kept->offsetBits = bitsOf(c.widthOffset);
                kept->u = u;
                kept->e = e;
                kept->g = g;
                kept->h = h;
                kept->lowLast = lowLast;
                kept->highLast = highLast;
                kept->hd = hd;
                kept->unwarped = unwarped;
                kept->widthValid = true;
            }
        }
    }

    void update(const Controls& c, int32_t k, int32_t& range, const WaveSample*& table, const TableLookup& lookup)
    {
        if (bitsOf(c.pitch[k]) != pitchBits)
            setPitch(c, c.pitch[k], range, table, lookup);
        if (bitsOf(c.width[k]) != widthBits)
            setWidth(c, c.width[k]);
    }
};

#if defined(__SSE2__)
// One table point into the lowest lane of a vector (the others 0), read whole. An aligned
// 4-byte load is one indivisible read on x86, which is all a relaxed atomic load is there;
// the compilers' own atomic loads take a detour through a general register, this does not.
// The thread sanitizer build keeps the atomic load so that it sees the reads.
inline __m128 loadPoint(const WaveSample* p)
{
#if defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
    __m128 v;
    __asm__("movss %1, %0" : "=x"(v) : "m"(*p));
    return v;
#else
    return _mm_set_ss(p->load(std::memory_order_relaxed));
#endif
}

// Two neighbouring table points, p[0] and p[1], into the two lowest lanes (the others 0)
// with one 8-byte load. Each point lies whole within the load (points are 4-byte aligned,
// so no point straddles a cache line), so each is still read as one indivisible value.
inline __m128 loadPair(const WaveSample* p)
{
#if defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
    __m128 v;
    __asm__("movsd %1, %0" : "=x"(v) : "m"(*reinterpret_cast<const WaveSample(*)[2]>(p)));
    return v;
#else
    return _mm_unpacklo_ps(loadPoint(p), loadPoint(p + 1));
#endif
}

// Four table points in one vector.
inline __m128 loadFour(const WaveSample* p0, const WaveSample* p1, const WaveSample* p2, const WaveSample* p3)
{
    return _mm_movelh_ps(_mm_unpacklo_ps(loadPoint(p0), loadPoint(p1)), _mm_unpacklo_ps(loadPoint(p2), loadPoint(p3)));
}

// Interpolated table reads at four positions (frames 0, 1 in p01, frames 2, 3 in p23), as
// readTable does: the same truncation, the same double difference rounded to float.
// Masked: the indices wrap at the table end; without, every position must lie in 0..1023
// (exclusive), so the two points of each read are t[j] and t[j + 1].
template <bool Masked>
inline __m128 readFour(const WaveSample* t, __m128d p01, __m128d p23, __m128 one)
{
    const __m128i j01 = _mm_cvttpd_epi32(p01);
    const __m128i j23 = _mm_cvttpd_epi32(p23);
    const __m128d f01 = _mm_sub_pd(p01, _mm_cvtepi32_pd(j01));
    const __m128d f23 = _mm_sub_pd(p23, _mm_cvtepi32_pd(j23));
    const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(f01), _mm_cvtpd_ps(f23));
    __m128 va;
    __m128 vb;
    if (Masked) {
        const __m128i mask = _mm_set1_epi32(kTableMask);
        const __m128i j0123 = _mm_unpacklo_epi64(j01, j23);
        const __m128i j = _mm_and_si128(j0123, mask);
        const __m128i k = _mm_and_si128(_mm_add_epi32(j0123, _mm_set1_epi32(1)), mask);
        const size_t j0 = static_cast<uint32_t>(_mm_cvtsi128_si32(j));
        const size_t j1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(j, 0x55)));
        const size_t j2 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(j, 0xaa)));
        const size_t j3 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(j, 0xff)));
        va = loadFour(t + j0, t + j1, t + j2, t + j3);
        const size_t k0 = static_cast<uint32_t>(_mm_cvtsi128_si32(k));
        const size_t k1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 0x55)));
        const size_t k2 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 0xaa)));
        const size_t k3 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 0xff)));
        vb = loadFour(t + k0, t + k1, t + k2, t + k3);
    } else {
        // The indices straight from the two truncations (lanes 0 and 1 of each).
#if defined(__x86_64__) || defined(_M_X64)
        // Both indices of a pair through one 64-bit move (integer shifts, no vector shuffle).
        const uint64_t q01 = static_cast<uint64_t>(_mm_cvtsi128_si64(j01));
        const uint64_t q23 = static_cast<uint64_t>(_mm_cvtsi128_si64(j23));
        const size_t j0 = static_cast<uint32_t>(q01);
        const size_t j1 = static_cast<size_t>(q01 >> 32);
        const size_t j2 = static_cast<uint32_t>(q23);
        const size_t j3 = static_cast<size_t>(q23 >> 32);
#else
        const size_t j0 = static_cast<uint32_t>(_mm_cvtsi128_si32(j01));
        const size_t j1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(j01, 0x55)));
        const size_t j2 = static_cast<uint32_t>(_mm_cvtsi128_si32(j23));
        const size_t j3 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(j23, 0x55)));
#endif
        // Each read's two points with one load: lanes a0 a1 b0 b1 and a2 a3 b2 b3.
        const __m128 ab01 = _mm_unpacklo_ps(loadPair(t + j0), loadPair(t + j1));
        const __m128 ab23 = _mm_unpacklo_ps(loadPair(t + j2), loadPair(t + j3));
        va = _mm_movelh_ps(ab01, ab23);
        vb = _mm_movehl_ps(ab23, ab01);
    }
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, f), va), _mm_mul_ps(f, vb));
}

// Which form of the warp a step's positions take: all unwarped (u = 1), all below h
// (phase x e), all at or above h ((phase - h) x g + 512), or some of each (both forms
// computed, one kept per frame).
enum WarpShape { kUnwarped, kLow, kHigh, kMixed };

template <int S>
inline __m128d warpTwo(__m128d p, __m128d e, __m128d g, __m128d h)
{
    if (S == kUnwarped)
        return p;
    const __m128d lo = _mm_mul_pd(p, e);
    if (S == kLow)
        return lo;
    const __m128d hi = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(p, h), g), _mm_set1_pd(512.0));
    if (S == kHigh)
        return hi;
    const __m128d below = _mm_cmplt_pd(p, h);
    return _mm_or_pd(_mm_and_pd(below, lo), _mm_andnot_pd(below, hi));
}

// A whole control step of 8 frames: the phase runs first, its read positions are then
// warped and read four at a time.
template <int M, int W, int S, bool Masked>
inline void renderStep(const WaveSample* t, double& phase, const StepControls& v, float a, float* out,
                       const float* in)
{
    const double step = v.step;
    __m128d p[4];
    for (int32_t q = 0; q < 4; ++q) {
        const double x0 = nextPosition<W>(phase, step);
        const double x1 = nextPosition<W>(phase, step);
        p[q] = _mm_setr_pd(x0, x1);
    }
    if (S != kUnwarped) {
        const __m128d ev = _mm_set1_pd(static_cast<double>(v.e));
        const __m128d gv = _mm_set1_pd(static_cast<double>(v.g));
        const __m128d hv = _mm_set1_pd(v.hd);
        for (int32_t q = 0; q < 4; ++q)
            p[q] = warpTwo<S>(p[q], ev, gv, hv);
    }
    const __m128 av = _mm_set1_ps(a);
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 s0 = readFour<Masked>(t, p[0], p[1], one);
    __m128 s1 = readFour<Masked>(t, p[2], p[3], one);
    if (M == kAmplitudeModulated) {
        s0 = _mm_mul_ps(s0, _mm_loadu_ps(in));
        s1 = _mm_mul_ps(s1, _mm_loadu_ps(in + 4));
    }
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(s0, av)));
    _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(s1, av)));
}
#else
enum WarpShape { kUnwarped, kLow, kHigh, kMixed };

template <int M, int W, int S, bool Masked>
inline void renderStep(const WaveSample* t, double& phase, const StepControls& v, float a, float* out,
                       const float* in)
{
    for (int32_t i = 0; i < kControlStep; ++i)
        renderFrame<M>(t, phase, v.step, v.e, v.g, v.h, a, out, in, i);
}
#endif

// The plain and AM modes without sync. At u = 1 the warp gives every position back
// unchanged (e = g = 1, h = 512: phase x 1, or phase - 512 + 512, both exact for phases in
// -1024..1024), so it is skipped; otherwise a step takes only the form of the warp its
// positions need.
template <int M>
void renderDirect(CopyState& st, const Controls& c, const TableLookup& lookup, float* out, const float* in,
                  int32_t n)
{
    double phase = startPhase(st.phase);
    int32_t range = st.rangeOffset;
    const WaveSample* table = st.table;
    StepControls v;
    v.start(c, range, table, lookup, st.cache);
    const int32_t fullSteps = n / kControlStep;
    for (int32_t k = 0; k < fullSteps; ++k) {
        v.update(c, k, range, table, lookup);
        const float a = c.amp[k];
        float* o = out + k * kControlStep;
        const float* x = M == kAmplitudeModulated ? in + k * kControlStep : nullptr;
        // The phase runs forward from 0: does it stay at or below 1024 (no wrap in this
        // step)? Then the positions rise through the step, from the phase to about last:
        // they show which side of h they lie on and whether the reads can pass 1023 (only
        // then the indices need the wrap at the table end). Rounding moves each sum by at
        // most 2^-43 (phases below 2048), far below the margins.
        if (v.forward && phase >= 0.0) {
            const double last = phase + v.step7;
            if (last >= 1023.999) {
                if (v.unwarped)
                    renderStep<M, kForward, kUnwarped, true>(table, phase, v, a, o, x);
                else
                    renderStep<M, kForward, kMixed, true>(table, phase, v, a, o, x);
            } else if (v.unwarped) {
                if (last < 1022.999)
                    renderStep<M, kNoWrap, kUnwarped, false>(table, phase, v, a, o, x);
                else
                    renderStep<M, kNoWrap, kUnwarped, true>(table, phase, v, a, o, x);
            } else {
                if (last < v.lowLast) {
                    // Below h the positions stay below h x e, about 512.
                    renderStep<M, kNoWrap, kLow, false>(table, phase, v, a, o, x);
                } else if (phase >= v.hd) {
                    if (last < v.highLast)
                        renderStep<M, kNoWrap, kHigh, false>(table, phase, v, a, o, x);
                    else
                        renderStep<M, kNoWrap, kHigh, true>(table, phase, v, a, o, x);
                } else {
                    renderStep<M, kNoWrap, kMixed, true>(table, phase, v, a, o, x);
                }
            }
        } else if (v.unwarped) {
            renderStep<M, kBoth, kUnwarped, true>(table, phase, v, a, o, x);
        } else {
            renderStep<M, kBoth, kMixed, true>(table, phase, v, a, o, x);
        }
    }
    const int32_t i0 = fullSteps * kControlStep;
    if (i0 < n) {
        v.update(c, fullSteps, range, table, lookup);
        const float* x = M == kAmplitudeModulated ? in + i0 : nullptr;
        for (int32_t i = 0; i < n - i0; ++i)
            renderFrame<M>(table, phase, v.step, v.e, v.g, v.h, c.amp[fullSteps], out + i0, x, i);
    }
    st.phase = M == kAmplitudeModulated ? static_cast<double>(static_cast<float>(std::fmod(phase, 1024.0))) : phase;
    st.rangeOffset = range;
    st.table = table;
}

} // namespace detail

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
    if (M != kFrequencyModulated && !Sync) {
        detail::renderDirect<M>(st, c, lookup, out, in, n);
        return;
    }
    double phase = detail::startPhase(st.phase);
    int32_t range = st.rangeOffset;
    const WaveSample* table = st.table;
    for (int32_t i0 = 0, k = 0; i0 < n; i0 += kControlStep, ++k) {
        const float a = c.amp[k];
        double step = pitchedStep(c, c.pitch[k], range, table, lookup);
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

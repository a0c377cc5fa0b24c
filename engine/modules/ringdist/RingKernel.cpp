#include "engine/modules/ringdist/RingKernel.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/modules/envelope/SegmentMath.h"

namespace {

// Sets the ramps towards the next targets; a broken state or target restarts from 0.
inline void nextRingStep(RingState_c& st, float gainTarget, float depthTarget)
{
    if (!isFiniteF(st.gain))
        st.gain = 0.0f;
    if (!isFiniteF(st.depth))
        st.depth = 0.0f;
    if (!isFiniteF(gainTarget))
        gainTarget = 0.0f;
    if (!isFiniteF(depthTarget))
        depthTarget = 0.0f;
    // From 0 to a target of 1 the step is 0.125, so the eighth sample arrives. Only depth is
    // clamped; gain may leave 0..1.
    st.gainStep = (gainTarget - st.gain) * 0.125f;
    st.depthStep = (clampF(depthTarget, 0.0f, 1.0f) - st.depth) * 0.125f;
}

// Whether adding `step` leaves `value` as it is, bit for bit: then all eight additions of
// a step do, and the ramp holds its value for the step. A held note's ramps settle there
// within a few steps (the steps become too small to move the value), and the chain of
// eight dependent additions per step is then skipped.
inline bool rampHolds(float value, float step)
{
    const float next = value + step;
    uint32_t a, b;
    std::memcpy(&a, &value, sizeof a);
    std::memcpy(&b, &next, sizeof b);
    return a == b;
}

// One ramp of a whole control step, ahead of its samples: the same additions, one after
// the other, so the sample loops below can run four samples at a time.
inline void fillRamp(float* out, float& v, float step)
{
    if (rampHolds(v, step)) {
        for (int j = 0; j < 8; ++j)
            out[j] = v;
        return;
    }
    for (int j = 0; j < 8; ++j) {
        v += step;
        out[j] = v;
    }
}

struct RingRamps {
    alignas(16) float depth[8];
    alignas(16) float gain[8];

    void fill(float& d, float& g, float depthStep, float gainStep)
    {
        fillRamp(depth, d, depthStep);
        fillRamp(gain, g, gainStep);
    }
};

#if defined(__SSE2__)
// ((1 - depth) + depth * a) * b * gain added to out, four samples.
inline void ringFour(const float* a, const float* b, float* out, const float* depth, const float* gain)
{
    const __m128 d = _mm_load_ps(depth);
    const __m128 mix = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(1.0f), d), _mm_mul_ps(d, _mm_loadu_ps(a)));
    const __m128 r = _mm_mul_ps(_mm_mul_ps(mix, _mm_loadu_ps(b)), _mm_load_ps(gain));
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), r));
}
#endif

// Both kernels run whole control steps: the ramps' targets are taken at each step's first
// sample, as a per-sample test of (i & 7) would, without the test in the sample loop. The
// channels share the ramps.
template <int Channels>
void ringSteps(const float* const in1[], const float* const in2[], float* const out[],
               int32_t frames, const float* gains, const float* depths, RingState_c& st)
{
    float gain = st.gain;
    float depth = st.depth;
    for (int32_t i0 = 0; i0 < frames; i0 += 8) {
        st.gain = gain;
        st.depth = depth;
        nextRingStep(st, *gains++, *depths++);
        gain = st.gain;
        depth = st.depth;
        const float gainStep = st.gainStep;
        const float depthStep = st.depthStep;
        const int32_t end = frames - i0 < 8 ? frames : i0 + 8;
#if defined(__SSE2__)
        if (end - i0 == 8) {
            RingRamps r;
            r.fill(depth, gain, depthStep, gainStep);
            for (int j = 0; j < 8; j += 4) {
                for (int c = 0; c < Channels; ++c)
                    ringFour(in1[c] + i0 + j, in2[c] + i0 + j, out[c] + i0 + j, r.depth + j, r.gain + j);
            }
            continue;
        }
#endif
        for (int32_t i = i0; i < end; ++i) {
            depth += depthStep;
            gain += gainStep;
            const float dry = 1.0f - depth;
            for (int c = 0; c < Channels; ++c)
                out[c][i] += (dry + depth * in1[c][i]) * in2[c][i] * gain;
        }
    }
    st.gain = gain;
    st.depth = depth;
}

} // namespace

void ringModMono(const float* in1, const float* in2, float* out, int32_t frames,
                 const float* gains, const float* depths, RingState_c& st)
{
    const float* const a[1] = {in1};
    const float* const b[1] = {in2};
    float* const o[1] = {out};
    ringSteps<1>(a, b, o, frames, gains, depths, st);
}

void ringModStereo(const float* in1L, const float* in1R, const float* in2L, const float* in2R,
                   float* outL, float* outR, int32_t frames, const float* gains,
                   const float* depths, RingState_c& st)
{
    const float* const a[2] = {in1L, in1R};
    const float* const b[2] = {in2L, in2R};
    float* const o[2] = {outL, outR};
    ringSteps<2>(a, b, o, frames, gains, depths, st);
}

float distortionK(float intense)
{
    double x = isFiniteF(intense) ? intense : 0.0;
    if (x < 0.0)
        x = 0.0;
    if (x > 1.0)
        x = 1.0;
    // x^0.25 as two square roots: correctly rounded on every build, unlike pow.
    return static_cast<float>(std::sqrt(std::sqrt(x)));
}

#if defined(__SSE2__)
namespace {

// Two floats to and from the low half of a register (the integer forms may alias floats).
inline __m128 loadTwo(const float* p)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

inline void storeTwo(float* p, __m128 v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
}

// distortionCurve on two samples in double lanes: the same IEEE operations, lane by lane.
inline __m128 distortionPair(const float* x, __m128d a, __m128d c, __m128d s)
{
    const __m128d dx = _mm_cvtps_pd(loadTwo(x));
    // dx < 0 ? -dx : dx, NaN kept as it is.
    const __m128d negative = _mm_cmplt_pd(dx, _mm_setzero_pd());
    const __m128d flipped = _mm_xor_pd(dx, _mm_and_pd(negative, _mm_set1_pd(-0.0)));
    return _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_div_pd(a, _mm_add_pd(flipped, c)), s), dx));
}

} // namespace
#endif

void distortionBlock(const float* in, float* out, int32_t n, float k)
{
    int32_t i = 0;
    // At k = 0 the curve is (0 / (|x| + 1.001) + 1) x: exactly x for every finite x, so
    // the loop (and its division) is skipped; the result is the same bit for bit.
    if (k == 0.0f) {
        if (in != out)
            for (; i < n; ++i)
                out[i] += in[i];
        return;
    }
#if defined(__SSE2__)
    // Two samples to a division: the loop is bound by the divider's throughput.
    const double dk = k;
    const __m128d a = _mm_set1_pd(0.4 * dk);
    const __m128d c = _mm_set1_pd(1.001 - dk);
    const __m128d s = _mm_set1_pd(1.0 - dk);
    if (in == out) {
        for (; i + 2 <= n; i += 2)
            storeTwo(out + i, distortionPair(in + i, a, c, s));
    } else {
        for (; i + 2 <= n; i += 2) {
            storeTwo(out + i, _mm_add_ps(loadTwo(out + i), distortionPair(in + i, a, c, s)));
        }
    }
#endif
    if (in == out) {
        for (; i < n; ++i)
            out[i] = distortionCurve(in[i], k);
    } else {
        for (; i < n; ++i)
            out[i] += distortionCurve(in[i], k);
    }
}

/*
 * Mixes ring-modulated sound into output buffers and shapes samples through a saturating curve.
 * The ring loops keep their ramps in the caller's RingState_c, take a new pair of targets every 8
 * frames and continue from the stored levels on the next call. The distortion half keeps no state:
 * distortionK turns the setting into k, and distortionBlock applies the curve with it.
 */
#include "engine/modules/ringdist/RingKernel.h"

#include <cmath>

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

} // namespace

void ringModMono(const float* in1, const float* in2, float* out, int32_t frames,
                 const float* gains, const float* depths, RingState_c& st)
{
    float gain = st.gain;
    float depth = st.depth;
    for (int32_t i = 0; i < frames; ++i) {
        // Counts from frame 0 of each call: a 12-frame call ends halfway through its second ramp,
        // and the next call starts a new ramp from that level.
        if ((i & 7) == 0) {
            // The running levels go into st first because nextRingStep measures from there;
            // reading them back picks up a level it has reset to 0.
            st.gain = gain;
            st.depth = depth;
            nextRingStep(st, *gains++, *depths++);
            gain = st.gain;
            depth = st.depth;
        }
        depth += st.depthStep;
        gain += st.gainStep;
        out[i] += ((1.0f - depth) + depth * in1[i]) * in2[i] * gain;
    }
    st.gain = gain;
    st.depth = depth;
}

void ringModStereo(const float* in1L, const float* in1R, const float* in2L, const float* in2R,
                   float* outL, float* outR, int32_t frames, const float* gains,
                   const float* depths, RingState_c& st)
{
    float gain = st.gain;
    float depth = st.depth;
    for (int32_t i = 0; i < frames; ++i) {
        if ((i & 7) == 0) {
            st.gain = gain;
            st.depth = depth;
            nextRingStep(st, *gains++, *depths++);
            gain = st.gain;
            depth = st.depth;
        }
        depth += st.depthStep;
        gain += st.gainStep;
        float dry = 1.0f - depth;
        outL[i] += (dry + depth * in1L[i]) * in2L[i] * gain;
        outR[i] += (dry + depth * in1R[i]) * in2R[i] * gain;
    }
    st.gain = gain;
    st.depth = depth;
}

float distortionK(float intense)
{
    double x = isFiniteF(intense) ? intense : 0.0;
    if (x < 0.0)
        x = 0.0;
    // With k at most 1, the curve's 1.001 - k stays above 0, so a silent sample does not divide by
    // 0. An intensity of 0.0625 gives k = 0.5.
    if (x > 1.0)
        x = 1.0;
    // x^0.25 as two square roots: correctly rounded on every build, unlike pow.
    return static_cast<float>(std::sqrt(std::sqrt(x)));
}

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
    // At k = 1 a sample of 1 becomes 0.4 / 1.001, just under 0.4. The single-step loops take the
    // last n % 4 samples.
    if (in == out) {
        for (; i + 4 <= n; i += 4) {
            out[i] = distortionCurve(in[i], k);
            out[i + 1] = distortionCurve(in[i + 1], k);
            out[i + 2] = distortionCurve(in[i + 2], k);
            out[i + 3] = distortionCurve(in[i + 3], k);
        }
        for (; i < n; ++i)
            out[i] = distortionCurve(in[i], k);
    } else {
        for (; i + 4 <= n; i += 4) {
            out[i] += distortionCurve(in[i], k);
            out[i + 1] += distortionCurve(in[i + 1], k);
            out[i + 2] += distortionCurve(in[i + 2], k);
            out[i + 3] += distortionCurve(in[i + 3], k);
        }
        for (; i < n; ++i)
            out[i] += distortionCurve(in[i], k);
    }
}

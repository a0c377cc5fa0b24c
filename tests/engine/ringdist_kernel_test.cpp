// The ring modulator's ramps and the distortion curve.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/modules/ringdist/RingKernel.h"

namespace {

TEST(RingDistKernel, GainAndDepthRampInOverTheFirstControlStep)
{
    float in1[32], in2[32], out[32] = {};
    // One target per control step of 8 samples, so 32 samples need four.
    float gains[4] = {1, 1, 1, 1};
    float depths[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 32; ++i) {
        in1[i] = 0.3f - 0.02f * i;
        in2[i] = 0.8f;
    }
    RingState_c st; // a new note: gain and depth at 0
    ringModMono(in1, in2, out, 32, gains, depths, st);
    for (int i = 0; i < 8; ++i) {
        // The ramp is linear and reaches its target on the eighth sample: 0.125 at i = 0, 1.0 at i
        // = 7. The depth runs in parallel, from 0.0625 to 0.5.
        float g = 0.125f * (i + 1);
        float d = 0.5f * 0.125f * (i + 1);
        EXPECT_NEAR(out[i], ((1 - d) + d * in1[i]) * in2[i] * g, 1e-6) << i;
    }
    for (int i = 8; i < 32; ++i)
        EXPECT_NEAR(out[i], (0.5f + 0.5f * in1[i]) * in2[i], 1e-6) << i;
    // The state keeps the values reached, from which the next block goes on.
    EXPECT_FLOAT_EQ(st.gain, 1.0f);
    EXPECT_FLOAT_EQ(st.depth, 0.5f);
}

TEST(RingDistKernel, DepthTargetsAreClampedAndStereoKeepsTheSides)
{
    float l1[16], r1[16], l2[16], r2[16], oL[16] = {}, oR[16] = {};
    for (int i = 0; i < 16; ++i) {
        l1[i] = 0.5f;
        r1[i] = -0.5f;
        l2[i] = 0.4f;
        r2[i] = 0.2f;
    }
    float gains[2] = {2, 2};
    float depths[2] = {1.5f, 1.5f};
    RingState_c st;
    // The state starts at the targets, so there is no ramp to allow for.
    st.gain = 2.0f;
    st.depth = 1.0f;
    ringModStereo(l1, r1, l2, r2, oL, oR, 16, gains, depths, st);
    EXPECT_FLOAT_EQ(st.depth, 1.0f); // 1.5 counts as 1
    // At depth 1 only the product is left: 0.5 * 0.4 * 2 = 0.4 on the left, -0.2 on the right.
    EXPECT_NEAR(oL[15], 0.5f * 0.4f * 2.0f, 1e-6);
    EXPECT_NEAR(oR[15], -0.5f * 0.2f * 2.0f, 1e-6);

    float in[8] = {1, 1, 1, 1, 1, 1, 1, 1}, out[8] = {};
    float g[1] = {1}, neg[1] = {-0.2f};
    RingState_c s2;
    s2.gain = 1.0f;
    ringModMono(in, in, out, 8, g, neg, s2);
    EXPECT_FLOAT_EQ(s2.depth, 0.0f); // -0.2 counts as 0

    // A broken ramp restarts from 0 instead of staying NaN.
    RingState_c bad;
    bad.gain = std::nanf("");
    bad.depth = INFINITY;
    float o3[8] = {};
    ringModMono(in, in, o3, 8, g, g, bad);
    EXPECT_TRUE(std::isfinite(o3[7]));
    EXPECT_FLOAT_EQ(bad.gain, 1.0f);
}

// The kernels run whole steps four samples at a time, and a step whose ramp additions no
// longer move a ramp holds it without adding; every sample must still be the per-sample
// expression of the ramps, bit for bit, for any length (a partial last step too): targets
// that move every step, targets held until the ramps settle (one of them or both), and a
// ramp at -0 (adding +0 turns it into +0, so it does not hold).
TEST(RingDistKernel, EverySampleIsThePerSampleExpression)
{
    enum Targets { kMoving, kHeld, kHeldGainOnly, kNegativeZero };
    struct Case {
        int frames;
        Targets targets;
    };
    const Case cases[] = {{8, kMoving},        {29, kMoving},  {64, kMoving}, {256, kHeld}, {203, kHeld},
                          {256, kHeldGainOnly}, {64, kNegativeZero}};
    for (const Case& c : cases) {
        constexpr int kMax = 256;
        const int frames = c.frames;
        float in1[kMax], in2[kMax], in3[kMax], in4[kMax], gains[kMax / 8], depths[kMax / 8];
        for (int i = 0; i < kMax; ++i) {
            in1[i] = std::sin(0.37f * i);
            in2[i] = 0.9f - 0.0031f * i;
            in3[i] = std::cos(0.23f * i);
            in4[i] = 0.0013f * i - 0.4f;
        }
        for (int k = 0; k < kMax / 8; ++k) {
            const bool moving = c.targets == kMoving || (c.targets == kHeldGainOnly && k % 2 == 1);
            gains[k] = c.targets == kNegativeZero ? 0.0f : (c.targets == kMoving ? 0.3f + 0.17f * (k % 8) : 0.175f);
            depths[k] = c.targets == kNegativeZero ? -0.0f : (moving ? 0.91f - 0.13f * (k % 8) : 0.5f);
        }
        float mono[kMax], left[kMax], right[kMax], wantMono[kMax], wantLeft[kMax], wantRight[kMax];
        for (int i = 0; i < kMax; ++i)
            mono[i] = left[i] = right[i] = wantMono[i] = wantLeft[i] = wantRight[i] = 0.01f * i;
        const float gain0 = c.targets == kNegativeZero ? -0.0f : 0.2f;
        const float depth0 = c.targets == kNegativeZero ? -0.0f : 0.7f;
        RingState_c st, stereo;
        st.gain = stereo.gain = gain0;
        st.depth = stereo.depth = depth0;
        float gain = gain0, depth = depth0, gainStep = 0.0f, depthStep = 0.0f;
        for (int i = 0; i < frames; ++i) {
            if (i % 8 == 0) { // each step ramps towards its targets (depth clamped to 0..1)
                const float d = depths[i / 8] > 1.0f ? 1.0f : (depths[i / 8] < 0.0f ? 0.0f : depths[i / 8]);
                gainStep = (gains[i / 8] - gain) * 0.125f;
                depthStep = (d - depth) * 0.125f;
            }
            depth += depthStep;
            gain += gainStep;
            wantMono[i] += ((1.0f - depth) + depth * in1[i]) * in2[i] * gain;
            wantLeft[i] += ((1.0f - depth) + depth * in1[i]) * in2[i] * gain;
            wantRight[i] += ((1.0f - depth) + depth * in3[i]) * in4[i] * gain;
        }
        ringModMono(in1, in2, mono, frames, gains, depths, st);
        ringModStereo(in1, in3, in2, in4, left, right, frames, gains, depths, stereo);
        EXPECT_EQ(std::memcmp(mono, wantMono, sizeof mono), 0) << frames << " " << c.targets;
        EXPECT_EQ(std::memcmp(left, wantLeft, sizeof left), 0) << frames << " " << c.targets;
        EXPECT_EQ(std::memcmp(right, wantRight, sizeof right), 0) << frames << " " << c.targets;
        EXPECT_EQ(std::memcmp(&st.gain, &gain, sizeof gain), 0) << frames << " " << c.targets;
        EXPECT_EQ(std::memcmp(&st.depth, &depth, sizeof depth), 0) << frames << " " << c.targets;
        EXPECT_EQ(std::memcmp(&stereo.depth, &depth, sizeof depth), 0) << frames << " " << c.targets;
        EXPECT_EQ(std::memcmp(&stereo.gain, &gain, sizeof gain), 0) << frames << " " << c.targets;
    }
}

TEST(RingDistKernel, DistortionCurve)
{
    struct Case {
        float intense, x, y;
    };
    // At k = 1 the cases fit y = 0.4x / (|x| + 0.001): x = 0.001 gives 0.0004 / 0.002 = 0.2, so
    // tiny inputs are raised strongly.
    const Case cases[] = {
        {0.0f, 0.7f, 0.7f},         {0.0f, -0.25f, -0.25f},     {1.0f, 1.0f, 0.4f / 1.001f},
        {1.0f, -1.0f, -0.4f / 1.001f}, {1.0f, 0.001f, 0.2f},     {1.0f, 0.0f, 0.0f},
        // k = 0.5 at 0.0625: y = (0.2 / (|x| + 0.501) + 0.5) x
        {0.0625f, 0.5f, (0.2f / (0.5f + 0.501f) + 0.5f) * 0.5f},
    };
    for (const Case& c : cases) {
        float k = distortionK(c.intense);
        EXPECT_NEAR(distortionCurve(c.x, k), c.y, 1e-5) << c.intense << " " << c.x;
    }
    EXPECT_FLOAT_EQ(distortionK(0.0625f), 0.5f);
    // NaN counts as no distortion, and values above 1 are limited to 1.
    EXPECT_FLOAT_EQ(distortionK(std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(distortionK(7.0f), 1.0f);
    // Saturation: the curve is odd and bounded near 0.4 at full intensity.
    float k = distortionK(1.0f);
    // At full intensity 0.01 already gives about 0.364; larger inputs approach 0.4 without
    // reaching it.
    for (float x = 0.01f; x < 10.0f; x *= 1.5f) {
        EXPECT_LT(distortionCurve(x, k), 0.4f);
        EXPECT_FLOAT_EQ(distortionCurve(-x, k), -distortionCurve(x, k));
    }
}

// The block runs two samples to a division; every sample must be the one-sample curve's
// bit for bit, signed zeros and non-finite samples included, at odd lengths too.
TEST(RingDistKernel, DistortionBlockInPlaceOrAddingEqualsTheCurve)
{
    const float samples[] = {-0.5f, -0.1f, -0.0f, 0.0f, 0.1f, 0.4f, 1.0f, -3.0f, 1e-40f, -1e30f,
                             std::nanf(""), -std::nanf(""), INFINITY, -INFINITY, 0.7f, -0.9f, 0.25f};
    constexpr int kCount = static_cast<int>(sizeof samples / sizeof samples[0]);
    auto bits = [](float x) {
        uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (float intense : {0.3f, 1.0f, 0.0f}) {
        const float k = distortionK(intense);
        for (int n : {kCount, kCount - 1, 2, 1}) {
            float buf[kCount], out[kCount];
            for (int i = 0; i < n; ++i) {
                buf[i] = samples[i];
                out[i] = 1.0f;
            }
            distortionBlock(samples, out, n, k);
            distortionBlock(buf, buf, n, k);
            for (int i = 0; i < n; ++i) {
                // At k = 0 the block leaves samples as they are (the curve is the identity
                // for finite ones).
                const float curve = k == 0.0f ? samples[i] : distortionCurve(samples[i], k);
                EXPECT_EQ(bits(buf[i]), bits(curve)) << intense << " " << n << " " << i;
                EXPECT_EQ(bits(out[i]), bits(1.0f + curve)) << intense << " " << n << " " << i;
            }
        }
    }
}

} // namespace

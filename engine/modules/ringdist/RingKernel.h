#pragma once
// Ring modulator and distortion sample loops, apart from the bus handling of their modules.
//
// Ring modulator: out += ((1 - depth) + depth x in1) x in2 x gain. Gain and depth targets
// come one per control step (8 samples) and are reached by straight ramps over those
// 8 samples; depth targets are clamped to 0..1. At depth 0 the output is input 2 scaled by
// the gain, at depth 1 the product of the two inputs.
//
// Distortion: y = (0.4 k / (|x| + 1.001 - k) + 1 - k) x, k = Intense^0.25, in double
// precision: the identity at Intense 0, a hard limit near +-0.4 at Intense 1.
//
// Audio thread. No allocation, no library maths in the loops.

#include <cstdint>

// The gain and depth ramps of a ring modulator; they persist between blocks.
struct RingState_c {
    float gain = 0.0f;
    float gainStep = 0.0f;  // per sample
    float depth = 0.0f;
    float depthStep = 0.0f; // per sample
};

// One entry of `gains` and `depths` per 8 frames, from frame 0 of the call.
void ringModMono(const float* in1, const float* in2, float* out, int32_t frames,
                 const float* gains, const float* depths, RingState_c& st);
void ringModStereo(const float* in1L, const float* in1R, const float* in2L, const float* in2R,
                   float* outL, float* outR, int32_t frames, const float* gains,
                   const float* depths, RingState_c& st);

// k of the distortion curve for an intensity 0..1 (clamped; NaN counts as 0).
float distortionK(float intense);
// The transfer curve for one sample.
inline float distortionCurve(float x, float k)
{
    double dk = k;
    double dx = x;
    return static_cast<float>((0.4 * dk / ((dx < 0.0 ? -dx : dx) + (1.001 - dk)) + (1.0 - dk)) * dx);
}
// Shapes n samples: in place when in == out, otherwise added into out.
void distortionBlock(const float* in, float* out, int32_t n, float k);

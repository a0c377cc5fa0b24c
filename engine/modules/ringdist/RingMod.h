#pragma once
// RingMod_c: the voice's ring modulator. Multiplies the two oscillator buses with a variable
// depth into the filter's input bus: out += ((1 - depth) + depth x in1) x in2 x gain, with
// gain and depth targets from the voice's per-step arrays (one entry per 8 samples) reached
// by straight ramps. Either input holding stereo content makes the whole render stereo.
//
// Audio thread: note start and render. The voice binds the two arrays once.

#include <cstdint>

#include "engine/modules/base/VariatorBase.h"
#include "engine/modules/ringdist/RingKernel.h"

class RingMod_c : public VariatorTone_c {
public:
    // Longest render of one call: one array entry per 8 frames of a sub-block.
    static constexpr int32_t kMaxFrames = 256;

    RingMod_c() = default;
    ~RingMod_c() override = default;

    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    // A note without keepLevel fades gain and depth in from 0 over its first 8 samples.
    void startNote(int32_t set, Note_c note, bool keepLevel) override;
    // Active only with both arrays.
    void checkReady() override;
    void render(int32_t frames) override;

    // The kernels; true when the output write was opened and closed.
    bool renderMono(int32_t frames);
    bool renderStereo(int32_t frames);

    // Per-step gain and depth targets (at least frames / 8 entries per render).
    void setArrays(const float* gains, const float* depths);
    const RingState_c& getState() const { return ramp; }

private:
    const float* gainArray = nullptr;
    const float* gainCursor = nullptr;
    const float* depthArray = nullptr;
    const float* depthCursor = nullptr;
    RingState_c ramp; // ringGain, ringGainStep, ringDepth, ringDepthStep
};

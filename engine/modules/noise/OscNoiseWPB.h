#pragma once
// OscNoiseWPB_c: the voice's noise generator (type "GCN1"): white, pink or brown noise
// ("Mode") from the shared noise table (NoiseTable.h, noise::render). In this product it
// sounds only as the filter's FM source.
//
// The owner binds the amplitude array (one value per 8 samples) and sets ampFromArray
// before each render; with it clear the amplitude is 1.
//
// Threads: note calls and rendering on the audio thread; binding at the open.

#include <cstdint>

#include "engine/modules/base/Generator.h"
#include "engine/modules/noise/NoiseKernels.h"

class OscNoiseWPB_c : public Generator_c {
public:
    enum Param : int32_t { kVersion, kOnOff, kMode, kParamCount };
    static constexpr int32_t kMaxFrames = 256;

    OscNoiseWPB_c();
    ~OscNoiseWPB_c() override = default;

    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    void startNote(int32_t set, Note_c note, bool keepLevel) override;
    void checkReady() override;
    bool renderPlain(int32_t frames, int32_t copy) override;
    bool renderAM(int32_t frames, int32_t copy) override;
    // No frequency modulation: the plain kernel, the input is not read.
    bool renderFM(int32_t frames, int32_t copy) override;

    void setAmpSteps(const float* amp) { ampSteps = amp; }
    void setAmpFromArray(bool on) { ampFromArray = on ? 1 : 0; }
    float getFilterState() const { return noiseState.filterState; }
    void setFilterState(float y) { noiseState.filterState = y; }

private:
    bool renderWith(int32_t frames, bool am);

    uint8_t ampFromArray = 1;
    const float* ampSteps = nullptr;
    noise::State noiseState; // filterState (integrator y) and tableIndex
};

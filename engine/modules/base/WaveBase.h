#pragma once
// WaveBase_c: the base of the wave sources, a part with operations on float arrays (offset
// removal, integration, differentiation, normalisation, trimming) for shaping waves. Each
// operation does nothing with a null array (see waveops for the exact rules). Any thread:
// they touch only the arrays given.

#include <cstdint>

#include "foundation/parts/Part.h"

class WaveBase_c : public Part_c {
public:
    WaveBase_c() = default;
    ~WaveBase_c() override = default;

    // 73-80
    virtual void removeOffset(float* values, int32_t count, double sum);
    virtual void removeDc(float* values, int32_t count);
    virtual float integrate(float* values, int32_t count);
    virtual void differentiate(float* values, int32_t count);
    virtual void normaliseIfClipping(float* values, int32_t count);
    virtual void normaliseStereo(float* left, float* right, int32_t count);
    virtual void normalise(float* values, int32_t count);
    virtual int32_t trimLeadingSilence(float* values, int32_t count, float dB);
    // 81-84: empty hooks.
    virtual void waveHookA() {}
    virtual void waveHookB() {}
    virtual void waveHookC() {}
    virtual void waveHookD() {}
};

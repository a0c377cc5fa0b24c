/*
 * Offers the waveops array routines as virtual methods of a part, so a derived wave source can
 * replace single operations. Each method passes its arguments on unchanged and keeps no state of
 * its own.
 */
#include "engine/modules/base/WaveBase.h"

#include "engine/modules/base/WaveOps.h"

// sum stays a double on its way through, so a total gathered over many floats loses no precision
// here.
void WaveBase_c::removeOffset(float* values, int32_t count, double sum) { waveops::removeOffset(values, count, sum); }
void WaveBase_c::removeDc(float* values, int32_t count) { waveops::removeDc(values, count); }
float WaveBase_c::integrate(float* values, int32_t count) { return waveops::integrate(values, count); }
void WaveBase_c::differentiate(float* values, int32_t count) { waveops::differentiate(values, count); }
void WaveBase_c::normaliseIfClipping(float* values, int32_t count) { waveops::normaliseIfClipping(values, count); }
void WaveBase_c::normaliseStereo(float* left, float* right, int32_t count) { waveops::normaliseStereo(left, right, count); }
void WaveBase_c::normalise(float* values, int32_t count) { waveops::normalise(values, count); }
int32_t WaveBase_c::trimLeadingSilence(float* values, int32_t count, float dB)
{
    return waveops::trimLeadingSilence(values, count, dB);
}

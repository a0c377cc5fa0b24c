#pragma once
// Operations on float arrays used to shape single-cycle waves: offset removal, integration,
// differentiation, normalisation and trimming. WaveBase_c offers them as its operations;
// the wave synthesis calls them directly. Every operation does nothing with a null array.
// Any thread (they touch only the arrays given).

#include <cstdint>

namespace waveops {

// Removes `sum` / (count - R) from the values, fading the offset in over the first R values
// and out over the last R (R about 5..25 % of count). Only for count > 40.
void removeOffset(float* values, int32_t count, double sum);
// removeOffset with the values' own sum.
void removeDc(float* values, int32_t count);
// Running sum in place; returns the last value (0 for an empty array).
float integrate(float* values, int32_t count);
// Each value from the second on minus its predecessor (as it was before).
void differentiate(float* values, int32_t count);
// Scales so that the larger of max and -min is 1 (left alone within 0.99..1.01).
void normalise(float* values, int32_t count);
// normalise, but only when a value lies outside -1..1.
void normaliseIfClipping(float* values, int32_t count);
// One common scale for both arrays, always applied.
void normaliseStereo(float* left, float* right, int32_t count);
// Drops the values before the first whose magnitude exceeds 10^(dB / 20); returns how many.
int32_t trimLeadingSilence(float* values, int32_t count, float dB);

} // namespace waveops

#pragma once
// Additive synthesis of the 30 named waves in 25 band-limited pitch ranges.
//
// Range r (0..24) belongs to note 41 + 3r and covers notes 39 + 3r .. 41 + 3r; it holds only
// the harmonics below 0.475 x rate / (frequency of note 41 + 3r). Every harmonic n is a
// pre-computed partial table: sin(n x phase), faded by cos^2((n - 1) pi / 768) so the
// upper harmonics roll off smoothly towards harmonic 384.
//
// Speed: the ranges of one wave are built from the top range (fewest harmonics) down, each
// starting as a copy of the one above and adding only the harmonics that the lower range
// admits on top. Every table thus receives exactly the same additions, in the same order,
// as if each were summed from zero, at a sixth of the work; the inner loops run over
// contiguous tables and vectorise. Deterministic on every build (no C-library sin/pow).
//
// Thread: whoever builds a wave block (the thread that opens or sets the sample rate).

#include <cstdint>

namespace wavesynth {

constexpr int32_t kRanges = 25;
constexpr int32_t kWaves = 30;
constexpr int32_t kTableLength = 1024;
constexpr int32_t kRangeStride = kWaves * kTableLength; // floats per range in a block: 30720
constexpr int32_t kBlockFloats = kRanges * kRangeStride;
constexpr int32_t kLowestNote = 41;
constexpr int32_t kHighestNote = 113;
constexpr int32_t kPartials = 384; // harmonics 1..383 can be added
// Rates at or below this are not synthesised; the default rate is used instead.
constexpr float kMinRate = 10000.0f;
constexpr float kDefaultRate = 44100.0f;

// The rate a block is synthesised for: `rate`, or kDefaultRate for rates of kMinRate or
// less and for values that are not finite.
float effectiveRate(float rate);

// Highest harmonic count admitted by range r at `rate`: harmonics n < limit are added.
int32_t harmonicLimit(float rate, int32_t range);

// Offset of wave w in range r within a block.
inline int32_t tableOffset(int32_t range, int32_t wave) { return range * kRangeStride + wave * kTableLength; }

// Wave names, eight characters each, index = wave number (the enumeration text).
extern const char* const kWaveNames;

// Fills `block` (kBlockFloats floats) with every wave at effectiveRate(rate), each range
// table normalised. Returns false (block zeroed) when the scratch tables cannot be allocated.
bool generate(float rate, float* block);

// One harmonic of a wave: number and divisor (amplitude 1 / divisor).
struct Partial {
    int32_t n;
    float divisor;
};
// Appends the partials of wave w (0..29) in ascending order to `out` (capacity at least
// kPartials entries); returns how many.
int32_t partialsOf(int32_t wave, Partial* out);

} // namespace wavesynth

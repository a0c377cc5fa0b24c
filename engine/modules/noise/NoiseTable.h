#pragma once
// The process-wide noise table: 256 random values uniform in -1..1, shared by every noise
// generator. The product's voice constructor refills it (fillNoiseTable); the noise kernels
// read it without locking. Another plug-in object's voices may be constructed while this one
// renders, so each entry is written and read whole (relaxed atomics): a reader sees either
// an old or a new value.

#include <atomic>
#include <cstdint>

constexpr int32_t kNoiseTableSize = 256;

// Refills the table from the program's 15-bit random generator: each entry
// random15() x (2 / 32767) - 1. Any thread except inside a render (it is cheap, but it draws
// 256 random numbers).
void fillNoiseTable();

// Entry i (0..255, masked). Any thread.
inline float noiseTableValue(int32_t i);

namespace noise_detail {
extern std::atomic<float> gNoiseTable[kNoiseTableSize];
}

inline float noiseTableValue(int32_t i)
{
    return noise_detail::gNoiseTable[i & (kNoiseTableSize - 1)].load(std::memory_order_relaxed);
}

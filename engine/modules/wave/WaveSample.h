#pragma once
// One point of a wave source's range table. The tables are remixed on the thread that sets
// a parameter while an oscillator may be reading them on the audio thread, so every point
// is written and read whole, with relaxed atomic access: a reader sees, point by point,
// either the old or the new value. On every target this compiles to plain loads and stores.

#include <atomic>

using WaveSample = std::atomic<float>;
static_assert(sizeof(WaveSample) == sizeof(float), "a wave point is one float");
static_assert(WaveSample::is_always_lock_free, "wave points must be lock-free");

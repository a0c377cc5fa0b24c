#pragma once
// WaveBank: the process-wide blocks of computed waves, one per sample rate in use.
//
// Every wave source holds a reference to the block of its own sample rate. The first
// source that needs a rate computes its block (wavesynth::generate); later sources of that
// rate share it; the last one to let go frees it. So several plug-in objects at different
// rates in one process never read each other's tables, and a block is computed once per
// process and rate. Blocks are immutable once published.
//
// Threads: acquire and release run on the threads that open plug-ins and set sample rates
// (never the audio thread); a mutex serialises them, and the synthesis of a new rate runs
// under it (a few tens of milliseconds).

#include <cstdint>

namespace wavebank {

// A block of wavesynth::kBlockFloats floats for wavesynth::effectiveRate(rate), with one
// more reference on it; null when it cannot be allocated.
const float* acquire(float rate);
// Drops one reference of a block handed out by acquire (null is ignored).
void release(const float* block);
// The rate a block was computed for (0 for an unknown block).
float rateOf(const float* block);
// Blocks alive (for tests).
int32_t liveBlocks();
// Times a block was computed since the process started (for tests).
int32_t generations();

} // namespace wavebank

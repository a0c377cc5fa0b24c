#pragma once
// Process-wide audio values shared by every plug-in object of the process.

#include <atomic>

// The longest piece the plug-in renders at once, in frames.
constexpr int kSubBlockFrames = 256;

// What the plug-in treats as silence: -1e-7, +1e-7, -1e-7, ... (element 0 negative), never
// exact zero. Every output clearing and every bus clearing copies from it. Constant from
// load time on, so any thread may read it.
extern const float (&gSilenceBlock)[kSubBlockFrames];

// The host tempo in beats per minute (120 until a host reports one) and its reciprocal.
// Written by any plug-in object's processing block, read by the tempo-synchronised modules
// of every plug-in object, possibly on other threads: atomics, read them as plain doubles.
extern std::atomic<double> gHostTempo;
extern std::atomic<double> gHostTempoInv;

#pragma once
// The host tempo as the tempo-synchronised modulators read it: beats per minute (120 until a
// host reports one) and its reciprocal, shared by every plug-in object of the process.
// Any thread (relaxed atomic reads; a tempo change takes effect at the next segment).

#include <atomic>

#include "host/synth/AudioGlobals.h"

inline double hostTempoBpm()
{
    return gHostTempo.load(std::memory_order_relaxed);
}

inline double hostTempoInv()
{
    return gHostTempoInv.load(std::memory_order_relaxed);
}

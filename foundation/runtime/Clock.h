#pragma once
// Millisecond clock and sleeping.
//
// getTimeMs() is a 32-bit millisecond count that wraps (the multimedia clock on Windows,
// a monotonic clock elsewhere). Time stamps, ages and time-outs are signed differences of
// such values: (int32_t)(later - earlier).
//
// Tests can replace the clock with a settable one: while a test clock is set, getTimeMs()
// returns it and sleepMs() advances it instead of sleeping.

#include <cstdint>

// Any thread, audio thread included (no allocation, no lock).
int32_t getTimeMs();
// GUI thread (blocks the caller).
void sleepMs(int32_t ms);
// The system's double-click time in ms (500 where the system has none). GUI thread.
int32_t getDoubleClickMs();

// Difference later - earlier of two clock values, correct across the wrap.
inline int32_t clockDiffMs(int32_t later, int32_t earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

// Test clock. Any thread.
void setTestClockMs(int32_t nowMs);
void advanceTestClockMs(int32_t deltaMs);
void clearTestClock();
bool isTestClockSet();

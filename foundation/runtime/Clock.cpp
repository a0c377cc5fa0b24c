/*
 * Sends time queries and sleeps either to the platform's clock or to a settable test clock held in
 * two atomics.
 */
#include "foundation/runtime/Clock.h"

#include <atomic>

// The system clock readers live in Clock_win32.cpp / Clock_posix.cpp.
int32_t systemTimeMs();
void systemSleepMs(int32_t ms);

namespace {
std::atomic<bool> gTestClockSet{false};
// Unsigned, so advancing past the maximum wraps modulo 2^32.
std::atomic<uint32_t> gTestClockMs{0};
} // namespace

int32_t getTimeMs() {
    if (gTestClockSet.load(std::memory_order_acquire))
        return static_cast<int32_t>(gTestClockMs.load(std::memory_order_relaxed));
    return systemTimeMs();
}

void sleepMs(int32_t ms) {
    if (gTestClockSet.load(std::memory_order_acquire)) {
        if (ms > 0)
            gTestClockMs.fetch_add(static_cast<uint32_t>(ms), std::memory_order_relaxed);
        systemSleepMs(0); // still give other threads a turn
        return;
    }
    systemSleepMs(ms < 0 ? 0 : ms);
}

void setTestClockMs(int32_t nowMs) {
    // The time is stored before the flag is released, so a thread that sees the flag also sees
    // this time or a later one.
    gTestClockMs.store(static_cast<uint32_t>(nowMs), std::memory_order_relaxed);
    gTestClockSet.store(true, std::memory_order_release);
}

void advanceTestClockMs(int32_t deltaMs) {
    // This moves the stored time even while the flag is clear; setTestClockMs then overwrites it.
    gTestClockMs.fetch_add(static_cast<uint32_t>(deltaMs), std::memory_order_relaxed);
}

void clearTestClock() { gTestClockSet.store(false, std::memory_order_release); }

bool isTestClockSet() { return gTestClockSet.load(std::memory_order_acquire); }

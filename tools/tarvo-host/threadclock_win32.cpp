#include <chrono>

#include "tools/tarvo-host/ThreadClock.h"

namespace tarvohost {

// GetThreadTimes counts in scheduler ticks, far coarser than a block: use the wall clock.
double threadClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool threadClockIsCpu() { return false; }

}  // namespace tarvohost

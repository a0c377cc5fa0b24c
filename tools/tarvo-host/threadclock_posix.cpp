/*
 * Reads the calling thread's CPU time in seconds, so time spent sleeping or blocked adds nothing.
 */
#include <ctime>

#include "tools/tarvo-host/ThreadClock.h"

namespace tarvohost {

double threadClockSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool threadClockIsCpu() { return true; }

}  // namespace tarvohost

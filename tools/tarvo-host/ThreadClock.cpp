/*
 * Runs 2000 pairs of back-to-back clock readings on the first call, keeps the smallest gap, never
 * below zero, and returns that value from then on.
 */
#include "tools/tarvo-host/ThreadClock.h"

#include <algorithm>

namespace tarvohost {

double threadClockOverhead() {
    static const double overhead = [] {
        double least = 1.0;
        for (int i = 0; i < 2000; ++i) {
            const double a = threadClockSeconds();
            const double b = threadClockSeconds();
            least = std::min(least, b - a);
        }
        return std::max(least, 0.0);
    }();
    return overhead;
}

}  // namespace tarvohost

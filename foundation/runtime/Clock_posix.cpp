/*
 * Supplies the clock and sleep from the C++ standard library, and a fixed double-click time.
 */
#include "foundation/runtime/Clock.h"

#include <chrono>
#include <thread>

int32_t systemTimeMs();
void systemSleepMs(int32_t ms);

int32_t systemTimeMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Narrowing through unsigned keeps the low 32 bits: 2^32 + 5 ms reads as 5.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

void systemSleepMs(int32_t ms) {
    if (ms <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int32_t getDoubleClickMs() { return 500; }

#include "foundation/runtime/Random.h"

#include "foundation/runtime/Clock.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<uint32_t> gRandomState{1};

bool parseSeed(const char* text, uint32_t& seed) {
    if (text == nullptr || *text == 0)
        return false;
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Checked per digit, so v is below 2^32 before the next multiply and the 64-bit sum cannot
        // overflow: 4294967295 passes, 4294967296 fails.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    seed = static_cast<uint32_t>(v);
    return true;
}
} // namespace

void seedRandom(uint32_t seed) { gRandomState.store(seed, std::memory_order_relaxed); }

void seedRandomFromClock() {
    uint32_t seed = 0;
    if (parseSeed(std::getenv("TARVO_RANDOM_SEED"), seed))
        seedRandom(seed);
    else
        seedRandom(static_cast<uint32_t>(getTimeMs()));
}

int32_t random15() {
    uint32_t s = gRandomState.load(std::memory_order_relaxed);
    uint32_t n = randomStep(s);
    while (!gRandomState.compare_exchange_weak(s, n, std::memory_order_relaxed))
        n = randomStep(s);
    return static_cast<int32_t>((n >> 16) & 0x7FFFu);
}

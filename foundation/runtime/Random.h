#pragma once
// The program's random generator: uniform integers 0..32767, the same sequence for a
// given seed on every build (it replaces the C library's rand(), whose sequence differs
// between systems). One process-wide state, like rand().
//
// Each plug-in object seeds it when constructed (seedRandomFromClock). When the environment
// variable TARVO_RANDOM_SEED holds a number, that number is the seed instead, so renders
// that use noise or random start positions can be compared between runs and builds.

#include <cstdint>

constexpr int32_t kRandomMax = 32767;

// Any thread.
void seedRandom(uint32_t seed);
// Seeds from TARVO_RANDOM_SEED when set, else from the clock. GUI thread.
void seedRandomFromClock();
// Next value 0..32767. Any thread, audio thread included (lock-free, no allocation).
int32_t random15();

// One step of the generator's state; a value is bits 16..30 of the new state.
constexpr uint32_t randomStep(uint32_t state) { return state * 1103515245u + 12345u; }

// A stream of its own with the same rule, for a consumer that draws so often, and in an
// order so dependent on how the host cuts its blocks, that sharing the process-wide state
// would make its output (and everyone else's draws) follow the cuts: each voice's noise
// draws at every control step. Seed it from random15() at a point that does not depend on
// the cuts (a note start). One thread at a time.
class RandomStream15 {
public:
    void seed(uint32_t s) { state = s; }
    int32_t next() {
        state = randomStep(state);
        return static_cast<int32_t>((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state = 1;
};

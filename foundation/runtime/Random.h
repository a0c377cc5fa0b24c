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

/*
 * Checks the runtime basics: a re-entrant lock, globals that exist before main, a clock that can
 * be replaced for tests, a repeatable random generator and a bounded memory block. The clock and
 * the random generator keep state for the whole process, so the tests set a seed or clock before
 * relying on it and clear the test clock and the environment seed again. Further threads are used
 * just for the lock, to see it from outside its holder.
 */
#include "foundation/runtime/Clock.h"
#include "foundation/runtime/Globals.h"
#include "foundation/runtime/Lock.h"
#include "foundation/runtime/MemC.h"
#include "foundation/runtime/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

namespace {

// A null value removes the variable. On Windows an empty string passed to _putenv_s does the same.
void setEnv(const char* name, const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

TEST(Lock, ReentrantForTheHolderAndExclusiveForOthers) {
    Lock_c lock;
    EXPECT_TRUE(lock.lock());
    // The lock counts its holds, now 2, so two unlocks are needed before another thread can get
    // in.
    EXPECT_TRUE(lock.tryLock()); // same thread: re-entrant
    bool otherGot = true;
    // The thread is joined at once, so otherGot is read after the write without a race.
    std::thread([&] { otherGot = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGot);
    lock.unlock();
    std::thread([&] { otherGot = lock.tryLock(); }).join();
    EXPECT_FALSE(otherGot); // still held once
    lock.unlock();
    // This thread gets the lock and must give it back itself, because the hold belongs to the
    // thread that took it.
    std::thread([&] {
        otherGot = lock.tryLock();
        if (otherGot)
            lock.unlock();
    }).join();
    EXPECT_TRUE(otherGot);
}

TEST(Globals, ExistFromLoadTime) {
    ASSERT_NE(gBitmapCacheLock, nullptr);
    EXPECT_TRUE(gBitmapCacheLock->tryLock());
    gBitmapCacheLock->unlock();
    EXPECT_TRUE(gEmptyString.empty());
}

TEST(Clock, TestClockIsSettableAndSleepAdvancesIt) {
    setTestClockMs(-10);
    EXPECT_TRUE(isTestClockSet());
    EXPECT_EQ(getTimeMs(), -10);
    advanceTestClockMs(15);
    EXPECT_EQ(getTimeMs(), 5);
    // With the test clock set this returns at once and adds 30 to the clock, 5 becoming 35.
    sleepMs(30);
    EXPECT_EQ(getTimeMs(), 35);
    setTestClockMs(INT32_MAX);
    advanceTestClockMs(2);
    EXPECT_EQ(getTimeMs(), INT32_MIN + 1); // wraps like the system clock
    // The difference is taken with wrap-around, so it stays 2 although the later time is the
    // smaller number.
    EXPECT_EQ(clockDiffMs(getTimeMs(), INT32_MAX), 2);
    clearTestClock();
    EXPECT_FALSE(isTestClockSet());
}

TEST(Clock, SystemClockAdvancesWithSleep) {
    clearTestClock();
    const int32_t t0 = getTimeMs();
    sleepMs(20);
    const int32_t t1 = getTimeMs();
    // The bounds are wide on purpose: coarse timers may cut the 20 ms short, and a busy machine
    // may stretch it.
    EXPECT_GE(clockDiffMs(t1, t0), 10);
    EXPECT_LT(clockDiffMs(t1, t0), 10000);
    EXPECT_GT(getDoubleClickMs(), 0);
}

TEST(Random, SameSeedSameSequenceOnEveryBuild) {
    seedRandom(12345);
    // Fixed numbers pin the generator itself, so a change to its arithmetic shows up even if it
    // still repeats for a given seed.
    const int32_t expected[] = {21468, 9988, 22117, 3498, 16927, 16045, 19741, 12122};
    for (int32_t e : expected)
        EXPECT_EQ(random15(), e);
}

TEST(Random, CoversTheWholeRange) {
    seedRandom(1);
    // Both start at the opposite end, so the first draw replaces them unless it is that extreme
    // itself.
    int32_t lo = kRandomMax, hi = 0;
    std::set<int32_t> distinct;
    for (int i = 0; i < 100000; ++i) {
        const int32_t v = random15();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomMax);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        distinct.insert(v);
    }
    EXPECT_LT(lo, 10);
    EXPECT_GT(hi, kRandomMax - 10);
    EXPECT_GT(distinct.size(), 30000u);
}

TEST(Random, EnvironmentSeedWinsOverTheClock) {
    setEnv("TARVO_RANDOM_SEED", "4242");
    seedRandomFromClock();
    const int32_t a = random15(), b = random15();
    // Seeding directly with the same number has to repeat the two draws, which shows that the
    // variable was used and not the time.
    seedRandom(4242);
    EXPECT_EQ(random15(), a);
    EXPECT_EQ(random15(), b);
    setEnv("TARVO_RANDOM_SEED", nullptr);
}

TEST(MemC, CopyInZeroFillsShortCopiesAndCutsLongOnes) {
    MemC_c m(8);
    ASSERT_NE(m.getData(), nullptr);
    EXPECT_TRUE(m.isOwned());
    // Filling with a non-zero pattern first proves that the zeros come from copyIn. A length of -1
    // copies nothing but still clears the block.
    std::memset(m.getData(), 0xAA, 8);
    EXPECT_TRUE(m.copyIn("xyz", -1));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m.getData()[i], 0) << i;
    EXPECT_TRUE(m.copyIn("abc", 3));
    EXPECT_EQ(std::memcmp(m.getData(), "abc\0\0\0\0\0", 8), 0);
    // Ten bytes into a block of eight: the last two are cut off and the call still succeeds.
    EXPECT_TRUE(m.copyIn("0123456789", 10));
    EXPECT_EQ(std::memcmp(m.getData(), "01234567", 8), 0);
    EXPECT_FALSE(m.copyIn(nullptr, 3));
}

TEST(MemC, ElementAccessOnATenByteBlock) {
    // Ten bytes hold two whole 32-bit integers. Index 2 would need bytes 8 to 11, so it is refused
    // although two bytes are left.
    unsigned char bytes[10] = {1, 0, 0, 0, 2, 0, 0, 0, 9, 9};
    MemC_c m(10, bytes);
    // A block passed in by the caller is used in place and not owned, so the caller has to keep it
    // alive.
    EXPECT_FALSE(m.isOwned());
    EXPECT_EQ(m.getData(), bytes);
    int32_t v = -5;
    int32_t* p = nullptr;
    EXPECT_TRUE(m.getInt(0, &v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(m.readInt(1, &v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(m.getIntPtr(1, &p));
    EXPECT_EQ(reinterpret_cast<unsigned char*>(p), bytes + 4);
    v = -5;
    EXPECT_FALSE(m.getInt(2, &v));
    EXPECT_EQ(v, -5); // unchanged
    EXPECT_FALSE(m.getInt(-1, &v));
    EXPECT_EQ(v, -5);
    EXPECT_FALSE(m.readInt(2, &v));
    EXPECT_EQ(v, 0); // cleared
    EXPECT_FALSE(m.readInt(0, nullptr));
    p = nullptr;
    EXPECT_FALSE(m.getIntPtr(2, &p));
    EXPECT_EQ(p, nullptr);
}

} // namespace

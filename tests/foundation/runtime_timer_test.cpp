/*
 * Checks Timer_c under three ways of driving it: pumped by hand against a test clock, served by a
 * timer thread, and, on Windows, dispatched from the message queue. A callback is a static
 * function that gets its object back through the user pointer given to start(), and the tests
 * judge a timer by what that object recorded. In the pumped tests the time passed to pumpTimers()
 * decides what is due, and its return value is the number of timers served.
 */
#include "foundation/runtime/Clock.h"
#include "foundation/runtime/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Has no locking, so it suits only tests whose callbacks run on the pumping thread. Declare it
// before the timer that points to it, so that the timer is destroyed first.
struct Calls {
    std::vector<uint32_t> times;
    void* lastUser = nullptr;
    uintptr_t lastId = 0;
    static void callback(void* user, uint32_t, uintptr_t id, uint32_t timeMs) {
        auto* self = static_cast<Calls*>(user);
        self->times.push_back(timeMs);
        self->lastUser = user;
        self->lastId = id;
    }
};

TEST(Timer, ConstructedStopped) {
    Timer_c t;
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(t.getPeriod(), 50);
    EXPECT_EQ(t.getTimerId(), 0u);
}

#if !defined(_WIN32)

class PumpedTimers : public ::testing::Test {
protected:
    // start() counts from this clock, so a timer of period p is first due at 1000 + p.
    void SetUp() override { setTestClockMs(1000); }
    void TearDown() override { clearTestClock(); }
};

TEST_F(PumpedTimers, FiresOncePerPeriodWhenPumped) {
    Calls calls;
    Timer_c t;
    ASSERT_TRUE(t.start(&Calls::callback, 25, &calls));
    EXPECT_TRUE(t.isRunning());
    EXPECT_NE(t.getTimerId(), 0u);
    // One millisecond early: 1000 + 25 = 1025 is the first due time.
    EXPECT_EQ(pumpTimers(1024), 0);
    EXPECT_EQ(pumpTimers(1025), 1);
    // Serving the timer moved its due time on to 1050, so the same instant serves nothing.
    EXPECT_EQ(pumpTimers(1025), 0);
    EXPECT_EQ(pumpTimers(1049), 0);
    EXPECT_EQ(pumpTimers(1050), 1);
    // 5000 lies 158 periods past 1050, yet it counts as one call.
    EXPECT_EQ(pumpTimers(5000), 1); // a late pump fires once, not to catch up
    ASSERT_EQ(calls.times.size(), 3u);
    EXPECT_EQ(calls.times[0], 1025u);
    EXPECT_EQ(calls.lastUser, &calls);
    EXPECT_EQ(calls.lastId, t.getTimerId());
}

// A timer started without a callback is served like any other: it comes due, calls
// nothing and keeps running beside a timer that does call back.
TEST_F(PumpedTimers, TimerWithoutCallbackRunsAndCallsNothing) {
    Calls calls;
    Timer_c silent;
    Timer_c loud;
    ASSERT_TRUE(silent.start(nullptr, 10, &calls));
    ASSERT_TRUE(loud.start(&Calls::callback, 10, &calls));
    // The count includes the silent timer, so it is 2 although only one callback ran.
    EXPECT_EQ(pumpTimers(1010), 2);
    EXPECT_TRUE(silent.isRunning());
    ASSERT_EQ(calls.times.size(), 1u);
    EXPECT_EQ(calls.lastId, loud.getTimerId());
    // Firing directly must also skip the null callback; calls was passed as its user pointer and
    // would show a stray call.
    silent.fire(0, silent.getTimerId(), 1010);
    EXPECT_EQ(calls.times.size(), 1u);
}

TEST_F(PumpedTimers, NoCallbackAfterStopOrDestruction) {
    Calls calls;
    {
        Timer_c t;
        t.start(&Calls::callback, 10, &calls);
        pumpTimers(1010);
        t.stop();
        EXPECT_FALSE(t.isRunning());
        pumpTimers(2000);
        EXPECT_EQ(calls.times.size(), 1u);
        // The due time comes from the test clock, still at 1000, and not from the last pump at
        // 2000; that is why 1010 serves it again.
        t.start(&Calls::callback, 10, &calls); // restarts
        EXPECT_EQ(pumpTimers(1010), 1);
    }
    // The timer was still running when its scope ended, so this checks that destruction alone
    // unregisters it.
    EXPECT_EQ(pumpTimers(3000), 0);
    EXPECT_EQ(calls.times.size(), 2u);
    EXPECT_EQ(activeTimerCount(), 0);
}

// A callback that stops another timer due in the same pump: that one is not called.
TEST_F(PumpedTimers, TimerKilledByAnotherCallbackIsNotCalled) {
    struct Killer {
        Timer_c* victim;
        int calls = 0;
        static void callback(void* user, uint32_t, uintptr_t, uint32_t) {
            auto* k = static_cast<Killer*>(user);
            ++k->calls;
            k->victim->stop();
        }
    };
    Calls victimCalls;
    Timer_c a, b;
    Killer ka{&b}, kb{&a};
    // Whichever fires first kills the other.
    a.start(&Killer::callback, 5, &ka);
    b.start(&Killer::callback, 5, &kb);
    // Both are due at 1005, but a timer stopped during the pump is not counted either. The sum
    // below leaves open which one goes first.
    EXPECT_EQ(pumpTimers(1005), 1);
    EXPECT_EQ(ka.calls + kb.calls, 1);
    (void)victimCalls;
}

TEST_F(PumpedTimers, CallbackMayStopItsOwnTimer) {
    struct Self {
        Timer_c t;
        int calls = 0;
        static void callback(void* user, uint32_t, uintptr_t, uint32_t) {
            auto* s = static_cast<Self*>(user);
            ++s->calls;
            // stop() waits for a running callback when called from another thread; here it is
            // called from inside that callback and must return without waiting for itself.
            s->t.stop();
        }
    } self;
    self.t.start(&Self::callback, 1, &self);
    pumpTimers(1001);
    // 1002 would be the second due time if the timer were still running.
    pumpTimers(1002);
    EXPECT_EQ(self.calls, 1);
}

TEST_F(PumpedTimers, MoreThanFourTimersRunAtOnce) {
    // Sized once and never grown, so the addresses handed to start() stay valid.
    std::vector<Calls> calls(10);
    std::vector<Timer_c> timers(10);
    for (size_t i = 0; i < timers.size(); ++i)
        ASSERT_TRUE(timers[i].start(&Calls::callback, 25, &calls[i])) << i;
    EXPECT_EQ(activeTimerCount(), 10);
    EXPECT_EQ(pumpTimers(1025), 10);
    for (const Calls& c : calls)
        EXPECT_EQ(c.times.size(), 1u);
}

// stop() on another thread returns only after a callback in progress has finished, and
// after it returns no call starts, however often the other thread pumps.
TEST_F(PumpedTimers, StopFromAnotherThreadWaitsForTheCallbackInProgress) {
    struct Shared {
        std::atomic<bool> inCallback{false}, release{false}, finished{false};
        std::atomic<int> calls{0};
        static void callback(void* user, uint32_t, uintptr_t, uint32_t) {
            auto* s = static_cast<Shared*>(user);
            const int n = s->calls.fetch_add(1);
            // Only the first call blocks; later ones just count, so the pumper can go on.
            if (n == 0) {
                s->inCallback = true;
                while (!s->release)
                    std::this_thread::yield();
                s->finished = true;
            }
        }
    } shared;
    Timer_c t;
    ASSERT_TRUE(t.start(&Shared::callback, 1, &shared));
    std::atomic<bool> stopPumping{false};
    std::thread pumper([&] {
        // Time advances by the timer's period on each pump, so it is due every time.
        int32_t now = 1001;
        while (!stopPumping)
            pumpTimers(now++);
    });
    // The stopper may start only once the callback is known to be running.
    while (!shared.inCallback)
        std::this_thread::yield();
    std::atomic<bool> stopped{false};
    // Needs no atomic: the stopper writes it and this thread reads it after the join.
    bool finishedWhenStopped = false;
    std::thread stopper([&] {
        t.stop();
        finishedWhenStopped = shared.finished;
        stopped = true;
    });
    shared.release = true;
    stopper.join();
    EXPECT_TRUE(finishedWhenStopped);
    // May exceed 1, since further calls can run between the release and stop().
    const int callsAtStop = shared.calls;
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    stopPumping = true;
    pumper.join();
    EXPECT_EQ(shared.calls, callsAtStop);
}

// The timer thread fires timers whatever thread started them, off that thread, and never
// after stop() returns; a second run starts a new thread after the first was joined.
TEST(TimerThread, FiresOffTheStartingThreadUntilStopped) {
    setTimerThreadEnabled(true);
    struct Shared {
        std::atomic<int> calls{0};
        std::atomic<bool> onStarter{false};
        std::thread::id starter = std::this_thread::get_id();
        static void callback(void* user, uint32_t, uintptr_t, uint32_t) {
            auto* s = static_cast<Shared*>(user);
            if (std::this_thread::get_id() == s->starter)
                s->onStarter = true;
            s->calls.fetch_add(1);
        }
    };
    for (int run = 0; run < 2; ++run) {
        Shared shared;
        Timer_c t;
        ASSERT_TRUE(t.start(&Shared::callback, 5, &shared));
        const int32_t begin = getTimeMs();
        // The 5000 ms limit turns a timer that never fires into a failure instead of a hang.
        while (shared.calls.load() < 3 && clockDiffMs(getTimeMs(), begin) < 5000)
            sleepMs(1);
        t.stop();
        const int atStop = shared.calls.load();
        EXPECT_GE(atStop, 3) << run;
        EXPECT_FALSE(shared.onStarter.load());
        // Six periods of 5 ms, enough for a timer that is still alive to show itself.
        sleepMs(30);
        EXPECT_EQ(shared.calls.load(), atStop) << run;
    }
    setTimerThreadEnabled(false);
}

#else

// The real system timer, dispatched from this thread's message queue.
TEST(SystemTimer, FiresFromTheMessageLoopAndNeverAfterStop) {
    Calls calls;
    Timer_c t;
    ASSERT_TRUE(t.start(&Calls::callback, 1, &calls));
    const int32_t begin = getTimeMs();
    while (calls.times.empty() && clockDiffMs(getTimeMs(), begin) < 5000) {
        sleepMs(5);
        pumpTimers(0);
    }
    ASSERT_FALSE(calls.times.empty());
    EXPECT_EQ(calls.lastId, t.getTimerId());
    t.stop();
    const size_t n = calls.times.size();
    sleepMs(30);
    // Pumping again gives a timer message still in the queue its chance to be dispatched; the
    // count must not move.
    pumpTimers(0);
    EXPECT_EQ(calls.times.size(), n);
    // Eight timers run at once and are destroyed while running, before calls goes.
    std::vector<Timer_c> many(8);
    for (auto& m : many)
        EXPECT_TRUE(m.start(&Calls::callback, 1000, &calls));
}

#endif

} // namespace

// The parameter lock of the set path: the outermost set of a thread takes the instrument's
// parameter lock, nested sets made by its reactions run under it, and a set on another
// thread waits for the holder instead of slipping in or releasing the holder's lock.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/hostparams_fixture.h"
#include "host/params/ParamLockScope.h"

namespace {
using namespace hp;

// Whether another thread could enter the lock right now (it leaves it again at once).
bool freeForOthers(Lock_c& lock) {
    bool entered = false;
    std::thread other([&] {
        entered = lock.tryLock();
        if (entered) {
            lock.unlock();
        }
    });
    other.join();
    return entered;
}

class LockTest : public ::testing::Test {
protected:
    RecordingHost host;
    ParamSynth synth{host};
    RecordingEditor editor;
    void SetUp() override {
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.setParamEditor(&editor);
    }
    Lock_c& paramLock() { return synth.instrument(0).paramLock; }
};

TEST_F(LockTest, NestedSetsRunUnderTheOutermostSetsLock) {
    std::vector<std::string> seen;
    synth.reaction = [&](int32_t, Part_c* part, int32_t) {
        const int32_t depth = ParamLockScope_c::depthOnThisThread(&synth);
        const bool filter = part == &synth.filters[0];
        seen.push_back(std::string(filter ? "cutoff" : "pitch") + "@" + std::to_string(depth) +
                       (freeForOthers(paramLock()) ? " free" : " held"));
        if (filter) {
            synth.setHostParam(kRecPitch, 1.0f);  // a reaction sets another parameter
        }
    };
    editor.onChange = [&](int32_t record) {
        seen.push_back("editor " + std::to_string(record) +
                       (freeForOthers(paramLock()) ? " free" : " held"));
    };
    synth.setParameter(kRecCutoff, 0.5f);
    const std::vector<std::string> expected = {
        "cutoff@1 held", "pitch@2 held",
        "editor 0 held",  // the nested set's editor call is still inside the outer set
        "editor 3 free",  // the outer set's, after the lock is left
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), 24);
    EXPECT_TRUE(freeForOthers(paramLock()));
    EXPECT_EQ(synth.getParamSetsInProgress(), 0);
    EXPECT_EQ(ParamLockScope_c::depthOnThisThread(&synth), 0);
}

TEST_F(LockTest, ASetOnAnotherThreadWaitsForTheHolder) {
    std::mutex m;
    std::condition_variable cv;
    bool aInside = false;
    bool releaseA = false;
    bool aDone = false;
    bool bReacted = false;
    bool bSawADone = false;

    synth.reaction = [&](int32_t, Part_c* part, int32_t) {
        std::unique_lock<std::mutex> hold(m);
        if (part == &synth.filters[0]) {  // thread A
            aInside = true;
            cv.notify_all();
            cv.wait(hold, [&] { return releaseA; });
            aDone = true;
        } else {  // thread B
            bReacted = true;
            bSawADone = aDone;
            cv.notify_all();
        }
    };
    std::thread a([&] { synth.setParameter(kRecCutoff, 0.5f); });
    {
        std::unique_lock<std::mutex> hold(m);
        cv.wait(hold, [&] { return aInside; });
    }
    EXPECT_FALSE(freeForOthers(paramLock()));
    std::thread b([&] { synth.setParameter(kRecPitch, 0.25f); });
    {
        // B must not get into its reaction while A holds the lock. The correct outcome does
        // not depend on this wait; it only gives a faulty lock rule time to show.
        std::unique_lock<std::mutex> hold(m);
        EXPECT_FALSE(cv.wait_for(hold, std::chrono::milliseconds(200), [&] { return bReacted; }));
        releaseA = true;
        cv.notify_all();
    }
    a.join();
    b.join();
    EXPECT_TRUE(bReacted);
    EXPECT_TRUE(bSawADone);
    EXPECT_TRUE(freeForOthers(paramLock()));
    EXPECT_EQ(synth.getParamSetsInProgress(), 0);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 500);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), -12);
}

TEST_F(LockTest, GlobalRowsTakeNoInstrumentLock) {
    paramLock().lock();  // as a program load holding the instrument would
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread setter([&] {
        synth.setParameter(kRecVolume, 0.0f);
        std::lock_guard<std::mutex> hold(m);
        done = true;
        cv.notify_all();
    });
    bool finished = false;
    {
        std::unique_lock<std::mutex> hold(m);
        finished = cv.wait_for(hold, std::chrono::seconds(5), [&] { return done; });
    }
    paramLock().unlock();
    setter.join();
    EXPECT_TRUE(finished);
    EXPECT_FLOAT_EQ(synth.getParameter(kRecVolume), 0.0f);
}

TEST_F(LockTest, SetForAnInstrumentThatDoesNotExistDoesNothing) {
    // The filters' set has rows for two instrument sets, but only instrument 0 exists.
    synth.setPartParam(kRecCutoff, &synth.filters[0], 1, FilterPart::kCutoff, 0.9f, true);
    EXPECT_EQ(synth.filters[0].getValue(1, FilterPart::kCutoff), 500);
    EXPECT_TRUE(editor.changes.empty());
    EXPECT_EQ(synth.getParamSetsInProgress(), 0);
    EXPECT_TRUE(freeForOthers(paramLock()));
    // The same set of instrument 0 goes through.
    synth.setPartParam(kRecCutoff, &synth.filters[0], 0, FilterPart::kCutoff, 0.9f, true);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 900);
}

TEST(ParamLockScope, DepthIsPerThreadAndPerOwner) {
    Lock_c lock;
    int ownerA = 0;
    int ownerB = 0;
    ParamLockScope_c outer(&ownerA);
    EXPECT_TRUE(outer.isOutermost());
    outer.take(&lock);
    EXPECT_TRUE(outer.tookLock());
    {
        ParamLockScope_c inner(&ownerA);
        EXPECT_FALSE(inner.isOutermost());
        inner.take(&lock);
        EXPECT_FALSE(inner.tookLock());
        ParamLockScope_c other(&ownerB);  // another plug-in object nests on its own
        EXPECT_TRUE(other.isOutermost());
        EXPECT_EQ(ParamLockScope_c::depthOnThisThread(&ownerA), 2);
        int32_t depthElsewhere = -1;
        std::thread t([&] { depthElsewhere = ParamLockScope_c::depthOnThisThread(&ownerA); });
        t.join();
        EXPECT_EQ(depthElsewhere, 0);
    }
    EXPECT_EQ(ParamLockScope_c::depthOnThisThread(&ownerA), 1);
    EXPECT_FALSE(freeForOthers(lock));
}

}  // namespace

// The plug-in class's lifecycle: construction, open, resume, suspend, close, destruction,
// readiness and the idle timer's ownership by the GUI side.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/Timer.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"

namespace {

// Drives a plug-in through construction, open, resume, blocks, suspend and close, and checks what
// each step leaves behind. resume opens a plug-in that is not open yet, and the first block after
// it examines the outputs before the plug-in counts as ready. close takes the instruments away, so
// a later resume opens from scratch. The last tests follow the idle timer: the audio side only
// sets a request, and a GUI-side call starts the timer. Time comes from a test clock that moves
// only when a test advances it.
class SynthLifecycle : public ::testing::Test {
protected:
    void SetUp() override { setTestClockMs(100000); }
    void TearDown() override {
        // The plug-in goes first, so that its destruction still runs on the test clock.
        synth.reset();
        clearTestClock();
    }
    TestSynth& make(TestSynthConfig cfg = {}) {
        // The new plug-in is built before the assignment destroys the old one; tests that need
        // just one alive call synth.reset() first.
        synth = std::make_unique<TestSynth>(FakeHost::callback(), log, cfg);
        return *synth;
    }
    // One block of 64 frames into two channels; returns whether the instruments ran.
    bool block(TestSynth& s) {
        const int before = s.instrument().processed;
        float l[64] = {}, r[64] = {};
        float* outs[2] = {l, r};
        s.processReplacing(nullptr, outs, 64);
        return s.instrument().processed > before;
    }

    FakeHost host;
    EventLog log;
    std::unique_ptr<TestSynth> synth;
};

TEST_F(SynthLifecycle, ConstructedPluginIsNotOpenedAndDoesNotProcess) {
    TestSynth& s = make();
    EXPECT_FALSE(s.isOpened());
    EXPECT_FALSE(s.isReady());
    EXPECT_FALSE(block(s));
    EXPECT_EQ(s.getAeffect()->numPrograms, 208);
    EXPECT_EQ(s.getAeffect()->numParams, 68);
    EXPECT_TRUE(s.getAeffect()->flags & effFlagsIsSynth);
    EXPECT_TRUE(s.getAeffect()->flags & effFlagsCanReplacing);
    EXPECT_TRUE(s.getAeffect()->flags & effFlagsProgramChunks);
    EXPECT_FALSE(s.getAeffect()->flags & effFlagsHasEditor);
}

TEST_F(SynthLifecycle, OpenTwiceOpensOnceAndLeavesThePluginSuspended) {
    TestSynth& s = make();
    s.open();
    s.open();
    EXPECT_EQ(s.opens, 1);
    EXPECT_TRUE(s.isOpened());
    EXPECT_FALSE(s.isReady());
    // With one instrument, a second pass through opening would log the suspend twice.
    EXPECT_EQ(log.countOf("instrument-suspend"), 1);
    EXPECT_EQ(s.getInstrument(0), &s.instrument());
}

TEST_F(SynthLifecycle, ResumeBeforeOpenOpensAndSetsTheDefaultSampleRate) {
    TestSynth& s = make();
    s.resume();
    EXPECT_EQ(s.opens, 1);
    // No rate was set before, so resume falls back to 44100 and passes it on to the voices.
    EXPECT_FLOAT_EQ(s.getSynthSampleRate(), 44100.0f);
    EXPECT_FLOAT_EQ(s.voice(0).lastRate, 44100.0f);
    EXPECT_EQ(log.countOf("controller-defaults"), 1);
    EXPECT_EQ(host.wantMidi.load(), 1);
    // Ready once the first block has examined the outputs.
    EXPECT_TRUE(block(s));
    EXPECT_TRUE(s.isReady());
    EXPECT_TRUE(s.ioWasChecked());
}

TEST_F(SynthLifecycle, ResumeResetsVoicesAndInstrumentsInsideTheHandshake) {
    TestSynth& s = make();
    s.resume();
    EXPECT_EQ(log.countOf("voice-reset"), 2);
    EXPECT_EQ(log.countOf("instrument-reset"), 1);
    EXPECT_FALSE(s.rebuilding());
}

TEST_F(SynthLifecycle, SuspendCloseAndResumeAgainOpensFromScratch) {
    TestSynth& s = make();
    s.resume();
    ASSERT_TRUE(block(s));
    s.suspend();
    EXPECT_EQ(log.countOf("voice-suspend"), 2 * 2);  // open + suspend
    s.close();
    EXPECT_FALSE(s.isOpened());
    EXPECT_FALSE(block(s));
    // After close the plug-in hands out no instrument, while the test's own instrument() still
    // works; block relies on that to compare the counters.
    EXPECT_EQ(s.getInstrument(0), nullptr);
    s.resume();
    EXPECT_EQ(s.opens, 2);
    EXPECT_TRUE(block(s));
}

TEST_F(SynthLifecycle, SuspendBeforeOpenDoesNothing) {
    TestSynth& s = make();
    s.suspend();
    s.close();
    EXPECT_EQ(log.countOf("voice-suspend"), 0);
    EXPECT_FALSE(s.isOpened());
}

TEST_F(SynthLifecycle, SampleRateDecidesReadiness) {
    struct Case {
        float rate;
        bool ready;
    };
    // The limit is exclusive: 1000 is too low and 1000.5 is enough. A low rate is still stored,
    // and the same plug-in becomes ready again with the next sufficient one.
    const Case cases[] = {
        {44100.0f, true},
        {1000.0f, false},
        {1000.5f, true},
        {96000.0f, true},
        {500.0f, false},
    };
    TestSynth& s = make();
    s.resume();
    for (const Case& c : cases) {
        s.setSampleRate(c.rate);
        block(s);
        EXPECT_EQ(s.isReady(), c.ready) << c.rate;
        EXPECT_FLOAT_EQ(s.getSynthSampleRate(), c.rate);
    }
}

// A rate that is not a finite positive number is no rate: the plug-in stops processing
// (also after another resume) until a usable rate arrives; the parts never see it.
TEST_F(SynthLifecycle, SampleRateThatIsNotAFinitePositiveNumberLeavesThePluginUnready) {
    TestSynth& s = make();
    s.resume();
    s.setSampleRate(48000.0f);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 0.0f, -44100.0f};
    for (float r : bad) {
        s.setSampleRate(48000.0f);
        ASSERT_TRUE(block(s)) << r;
        s.setSampleRate(r);
        EXPECT_FALSE(block(s)) << r;
        EXPECT_FALSE(s.isReady()) << r;
        s.resume();
        EXPECT_FALSE(block(s)) << r;
        EXPECT_FLOAT_EQ(s.getSynthSampleRate(), 48000.0f);
        EXPECT_FLOAT_EQ(s.voice(0).lastRate, 48000.0f);
    }
    s.setSampleRate(44100.0f);
    EXPECT_TRUE(block(s));
}

// A block matches controllers against the map while it renders: resume rebuilds the map
// (and the system settings' reactions) with the blocks held off.
TEST_F(SynthLifecycle, ResumeBuildsTheControllerMapWithTheBlocksHeldOff) {
    TestSynth& s = make();
    s.resume();
    EXPECT_TRUE(s.controllerMapBuiltHeldOff);
    EXPECT_FALSE(s.rebuilding());
    EXPECT_TRUE(block(s));
}

TEST_F(SynthLifecycle, TooManyInstrumentsOrTooFewRecordsNeverOpen) {
    struct BadSynth : Synth {
        BadSynth(int32_t records, int32_t announced, int32_t instruments)
            : Synth(FakeHost::callback(), 1, 0, 8, records, announced, 256, instruments, 2, 0, 1,
                    0, 0, "X", "", "1", "X", true, true) {}
        void setupControllerDefaults() override {}
        void onOutputsChanged() override {}
        void open() override {
            Synth::open();
            // Opening counts only if the base class reports its storage as allocated, so a refused
            // configuration leaves opened false.
            opened = isAllocated();
        }
    };
    // 10 records are fewer than the 68 announced. The second object has enough records, 110, and
    // fails by its 440 instruments.
    BadSynth fewRecords(10, 68, 1);
    fewRecords.resume();
    EXPECT_FALSE(fewRecords.isOpened());
    BadSynth manyInstruments(110, 68, 440);
    manyInstruments.resume();
    EXPECT_FALSE(manyInstruments.isOpened());
}

TEST_F(SynthLifecycle, HostKindIsDetectedAtConstruction) {
    host.product = "Logic Pro";
    EXPECT_EQ(make().hostKindNow(), 2);
    synth.reset();
    host.product = "Something";
    host.vendor = "Muse Research";
    EXPECT_EQ(make().hostKindNow(), 16);
}

// --- idle timer --------------------------------------------------------------------------

// Where timers need a message loop the timer starts only for a host without idle calls;
// elsewhere it runs in any case, standing by while the host's idle calls come.
TEST_F(SynthLifecycle, OpenStartsTheIdleTimerOnlyWhenTheHostSuppliesNoIdle) {
    host.canDo["supplyIdle"] = 1;
    TestSynth& a = make();
    a.open();
    EXPECT_TRUE(a.idleService());
    EXPECT_EQ(a.idleTimerIsRunning(), !timersNeedMessageLoop());
    EXPECT_EQ(a.idleTimerStandsBy(), !timersNeedMessageLoop());
    synth.reset();

    host.canDo.clear();
    TestSynth& b = make();
    b.open();
    EXPECT_TRUE(b.idleTimerIsRunning());
    EXPECT_FALSE(b.idleTimerStandsBy());
    EXPECT_TRUE(b.idleService());
    b.close();
    EXPECT_FALSE(b.idleTimerIsRunning());
}

// A timer standing by drains nothing while the host's idle calls come; a second after the
// last drain it takes over and then drains at every tick.
TEST_F(SynthLifecycle, StandingByTimerTakesOverAfterASilenceWithoutADrain) {
    if (timersNeedMessageLoop()) {
        GTEST_SKIP() << "the timer is started on request here";
    }
    host.canDo["supplyIdle"] = 1;
    TestSynth& s = make();
    s.resume();
    ASSERT_TRUE(s.idleTimerStandsBy());
    CmdRecord_c r;
    r.code = 'Z';
    s.dispatcher(effIdle, 0, 0, nullptr, 0.0f);
    ASSERT_TRUE(s.getIdleQueue().push(r, kPushAppend));
    advanceTestClockMs(Synth::kIdleStandbySilenceMs);
    Synth::onStandbyIdleTimer(&s, 0, 0, 0);
    EXPECT_EQ(s.getIdleQueue().count(), 1);  // the host's last drain is still recent
    advanceTestClockMs(1);
    Synth::onStandbyIdleTimer(&s, 0, 0, 0);
    EXPECT_EQ(s.getIdleQueue().count(), 0);
    EXPECT_FALSE(s.idleTimerStandsBy());
    ASSERT_TRUE(s.getIdleQueue().push(r, kPushAppend));
    Synth::onStandbyIdleTimer(&s, 0, 0, 0);  // no longer waits for a silence
    EXPECT_EQ(s.getIdleQueue().count(), 0);
}

// The block only asks for the timer; a GUI-side entry starts it. A dispatcher call made
// on the audio thread does not.
TEST_F(SynthLifecycle, BlockRequestsTheIdleTimerAndTheGuiSideStartsIt) {
    if (!timersNeedMessageLoop()) {
        GTEST_SKIP() << "the timer runs from open here";
    }
    host.canDo["supplyIdle"] = 1;
    TestSynth& s = make();
    s.resume();
    const int timersBefore = activeTimerCount();
    s.setLastIdleDrain(getTimeMs());

    std::thread audio([&] { block(s); });
    audio.join();
    EXPECT_FALSE(s.idleTimerWanted());  // a drain happened less than 1000 ms ago

    advanceTestClockMs(1001);
    std::thread audio2([&] {
        block(s);
        // The audio thread itself never starts the timer, not even through the dispatcher.
        s.dispatcher(effGetVendorVersion, 0, 0, nullptr, 0.0f);
    });
    audio2.join();
    EXPECT_TRUE(s.idleTimerWanted());
    EXPECT_FALSE(s.idleTimerIsRunning());
    EXPECT_EQ(activeTimerCount(), timersBefore);

    // Any dispatcher call from the GUI side serves the request.
    s.dispatcher(effGetVendorVersion, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(s.idleTimerIsRunning());
    EXPECT_FALSE(s.idleTimerWanted());
    EXPECT_EQ(activeTimerCount(), timersBefore + 1);
}

TEST_F(SynthLifecycle, HostWithoutIdleCallsGetsTheTimerBackAfterItStopped) {
    TestSynth& s = make();
    s.resume();
    ASSERT_TRUE(s.idleTimerIsRunning());
    s.close();
    s.resume();  // reopened: the timer runs again
    ASSERT_TRUE(s.idleTimerIsRunning());
}

TEST_F(SynthLifecycle, IdleTimerCallbackDrainsTheIdleQueue) {
    TestSynth& s = make();
    s.resume();
    CmdRecord_c r;
    r.code = 'Z';
    ASSERT_TRUE(s.getIdleQueue().push(r, kPushAppend));
    // The callback is static and gets the plug-in as its context. Calling it directly keeps the
    // test independent of a real timer firing.
    Synth::onIdleTimer(nullptr, 0, 0, 0);  // no context: nothing
    EXPECT_EQ(s.getIdleQueue().count(), 1);
    Synth::onIdleTimer(&s, 0, 0, 0);
    EXPECT_EQ(s.getIdleQueue().count(), 0);
}

}  // namespace

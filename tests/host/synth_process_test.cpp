// The processing block: the silence pattern, the accumulating form, bad host input (null
// channels, frame counts), the host's time information, the real-time queue, the trace
// lines and the floating-point mode.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/DebugTrace.h"
#include "host/synth/AudioGlobals.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

constexpr float kMinus = -1e-7f;
constexpr float kPlus = 1e-7f;

class SynthProcess : public ::testing::Test {
protected:
    // The value 7 marks untouched samples, since neither the silence pattern nor a cleared channel
    // contains it. The buffers hold 2048 frames, more than the longest block used here, so writes
    // past a block's end can be seen too.
    void SetUp() override {
        synth = std::make_unique<TestSynth>(FakeHost::callback(), log);
        left.assign(2048, 7.0f);
        right.assign(2048, 7.0f);
    }
    // Resuming is followed by one short block before the plug-in is expected to be ready. That
    // block has side effects: it writes the first 8 samples and drains the audio queue, so tests
    // refill the buffers or take their counters after this call.
    void makeReady() {
        synth->resume();
        run(8);
        ASSERT_TRUE(synth->isReady());
    }
    // Passes no inputs at all. The flag picks between the replacing call, which overwrites the
    // outputs, and the accumulating one, which must leave existing content in place.
    void run(int32_t frames, bool replacing = true) {
        float* outs[2] = {left.data(), right.data()};
        if (replacing) {
            synth->processReplacing(nullptr, outs, frames);
        } else {
            synth->process(nullptr, outs, frames);
        }
    }
    void fill(float v) {
        std::fill(left.begin(), left.end(), v);
        std::fill(right.begin(), right.end(), v);
    }

    // The host and the log are declared before the synth so that they are destroyed after it; the
    // synth and its recorders hold references to the log.
    FakeHost host;
    EventLog log;
    std::unique_ptr<TestSynth> synth;
    std::vector<float> left, right;
};

TEST(SilenceBlock, AlternatesFromMinus) {
    for (int i = 0; i < kSubBlockFrames; ++i) {
        EXPECT_EQ(gSilenceBlock[i], i % 2 == 0 ? kMinus : kPlus) << i;
    }
}

// 1000 frames are cleared in pieces of 256, 256, 256 and 232; the pattern restarts with
// every piece (256 is even, so the restart keeps the alternation).
TEST_F(SynthProcess, ReplacingFillsTheExactPatternOnAnUnreadyPlugin) {
    run(1000);
    for (int i = 0; i < 1000; ++i) {
        const float want = (i % 256) % 2 == 0 ? kMinus : kPlus;
        ASSERT_EQ(left[i], want) << i;
        ASSERT_EQ(right[i], want) << i;
    }
    EXPECT_EQ(left[1000], 7.0f);  // nothing past the block
}

TEST_F(SynthProcess, ReplacingFillsThePatternOnAReadyPlugin) {
    makeReady();
    fill(3.0f);
    run(300);
    for (int i = 0; i < 300; ++i) {
        // The recording instrument and voices add no sound, so what remains is the cleared buffer.
        // The 300 frames are cleared as 256 and 44, and frame 256 is entry 0 of the block again.
        ASSERT_EQ(left[i], gSilenceBlock[i % 256]);
        ASSERT_EQ(right[i], gSilenceBlock[i % 256]);
    }
    EXPECT_EQ(left[300], 3.0f);
}

TEST_F(SynthProcess, AccumulatingProcessLeavesTheOutputs) {
    run(64, false);  // unready
    EXPECT_EQ(left[0], 7.0f);
    makeReady();
    fill(0.25f);
    // The unchanged buffer alone could mean that nothing ran. The instrument's frame count proves
    // that the accumulating call did render its 64 frames and merely put no silence pattern on
    // top.
    const int before = synth->instrument().processed;
    run(64, false);
    EXPECT_EQ(synth->instrument().processed, before + 64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(left[i], 0.25f);
        ASSERT_EQ(right[i], 0.25f);
    }
}

TEST_F(SynthProcess, BadFrameCountsAndNullChannelsNeitherCrashNorWrite) {
    makeReady();
    // Taken after makeReady, whose own block has already been counted. The comparison at the end
    // covers all the calls in between: not one of them may reach the instrument.
    const int before = synth->instrument().processed;
    // The smallest int32_t is in the list because it cannot be negated, so code that flips the
    // sign of a count would still hold a negative number.
    for (int32_t frames : {0, -1, -1000, std::numeric_limits<int32_t>::min()}) {
        fill(7.0f);
        run(frames);
        run(frames, false);
        EXPECT_EQ(left[0], 7.0f) << frames;
    }
    synth->processReplacing(nullptr, nullptr, 64);
    synth->process(nullptr, nullptr, 64);

    // A null second channel: the first is cleared (clearing stops at the null pointer),
    // and the block does not render into a channel that is missing.
    fill(7.0f);
    float* outs[2] = {left.data(), nullptr};
    synth->processReplacing(nullptr, outs, 64);
    synth->process(nullptr, outs, 64);
    EXPECT_EQ(left[0], kMinus);
    float* none[2] = {nullptr, right.data()};
    synth->processReplacing(nullptr, none, 64);
    // Clearing goes through the channels in order and stops at the first null, so a missing first
    // channel leaves even the valid second one untouched.
    EXPECT_EQ(right[0], 7.0f);
    EXPECT_EQ(synth->instrument().processed, before);
}

TEST_F(SynthProcess, OutputPointersReportOnlyChanges) {
    makeReady();
    // The block run by makeReady has already announced the buffers of the fixture, so the two runs
    // below bring nothing new.
    const int changes = synth->outputChanges;
    run(32);
    run(32);
    EXPECT_EQ(synth->outputChanges, changes);
    std::vector<float> other(64);
    float* outs[2] = {other.data(), right.data()};
    synth->processReplacing(nullptr, outs, 32);
    EXPECT_EQ(synth->outputChanges, changes + 1);
    EXPECT_EQ(synth->getOutputPointers()[0], other.data());
}

TEST_F(SynthProcess, CountsFramesAndTracesEveryBlock) {
    makeReady();
    const uint32_t before = synth->getSamplesProcessed();
    setDebugTraceCapture(true);
    // Three steps empty the trace: drop what is captured, write out what earlier blocks left in
    // the queue, then drop that as well. Without the flush, lines from makeReady would turn up at
    // the fxIdle call and break the count of two.
    takeDebugTraceLines();
    flushDebugTrace();
    takeDebugTraceLines();
    run(100);
    // The block only queues its lines; the next idle drain writes them.
    EXPECT_TRUE(takeDebugTraceLines().empty());
    synth->fxIdle();
    const auto lines = takeDebugTraceLines();
    // Capturing is a global switch, so it goes off before the assertions; a failing ASSERT leaves
    // the test at once and would otherwise keep it on for later tests.
    setDebugTraceCapture(false);
    EXPECT_EQ(synth->getSamplesProcessed(), before + 100);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "RT+ processAll");
    EXPECT_EQ(lines[1], "RT- processAll");
}

// --- time information ----------------------------------------------------------------

TEST_F(SynthProcess, TempoChangeReachesThePluginOncePerChange) {
    makeReady();
    host.time.flags = kVstTempoValid;
    host.time.tempo = 120.0;
    run(16);
    const int afterFirst = synth->tempoChanges;
    // The block inside makeReady must not have counted as a change, or this would already be 2.
    EXPECT_EQ(afterFirst, 1);  // the first valid tempo always counts
    host.time.tempo = 140.0;
    run(16);
    EXPECT_EQ(synth->tempoChanges, 2);
    EXPECT_DOUBLE_EQ(synth->lastTempoRecip, 1.0 / 140.0);
    EXPECT_DOUBLE_EQ(gHostTempo.load(), 140.0);
    EXPECT_DOUBLE_EQ(gHostTempoInv.load(), 1.0 / 140.0);
    // The plug-in's own counter and the instrument's agree, so the change is passed on to the
    // instrument and does not stop at the plug-in.
    EXPECT_EQ(synth->instrument().tempoChanges, 2);
    run(16);
    EXPECT_EQ(synth->tempoChanges, 2);
    EXPECT_EQ(host.lastTimeFilter, 0x402 | 0x2000);
}

TEST_F(SynthProcess, UnusableTempoKeepsTheLastGoodOne) {
    makeReady();
    host.time.flags = kVstTempoValid;
    host.time.tempo = 133.0;
    run(16);
    const int changes = synth->tempoChanges;
    struct Case {
        int32_t flags;
        double tempo;
    };
    // All rows but the last claim a valid tempo and carry an unusable number. The limit excludes
    // 1.0 itself, not just values below it. The last row is the reverse: 90 would be usable, but
    // without its flag it must not be read.
    const Case cases[] = {
        {kVstTempoValid, std::numeric_limits<double>::quiet_NaN()},
        {kVstTempoValid, std::numeric_limits<double>::infinity()},
        {kVstTempoValid, -std::numeric_limits<double>::infinity()},
        {kVstTempoValid, 1.0},
        {kVstTempoValid, 0.5},
        {kVstTempoValid, -90.0},
        {kVstTempoValid, 1e300},
        {0, 90.0},  // tempo bit missing
    };
    for (const Case& c : cases) {
        host.time.flags = c.flags;
        host.time.tempo = c.tempo;
        run(16);
        EXPECT_EQ(synth->tempoChanges, changes) << c.tempo;
        EXPECT_DOUBLE_EQ(gHostTempo.load(), 133.0);
    }
}

TEST_F(SynthProcess, MissingTimeInformationKeepsTheLastRecord) {
    makeReady();
    host.time.flags = kVstTempoValid | kVstTransportPlaying;
    host.time.tempo = 99.0;
    run(16);
    host.answerTime = false;
    // The host's record changes while it refuses to answer. Reading 50 would show that the record
    // was used anyway; a reported stop would show that no answer was taken for an idle transport.
    host.time.tempo = 50.0;
    run(16);
    EXPECT_DOUBLE_EQ(synth->getLastTimeInfo().tempo, 99.0);
    EXPECT_EQ(synth->transportStops, 0);
}

TEST_F(SynthProcess, TransportStartAndStopAreReportedOnce) {
    makeReady();
    host.time.flags = kVstTransportPlaying;
    // Each state is held for two blocks, so a report made per block instead of per change would
    // give 2.
    run(16);
    run(16);
    EXPECT_EQ(synth->transportStarts, 1);
    host.time.flags = 0;
    run(16);
    run(16);
    EXPECT_EQ(synth->transportStops, 1);
}

TEST_F(SynthProcess, HostPositionTable) {
    makeReady();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t flags;
        double tempo;
        int32_t num, den;
        double ppq;
        int32_t step, pos;
        bool playing;
    };
    const int32_t all = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstTransportPlaying;
    // A quarter note at 120 takes 22050 frames here. A 4/4 bar is 88200, and position 5.5 is 1.5
    // quarters into the second bar: 33075. A 6/8 bar is three quarters, 66150, and 7.0 leaves one
    // quarter: 22050. Position -0.5 wraps to 3.5 quarters, 77175. An unusable signature counts as
    // 4/4, an unusable tempo gives the bar length at 120, position 0 and false.
    const Case cases[] = {
        {"4/4 at 120", all, 120.0, 4, 4, 5.5, 88200, 33075, true},
        {"6/8 at 120", all, 120.0, 6, 8, 7.0, 66150, 22050, true},
        {"no signature bit", all & ~kVstTimeSigValid, 120.0, 6, 8, 5.5, 88200, 33075, true},
        {"zero signature", all, 120.0, 0, 0, 5.5, 88200, 33075, true},
        {"negative denominator", all, 120.0, 4, -4, 5.5, 88200, 33075, true},
        {"negative position", all, 120.0, 4, 4, -0.5, 88200, 77175, true},
        {"position not finite", all, 120.0, 4, 4, nan, 88200, 0, true},
        {"stopped", all & ~kVstTransportPlaying, 120.0, 4, 4, 1.0, 88200, 22050, false},
        {"no tempo", all & ~kVstTempoValid, 120.0, 4, 4, 1.0, 88200, 0, false},
        {"tempo not finite", all, nan, 4, 4, 1.0, 88200, 0, false},
        {"tiny tempo saturates", all, 1e-300, 4, 4, 1.0, INT32_MAX, INT32_MAX, true},
        {"huge tempo keeps one frame", all, 1e300, 4, 4, 1.0, 1, 0, true},
    };
    for (const Case& c : cases) {
        // Starts every row from an empty record, so a row without a flag cannot pass on values of
        // the row before it.
        host.time = VstTimeInfo{};
        host.time.flags = c.flags;
        host.time.tempo = c.tempo;
        host.time.timeSigNumerator = c.num;
        host.time.timeSigDenominator = c.den;
        host.time.ppqPos = c.ppq;
        // No row expects -5, so both outputs have to be written even when the call returns false.
        int32_t step = -5, pos = -5;
        const bool playing = synth->getHostPosition(&step, &pos);
        EXPECT_EQ(step, c.step) << c.what;
        EXPECT_EQ(pos, c.pos) << c.what;
        EXPECT_EQ(playing, c.playing) << c.what;
    }
    EXPECT_EQ(host.lastTimeFilter, 0x2602 | 0x2000);
}

// --- real-time queue -------------------------------------------------------------------

TEST_F(SynthProcess, EveryBlockDrainsTheAudioQueueAndFreesOwnedPayloads) {
    makeReady();
    CmdRecord_c keyboard;
    keyboard.code = 'Q';
    keyboard.status = 0x90;
    keyboard.data1 = 60;
    keyboard.data2 = 100;
    CmdRecord_c message;
    message.code = 'P';
    // Once pushed, this block belongs to the queue, and the drain frees it. It comes from malloc
    // to match that, and the test must not free it itself.
    message.d = std::malloc(32);  // a leak here shows under the leak checker
    std::strcpy(static_cast<char*>(message.d), "text");
    ASSERT_TRUE(synth->getAudioQueue().push(keyboard, kPushAppend));
    ASSERT_TRUE(synth->getAudioQueue().push(message, kPushAppend));
    run(16);
    EXPECT_EQ(synth->getAudioQueue().count(), 0);
}

TEST_F(SynthProcess, UnreadyPluginLeavesTheQueueAlone) {
    CmdRecord_c r;
    r.code = 'S';
    ASSERT_TRUE(synth->getAudioQueue().push(r, kPushAppend));
    run(16);
    EXPECT_EQ(synth->getAudioQueue().count(), 1);
    // No further run is needed: the short block inside makeReady is the first one on a ready
    // plug-in and takes the waiting record.
    makeReady();
    EXPECT_EQ(synth->getAudioQueue().count(), 0);
}

// --- floating-point mode ---------------------------------------------------------------

#if defined(__SSE__) || defined(__x86_64__)
TEST_F(SynthProcess, DenormalsAreFlushedInsideTheBlockAndTheModeIsRestored) {
    makeReady();
    const unsigned saved = _mm_getcsr();
    // 0x8040 joins the flush-to-zero bit 0x8000 and the denormals-are-zero bit 0x0040 of the SSE
    // control register. Both are cleared first, so finding them set inside the block and clear
    // after it can only be the block's own doing.
    _mm_setcsr(saved & ~0x8040u);
    unsigned inside = 0;
    host.onGetTime = [&] { inside = _mm_getcsr(); };
    run(16);
    EXPECT_EQ(inside & 0x8040u, 0x8040u);
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u);
    // The register belongs to the thread and outlives the test, so the caller's mode has to be put
    // back for the tests that follow.
    _mm_setcsr(saved);
}
#endif

}  // namespace

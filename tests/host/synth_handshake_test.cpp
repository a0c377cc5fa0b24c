// The processing handshake: a rebuild (resume, setSampleRate, setBlockSize) never runs
// while a block is in progress, and no block starts while a rebuild runs. The fake host
// holds the audio thread inside its time-information request, so the order of events is
// decided by the test, not by timing.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "host/synth/AudioGlobals.h"
#include "host/synth/ProcessGate.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"

namespace {

// A one-shot latch.
class Latch {
public:
    void open() {
        std::lock_guard<std::mutex> hold(m_);
        open_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> hold(m_);
        cv_.wait(hold, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

struct Rebuilder {
    const char* name;
    std::function<void(TestSynth&)> run;
    // What the rebuild changes once the block has ended: a number the test can watch.
    std::function<int(TestSynth&, EventLog&)> progress;
};

class SynthHandshake : public ::testing::TestWithParam<Rebuilder> {
protected:
    void SetUp() override {
        synth = std::make_unique<TestSynth>(FakeHost::callback(), log);
        synth->resume();
        float l[8], r[8];
        float* outs[2] = {l, r};
        synth->processReplacing(nullptr, outs, 8);  // examines the outputs: ready
        ASSERT_TRUE(synth->isReady());
    }

    FakeHost host;
    EventLog log;
    std::unique_ptr<TestSynth> synth;
};

TEST_P(SynthHandshake, BlockInProgressDelaysTheRebuild) {
    TestSynth& s = *synth;
    Latch blockInside, releaseBlock, rebuildWaiting;
    bool first = true;
    host.onGetTime = [&] {
        if (first) {
            first = false;
            log.add("block-inside");
            blockInside.open();
            releaseBlock.wait();
            log.add("block-released");
        }
    };
    s.onWait = [&] { rebuildWaiting.open(); };

    std::thread audio([&] {
        float l[64], r[64];
        float* outs[2] = {l, r};
        s.processReplacing(nullptr, outs, 64);
    });
    blockInside.wait();
    std::thread gui([&] { GetParam().run(s); });

    // The rebuild has reached its wait while the block is still inside, and has not
    // changed anything yet.
    const int before = GetParam().progress(s, log);
    rebuildWaiting.wait();
    EXPECT_TRUE(s.inBlock());
    EXPECT_EQ(GetParam().progress(s, log), before);
    releaseBlock.open();
    audio.join();
    gui.join();

    // Only after the block had left did the rebuild go on.
    EXPECT_GT(GetParam().progress(s, log), before);
    EXPECT_GE(log.countOf("resume-waits"), 1);
    EXPECT_FALSE(s.rebuilding());
    EXPECT_TRUE(s.isReady());
}

INSTANTIATE_TEST_SUITE_P(
    Rebuilds, SynthHandshake,
    ::testing::Values(
        Rebuilder{"resume", [](TestSynth& s) { s.resume(); },
                  [](TestSynth&, EventLog& l) { return l.countOf("voice-reset"); }},
        Rebuilder{"sampleRate", [](TestSynth& s) { s.setSampleRate(48000.0f); },
                  [](TestSynth& s, EventLog&) { return static_cast<int>(s.getSynthSampleRate()); }},
        Rebuilder{"blockSize", [](TestSynth& s) { s.setBlockSize(512); },
                  [](TestSynth& s, EventLog&) { return static_cast<int>(s.getHostBlockSize()); }}),
    [](const ::testing::TestParamInfo<Rebuilder>& info) { return std::string(info.param.name); });

// While resume rebuilds, a block from the audio thread returns at once: the outputs get
// the pattern and nothing of the plug-in runs.
TEST(SynthHandshakeBlock, BlockDuringRebuildDoesNotRun) {
    FakeHost host;
    EventLog log;
    TestSynth s(FakeHost::callback(), log);
    s.resume();
    float warm[8], warm2[8];
    float* warmOuts[2] = {warm, warm2};
    s.processReplacing(nullptr, warmOuts, 8);
    ASSERT_TRUE(s.isReady());

    int timeRequestsDuringRebuild = -1;
    int processedDuringRebuild = -1;
    float l[16], r[16];
    for (float& x : l) x = 5.0f;
    for (float& x : r) x = 5.0f;
    bool once = true;
    s.voice(0).onReset = [&] {
        if (!once) return;
        once = false;
        const int requests = host.timeRequests.load();
        const int processed = s.instrument().processed;
        std::thread audio([&] {
            float* outs[2] = {l, r};
            s.processReplacing(nullptr, outs, 16);
        });
        audio.join();
        timeRequestsDuringRebuild = host.timeRequests.load() - requests;
        processedDuringRebuild = s.instrument().processed - processed;
    };
    s.resume();
    EXPECT_EQ(timeRequestsDuringRebuild, 0);
    EXPECT_EQ(processedDuringRebuild, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(l[i], gSilenceBlock[i]);
        EXPECT_EQ(r[i], gSilenceBlock[i]);
    }
    // Afterwards blocks run again.
    const int before = s.instrument().processed;
    s.processReplacing(nullptr, warmOuts, 8);
    EXPECT_EQ(s.instrument().processed, before + 8);
}

// A host that changes the sample rate from inside a block (on the audio thread) does not
// deadlock: the rebuild waits only for blocks of other threads.
TEST(SynthHandshakeBlock, RebuildFromInsideTheBlockDoesNotWaitForItself) {
    FakeHost host;
    EventLog log;
    TestSynth s(FakeHost::callback(), log);
    s.resume();
    bool once = true;
    host.onGetTime = [&] {
        if (once) {
            once = false;
            s.setSampleRate(22050.0f);
        }
    };
    float l[8], r[8];
    float* outs[2] = {l, r};
    s.processReplacing(nullptr, outs, 8);
    EXPECT_FLOAT_EQ(s.getSynthSampleRate(), 22050.0f);
    EXPECT_EQ(log.countOf("resume-waits"), 0);
}

TEST(ProcessGate, NestedRebuildsAndBlocks) {
    ProcessGate gate;
    ASSERT_TRUE(gate.enterBlock());
    ASSERT_TRUE(gate.enterBlock());  // processEvents inside processReplacing
    gate.leaveBlock();
    gate.leaveBlock();
    EXPECT_FALSE(gate.isInBlock());
    gate.beginRebuild(nullptr, nullptr);
    gate.beginRebuild(nullptr, nullptr);
    EXPECT_FALSE(gate.enterBlock());
    gate.endRebuild();
    EXPECT_FALSE(gate.enterBlock());
    gate.endRebuild();
    EXPECT_TRUE(gate.enterBlock());
    gate.leaveBlock();
}

}  // namespace

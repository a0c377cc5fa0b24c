// The idle service as a host sees it, through the exported entry point: a host that never
// sends effIdle still gets its program changes, MIDI program changes and load-error
// messages carried out, within 100 ms; closing while the timer fires is clean.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/plugin/plugin_host.h"

namespace {

using plugtest::PlugHost;

// The idle side's promise: 100 ms from the request to its effect. ThreadSanitizer's
// instrumentation makes the plug-in's work (a program load) several times slower.
#if defined(__SANITIZE_THREAD__)
constexpr int kPromptMs = 500;
#else
constexpr int kPromptMs = 100;
#endif

// Polls cond (pumping the GUI thread's messages) until it holds or ms have passed.
bool within(int ms, const std::function<bool()>& cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        plugtest::waitMs(1);
    }
}

// The host's audio thread: renders 256-frame blocks back to back, about in real time, and
// hands over MIDI the GUI thread leaves for it.
class AudioThread {
public:
    explicit AudioThread(PlugHost& host) : host_(host), thread_([this] { run(); }) {}
    ~AudioThread() {
        stop_ = true;
        thread_.join();
    }
    void sendMidi(std::vector<uint8_t> message) {
        std::lock_guard<std::mutex> hold(mutex_);
        pending_.push_back(std::move(message));
    }
    int blocks() const { return blocks_.load(); }

private:
    void run() {
        while (!stop_) {
            std::vector<std::vector<uint8_t>> midi;
            {
                std::lock_guard<std::mutex> hold(mutex_);
                midi.swap(pending_);
            }
            if (!midi.empty()) host_.sendMidi(midi);
            host_.render(256);
            ++blocks_;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    PlugHost& host_;
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0};
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> pending_;
    std::thread thread_;
};

TEST(EntryIdle, HostWithoutIdleCallsGetsProgramChangesAndMessagesWithin100Ms) {
    PlugHost host;
    host.supplyIdle = 0;
    std::string error;
    ASSERT_TRUE(host.load(plugtest::pluginCopy(), error)) << error;
    host.start();
    EXPECT_GE(host.idleRequests.load(), 1) << "resume asks the host for idle calls";
    {
        AudioThread audio(host);
        ASSERT_TRUE(within(2000, [&] { return audio.blocks() > 2; }));
        ASSERT_EQ(host.dispatch(effGetProgram), 0);

        // The host's program change (effSetProgram posts it for the idle side).
        host.dispatch(effSetProgram, 0, 1);
        EXPECT_TRUE(within(kPromptMs, [&] { return host.dispatch(effGetProgram) == 1; }));

        // A MIDI program change reaches the idle side from inside a block.
        audio.sendMidi({0xC0, 0, 0});
        EXPECT_TRUE(within(kPromptMs, [&] { return host.dispatch(effGetProgram) == 0; }));
    }

    // A program chunk that no row of the plug-in reads: "format mismatch", shown by the
    // idle side (a line on stderr where message boxes have no window).
    if (plugtest::messageBoxesGoToStderr()) {
        void* data = nullptr;
        const intptr_t size = host.dispatch(effGetChunk, 1, 0, &data);
        ASSERT_GT(size, 12);
        std::vector<unsigned char> chunk(static_cast<unsigned char*>(data),
                                         static_cast<unsigned char*>(data) + size);
        chunk[8] = 0x7B;  // the first block's registration number: no such row
        plugtest::StderrCapture captured;
        host.dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
        EXPECT_TRUE(within(kPromptMs, [&] { return captured.contains("format mismatch"); }));
    }
    host.close();
}

// A host that says it supplies idle calls and then sends none (as Ardour does while it
// exports): the plug-in's own timer takes over, within the same promise.
TEST(EntryIdle, HostThatPromisesIdleCallsAndSendsNoneIsServedPromptly) {
    PlugHost host;
    host.supplyIdle = 1;
    std::string error;
    ASSERT_TRUE(host.load(plugtest::pluginCopy(), error)) << error;
    host.start();
    AudioThread audio(host);
    audio.sendMidi({0xC0, 1, 0});
    EXPECT_TRUE(within(kPromptMs, [&] { return host.dispatch(effGetProgram) == 1; }));
}

// Open and close again and again while the 25 ms timer fires and a block may be running;
// under the sanitizers a late call or a freed object shows here.
TEST(EntryIdle, ClosingWhileTheTimerFiresIsClean) {
    for (int round = 0; round < 12; ++round) {
        PlugHost host;
        std::string error;
        ASSERT_TRUE(host.load(plugtest::pluginCopy(), error)) << error;
        host.start();
        {
            AudioThread audio(host);
            host.dispatch(effSetProgram, 0, round % 2);
            plugtest::waitMs(5 + (round * 7) % 40);
        }
        host.close();
    }
}

}  // namespace

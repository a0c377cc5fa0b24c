// The instrument's event queue and block rendering: frame order, splitting at events and
// into pieces of 256 frames, events at and past the block's end, the three locks, and
// enabling.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/synth_midi_fixture.h"

namespace {

using InstrumentBlock = SynthMidi;

TEST_F(InstrumentBlock, EventsAreDispatchedInFrameOrderAndEqualFramesInArrivalOrder) {
    EventList l;
    l.add(10, 0xB0, 2, 1);
    l.add(5, 0xB0, 2, 2);
    l.add(10, 0xB0, 2, 3);
    l.add(0, 0xB0, 2, 4);
    send(l);
    block(64);
    const auto got = entries("midi:");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "midi:B0:2:4@0");
    EXPECT_EQ(got[1], "midi:B0:2:2@5");
    EXPECT_EQ(got[2], "midi:B0:2:1@10");
    EXPECT_EQ(got[3], "midi:B0:2:3@10");
}

// The render entries of a block of `frames` frames that starts at sample clock `start`:
// pieces end at every multiple of 256 of the clock.
std::vector<std::string> piecesOf(uint32_t start, int32_t frames) {
    std::vector<std::string> out;
    while (frames > 0) {
        const int32_t toGrid = 256 - static_cast<int32_t>(start & 255u);
        const int32_t n = frames < toGrid ? frames : toGrid;
        out.push_back("render:0:" + std::to_string(n));
        start += static_cast<uint32_t>(n);
        frames -= n;
    }
    return out;
}

TEST_F(InstrumentBlock, LongBlockRendersInPiecesThatEndOnThe256FrameGrid) {
    play(0x90, 60, 100, 600);  // note at frame 0, then the rest of the block
    const uint32_t start = synth->instrument().getBlockStart();
    EXPECT_EQ(entries("render:0:"), piecesOf(start, 600));
    block(256 - static_cast<int32_t>((start + 600) & 255u));  // up to the grid
    const size_t before = entries("render:0:").size();
    block(600);
    const auto got = entries("render:0:");
    EXPECT_EQ(std::vector<std::string>(got.begin() + static_cast<std::ptrdiff_t>(before), got.end()),
              (std::vector<std::string>{"render:0:256", "render:0:256", "render:0:88"}));
}

// Events at 0, 255, 256 and past the end of a 512-frame block: the last one is dispatched
// at the block's last frame, and rendering never goes past the block.
TEST_F(InstrumentBlock, SplitsAtEventFramesAndNeverRendersPastTheBlock) {
    play(0x90, 60, 100, 16);  // a sounding voice
    const int before = renderedBy(0);
    EventList l;
    l.add(0, 0xB0, 2, 10);
    l.add(255, 0xB0, 2, 11);
    l.add(256, 0xB0, 2, 12);
    l.add(100000000, 0xB0, 2, 13);
    l.add(-7, 0xB0, 2, 14);  // negative: frame 0, after the earlier frame-0 event
    send(l);
    block(512);
    const auto got = entries("midi:B0:2:");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "midi:B0:2:10@0");
    EXPECT_EQ(got[1], "midi:B0:2:14@0");
    EXPECT_EQ(got[2], "midi:B0:2:11@255");
    EXPECT_EQ(got[3], "midi:B0:2:12@256");
    EXPECT_EQ(got[4], "midi:B0:2:13@511");
    EXPECT_EQ(renderedBy(0) - before, 512);
}

TEST_F(InstrumentBlock, QueueHolds384EventsAndDropsTheRest) {
    EventList l;
    for (int i = 0; i < 385; ++i) {
        l.add(0, 0xB0, 2, static_cast<uint8_t>(i & 0x7F));
    }
    send(l);
    EXPECT_EQ(synth->instrument().getQueuedEvents(), 384);
    block(64);
    EXPECT_EQ(entries("midi:").size(), 384u);
    EXPECT_EQ(synth->instrument().getQueuedEvents(), 0);
}

TEST_F(InstrumentBlock, BusyEventLockSkipsTheBlockAndKeepsTheEvents) {
    EventList l;
    l.add(3, 0xB0, 2, 9);
    send(l);
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread holder([&] {
        synth->instrument().eventLock.lock();
        {
            std::lock_guard<std::mutex> g(m);
            held = true;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return release; });
        synth->instrument().eventLock.unlock();
    });
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return held; });
    }
    block(64);
    EXPECT_TRUE(entries("midi:").empty());
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    block(64);
    EXPECT_EQ(entries("midi:"), (std::vector<std::string>{"midi:B0:2:9@3"}));
}

// A program load holds the render lock: the block keeps asking (without sleeping) until
// the loader lets go, then renders the whole block.
TEST_F(InstrumentBlock, RenderLockIsRetriedUntilReleased) {
    play(0x90, 60, 100, 16);
    const int before = renderedBy(0);
    std::atomic<bool> held{false};
    std::thread loader([&] {
        synth->instrument().renderLock.lock();
        held = true;
        // Let the audio thread spin on the lock for a while, then release it.
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::yield();
        }
        synth->instrument().renderLock.unlock();
    });
    while (!held) {
        std::this_thread::yield();
    }
    block(300);
    loader.join();
    EXPECT_EQ(renderedBy(0) - before, 300);
}

TEST_F(InstrumentBlock, VoiceThatEndsIsFreedAndNotRenderedAgain) {
    synth->voice(0).endAfterRender = true;
    play(0x90, 60, 100, 300);
    EXPECT_EQ(entries("render:0:"), (std::vector<std::string>{piecesOf(synth->instrument().getBlockStart(), 300)[0]}));
    EXPECT_EQ(synth->getVoiceTable()->getInUse(), 0);
    EXPECT_EQ(synth->instrument().voicesInUse, 0);
}

TEST_F(InstrumentBlock, SilentInstrumentWithoutEventsDoesNoWork) {
    block(64);
    const double phase = synth->instrument().getSyncPhase(0);
    synth->instrument().setSyncRate(0, 0.001);
    const size_t logged = log.events().size();
    block(64);
    EXPECT_DOUBLE_EQ(synth->instrument().getSyncPhase(0), phase);
    // Only the block's own entry: no rendering.
    EXPECT_EQ(log.events().size(), logged + 1);
}

// Disabling from the GUI side empties the queue at once and frees the voices before the
// next block renders; a disabled instrument queues nothing.
TEST_F(InstrumentBlock, DisablingEmptiesTheQueueAndFreesTheVoices) {
    play(0x90, 60, 100, 16);
    ASSERT_EQ(synth->instrument().voicesInUse, 1);
    EventList l;
    l.add(0, 0x90, 62, 100);
    send(l);
    std::thread gui([&] { synth->instrument().setEnabled(false); });
    gui.join();
    EXPECT_EQ(synth->instrument().getQueuedEvents(), 0);
    send(l);
    EXPECT_EQ(synth->instrument().getQueuedEvents(), 0);
    const int before = renderedBy(0);
    block(64);
    EXPECT_EQ(synth->instrument().voicesInUse, 0);
    EXPECT_EQ(renderedBy(0), before);
    synth->instrument().setEnabled(true);
    play(0x90, 64, 100, 16);
    EXPECT_EQ(synth->instrument().voicesInUse, 1);
}

TEST(InstrumentAlone, OutputChannelsAndConstruction) {
    Instrument_c a(0), b(9), c(2);
    EXPECT_EQ(a.getOutputChannelCount(), 1);
    EXPECT_EQ(b.getOutputChannelCount(), 6);
    c.setOutputChannel(4);
    EXPECT_EQ(c.getFirstOutputChannel(), 4);
    EXPECT_EQ(c.getEndOutputChannel(), 6);
    EXPECT_EQ(c.getPolyphony(), 0);
    EXPECT_FLOAT_EQ(c.getSmoothed(Instrument_c::kExpression), 1.0f);
    EXPECT_EQ(c.getChannelValue(3), -1);
}

}  // namespace

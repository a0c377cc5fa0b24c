// The instrument's event queue and block rendering: frame order, splitting at events and
// into pieces of 256 frames, events at and past the block's end, the three locks, and
// enabling.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// A block with more events than the queue's 384: what is kept, merged away and dropped.
TEST_F(InstrumentBlock, FullQueueMergesValuesAndNeverLosesAReleaseButDropsTheRest) {
    struct Case {
        const char* what;
        std::vector<std::array<uint8_t, 3>> messages;  // all at frame 0, in order
        std::vector<std::string> mustArrive;           // "midi:" entries without the frame
        std::vector<std::string> mustNotArrive;
        size_t dispatched;
        uint32_t dropped;
    };
    auto repeat = [](int n, auto make) {
        std::vector<std::array<uint8_t, 3>> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(make(i));
        }
        return out;
    };
    auto concat = [](std::vector<std::array<uint8_t, 3>> a, const std::vector<std::array<uint8_t, 3>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto noteOn = [](int i) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(0x90 | (i / 128)), static_cast<uint8_t>(i % 128), 100};
    };
    auto noteOff = [](int i) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(0x80 | (i / 128)), static_cast<uint8_t>(i % 128), 64};
    };
    auto program = [](int i) { return std::array<uint8_t, 3>{0xC0, static_cast<uint8_t>(i & 0x7F), 0}; };
    const Case cases[] = {
        {"a controller sweep keeps its latest value",
         repeat(500, [](int i) { return std::array<uint8_t, 3>{0xB0, 2, static_cast<uint8_t>(i & 0x7F)}; }),
         {"midi:B0:2:115"}, {}, 384, 116},
        {"pitch bends of two channels merge per channel",
         concat(repeat(300, [](int i) { return std::array<uint8_t, 3>{0xE0, 0, static_cast<uint8_t>(i & 0x7F)}; }),
                repeat(300, [](int i) { return std::array<uint8_t, 3>{0xE1, 0, static_cast<uint8_t>(i & 0x7F)}; })),
         {"midi:E0:0:43", "midi:E1:0:43"}, {}, 384, 216},
        {"a note-off takes the place of the latest note-on", concat(repeat(384, noteOn), {noteOff(0)}),
         {"midi:80:0:64", "midi:90:0:100"}, {"midi:92:127:100"}, 384, 1},
        {"note-offs past a queue of note-offs are kept aside",
         concat(concat(repeat(200, noteOn), repeat(200, noteOff)), repeat(250, [](int i) {
                    return std::array<uint8_t, 3>{static_cast<uint8_t>(0x82 + i / 128), static_cast<uint8_t>(i % 128), 64};
                })),
         {"midi:80:0:64", "midi:81:71:64", "midi:82:0:64", "midi:83:121:64"}, {"midi:90:0:100"}, 450, 200},
        {"pedal up and all-notes-off are releases, other events are dropped",
         concat(repeat(384, program), {{0xB0, 1, 5}, {0xB0, 64, 0}, {0xB3, 123, 0}, {0x90, 1, 1}}),
         {"midi:B0:64:0", "midi:B3:123:0"}, {"midi:B0:1:5", "midi:90:1:1"}, 384, 4},
    };
    for (const Case& c : cases) {
        makeSynth({});
        const size_t before = entries("midi:").size();
        const uint32_t droppedBefore = synth->instrument().getDroppedEvents();
        EventList l;
        for (const auto& m : c.messages) {
            l.add(0, m[0], m[1], m[2]);
        }
        send(l);
        block(64);
        auto all = entries("midi:");
        std::vector<std::string> got(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        for (std::string& e : got) {
            e = e.substr(0, e.find('@'));
        }
        EXPECT_EQ(got.size(), c.dispatched) << c.what;
        EXPECT_EQ(synth->instrument().getDroppedEvents() - droppedBefore, c.dropped) << c.what;
        for (const std::string& e : c.mustArrive) {
            EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << c.what << ": " << e;
        }
        for (const std::string& e : c.mustNotArrive) {
            EXPECT_EQ(std::find(got.begin(), got.end(), e), got.end()) << c.what << ": " << e;
        }
        EXPECT_EQ(synth->instrument().getQueuedEvents(), 0) << c.what;
    }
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
    // The voice renders whole control steps on the clock's grid.
    const uint32_t start = synth->instrument().getBlockStart();
    EXPECT_EQ(renderedBy(0) - before,
              static_cast<int>(Instrument_c::gridAfter(start + 300) - Instrument_c::gridAfter(start)));
}

TEST_F(InstrumentBlock, VoiceThatEndsIsFreedAndNotRenderedAgain) {
    synth->voice(0).endAfterRender = true;
    play(0x90, 60, 100, 300);
    EXPECT_EQ(entries("render:0:"), (std::vector<std::string>{piecesOf(synth->instrument().getBlockStart(), 300)[0]}));
    EXPECT_EQ(synth->getVoiceTable()->getInUse(), 0);
    EXPECT_EQ(synth->instrument().voicesInUse, 0);
}

// No rendering; the tempo-synced phases still count the block's frames, so that they stand
// where they would had the instrument rendered.
TEST_F(InstrumentBlock, SilentInstrumentWithoutEventsDoesNoWork) {
    block(64);
    const double phase = synth->instrument().getSyncPhase(0);
    synth->instrument().setSyncRate(0, 0.001);
    const size_t logged = log.events().size();
    block(64);
    EXPECT_DOUBLE_EQ(synth->instrument().getSyncPhase(0), phase + 64 * 0.001);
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

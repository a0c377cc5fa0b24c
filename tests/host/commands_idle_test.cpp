// The idle side of the command queues: the idle executor's targets, the numeric commands,
// message boxes and the freeing of their texts, the drain's guard against re-entry from a
// modal box, the drain's time stamp behind the idle-timer rule, and the host kinds that
// drain inside their own calls.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/runtime/Timer.h"
#include "host/commands_test_synth.h"
#include "host/synth/HostInfo.h"

namespace {

using Log = std::vector<std::string>;

class CommandIdle : public CommandTest {
protected:
    void post(uint8_t code, int16_t a, int16_t b, void* d = nullptr, void* e = nullptr) {
        synth->postIdleCommand(code, a, b, d, e, kPushAppend);
    }
};

TEST_F(CommandIdle, EachIdleCodeReachesItsTarget) {
    RecordingPart part(log);
    double level = 0.25;
    struct Case {
        const char* what;
        uint8_t code;
        int16_t a, b;
        void* d;
        void* e;
        Log expected;
    };
    const Case cases[] = {
        {"part value", kCmdSetPartValue, 2, 7, &part, &level, {"part-set 2 7 250", "part-notify 7 2 0"}},
        {"part value without a value", kCmdSetPartValue, 2, 7, &part, nullptr, {}},
        {"part value without a part", kCmdSetPartValue, 2, 7, nullptr, &level, {}},
        {"settings reaction", kCmdSettingReaction, 0, 9, &part, nullptr,
         {"setting 0 9 part 1", "setting 9 done"}},
        {"select instrument", kCmdSelectInstrument, 0, 0, nullptr, nullptr, {"select 0"}},
        // Program and bank selection arrive later; until then these reach nothing, and in
        // particular not executeCommand.
        {"global program", kCmdGlobalProgram, 0, 3, nullptr, nullptr, {}},
        {"global bank", kCmdGlobalBank, 0, 3, nullptr, nullptr, {}},
        {"host program change", kCmdProgramChange, 0, 3, nullptr, nullptr, {}},
        {"instrument program", kCmdInstrumentProgram, 0, 3, nullptr, nullptr, {}},
        {"instrument bank", kCmdInstrumentBank, 0, 3, nullptr, nullptr, {}},
        {"MIDI program", kCmdProgram, 0, 3, nullptr, nullptr, {}},
        {"MIDI bank", kCmdBank, 0, 3, nullptr, nullptr, {}},
        {"modulation wheel", kCmdModWheel, 1, 64, nullptr, nullptr, {"cmd 91 1 64", "cmd 91 -> 1"}},
        {"unknown", 'z', 5, 6, nullptr, nullptr, {"cmd 122 5 6", "cmd 122 -> 0"}},
    };
    for (const Case& c : cases) {
        mark = log.events().size();
        post(c.code, c.a, c.b, c.d, c.e);
        synth->fxIdle();
        EXPECT_EQ(commandLog(), c.expected) << c.what;
        EXPECT_EQ(synth->getIdleQueue().count(), 0) << c.what;
    }
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
    EXPECT_TRUE(synth->released.empty());
}

TEST_F(CommandIdle, NumericCommandsAnswerWhetherTheyAreKnown) {
    Note_c note(62, 99);
    struct Case {
        const char* what;
        int32_t code, a, b;
        void* d;
        bool result;
        Log alsoRan;  // what ran inside, besides the command itself
    };
    const Case cases[] = {
        {"left arrow steps back", kCmdEditorKey, 0, kEditorKeyLeft, nullptr, true,
         {"cmd 16 -1 0", "cmd 16 -> 1"}},
        {"right arrow with modifiers steps on", kCmdEditorKey, 0, kEditorKeyRight + 3 * 256,
         nullptr, true, {"cmd 15 -1 0", "cmd 15 -> 1"}},
        {"other key", kCmdEditorKey, 0, 'A', nullptr, false, {}},
        {"reload preset", kCmdReloadPreset, 92, 0, nullptr, true, {}},
        {"next program", kCmdNextProgram, -1, 0, nullptr, true, {}},
        {"previous program", kCmdPreviousProgram, 0, 0, nullptr, true, {}},
        {"back frame", kCmdToggleBackFrame, -1, 0, nullptr, true, {}},
        {"preview of the current instrument", kCmdPreviewNote, -1, 0, &note, true,
         {"preview 0 62 99 calls 1"}},
        {"preview without a note", kCmdPreviewNote, 0, 0, nullptr, true, {"preview 0 -1 -1 calls 1"}},
        {"forget learned", kCmdForgetLearned, -1, 0, nullptr, true, {}},
        {"toggle on", kCmdToggleOn, 0, 0, nullptr, true, {}},
        {"toggle off", kCmdToggleOff, 0, 0, nullptr, true, {}},
        {"modulation wheel", kCmdModWheel, 0, 0, nullptr, true, {}},
        {"randomise belongs to the product", kCmdRandomize, -1, 0, nullptr, false, {}},
        {"unknown", 99, 0, 0, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        mark = log.events().size();
        EXPECT_EQ(synth->executeCommand(c.code, c.a, c.b, c.d), c.result) << c.what;
        Log expected{fmt("cmd %d %d %d", c.code, c.a, c.b)};
        expected.insert(expected.end(), c.alsoRan.begin(), c.alsoRan.end());
        expected.push_back(fmt("cmd %d -> %d", c.code, c.result ? 1 : 0));
        EXPECT_EQ(commandLog(), expected) << c.what;
        EXPECT_EQ(synth->calls(), 0) << c.what;
    }
}

// --- message texts --------------------------------------------------------------------

TEST_F(CommandIdle, MessageIsShownFromTheDrainAndItsTextFreedAfterwards) {
    char* text = newCommandText("format mismatch ABCD Order 3");
    ASSERT_NE(text, nullptr);
    synth->postIdleCommand(kCmdMessage, 0, 0, text, const_cast<char*>("Load Error"),
                           kPushReplace);
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());  // nothing before the drain
    EXPECT_TRUE(synth->released.empty());
    synth->fxIdle();
    const std::vector<RecordedMessageBox_c> boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Load Error");
    EXPECT_EQ(boxes[0].text, "format mismatch ABCD Order 3");
    EXPECT_FALSE(boxes[0].question);
    EXPECT_EQ(synth->released, std::vector<void*>{text});
}

// Every way a message record ends without being shown frees its text exactly once.
TEST_F(CommandIdle, MessageTextIsFreedWhenItsPostFails) {
    const char* caption = "Load Error";
    // A full idle queue refuses the post.
    for (int i = 0; i < 639; ++i) {
        post('z', static_cast<int16_t>(i), 0);
    }
    char* refused = newCommandText("refused");
    synth->postIdleCommand(kCmdMessage, 0, 0, refused, const_cast<char*>(caption), kPushAppend);
    EXPECT_EQ(synth->released, std::vector<void*>{refused});

    // A message moved on from the audio queue into the full idle queue.
    block();
    char* moved = newCommandText("moved");
    synth->postAudioCommand(kCmdMessage, 0, 0, moved, const_cast<char*>(caption), kPushAppend);
    block();
    EXPECT_EQ(synth->released, (std::vector<void*>{refused, moved}));
    EXPECT_EQ(synth->getIdleQueue().count(), 639);

    // Once there is room, a moved message is shown (without its caption) and freed.
    takeIdleRecords();
    char* shown = newCommandText("shown");
    synth->postAudioCommand(kCmdMessage, 0, 0, shown, const_cast<char*>(caption), kPushAppend);
    block();
    synth->fxIdle();
    const std::vector<RecordedMessageBox_c> boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].text, "shown");
    EXPECT_EQ(synth->released, (std::vector<void*>{refused, moved, shown}));
}

TEST(CommandText, CopiesTheTextOrGivesNull) {
    EXPECT_EQ(newCommandText(nullptr), nullptr);
    char* copy = newCommandText("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
}

// --- the drain ------------------------------------------------------------------------

// A command that opens a modal box lets the thread's message loop run: the idle timer and
// the host's idle call then reach the drain again on the same thread. They must return at
// once, so the records behind the box run after it, in order, once each.
TEST_F(CommandIdle, DrainIsNotReenteredFromInsideACommand) {
    synth->onSetting = [&](int32_t param) {
        if (param == 1) {
            Synth::onIdleTimer(synth.get(), 0, 0, 0);
            synth->fxIdle();
            synth->drainIdleQueue();
            EXPECT_EQ(synth->getIdleQueue().count(), 2);
        }
    };
    post(kCmdSettingReaction, 0, 1);
    post(kCmdSettingReaction, 0, 2);
    post(kCmdSettingReaction, 0, 3);
    synth->fxIdle();
    EXPECT_EQ(commandLog(), (Log{"setting 0 1 part 0", "setting 1 done", "setting 0 2 part 0",
                                 "setting 2 done", "setting 0 3 part 0", "setting 3 done"}));

    // The guard belongs to the drain in progress: later drains run normally.
    synth->onSetting = nullptr;
    mark = log.events().size();
    post(kCmdSelectInstrument, 0, 0);
    Synth::onIdleTimer(synth.get(), 0, 0, 0);
    EXPECT_EQ(commandLog(), Log{"select 0"});
}

// Another thread's drain is not refused by the guard: it waits for the lock, so it cannot
// end before the drain that holds it.
TEST_F(CommandIdle, DrainOnAnotherThreadWaitsForTheOneInProgress) {
    std::thread other;
    std::atomic<bool> firstDrainOver{false};
    std::atomic<bool> otherSawFirstOver{false};
    synth->onSetting = [&](int32_t param) {
        if (param == 1) {
            synth->postIdleCommand(kCmdSettingReaction, 0, 2, nullptr, nullptr, kPushAppend);
            other = std::thread([&] {
                synth->fxIdle();
                otherSawFirstOver = firstDrainOver.load();
            });
        } else {
            firstDrainOver = true;  // the last record of the first drain
        }
    };
    post(kCmdSettingReaction, 0, 1);
    synth->fxIdle();
    other.join();
    EXPECT_TRUE(otherSawFirstOver.load());
    EXPECT_EQ(commandLog(), (Log{"setting 0 1 part 0", "setting 1 done", "setting 0 2 part 0",
                                 "setting 2 done"}));
    EXPECT_EQ(synth->getIdleQueue().count(), 0);
}

// A drain takes what was queued when it began: a command that posts another one (as an
// audio thread posting without pause would) does not keep the drain going.
TEST_F(CommandIdle, DrainTakesOnlyWhatWasQueuedWhenItBegan) {
    int runs = 0;
    synth->onSetting = [&](int32_t) {
        ++runs;
        synth->postIdleCommand(kCmdSettingReaction, 0, 9, nullptr, nullptr, kPushAppend);
    };
    post(kCmdSettingReaction, 0, 1);
    post(kCmdSettingReaction, 0, 2);
    synth->fxIdle();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(synth->getIdleQueue().count(), 2);
    synth->fxIdle();
    EXPECT_EQ(runs, 4);
    synth->onSetting = nullptr;
}

TEST_F(CommandIdle, IdleEntryPointsCountAsCallsInProgress) {
    std::vector<int32_t> seen;
    synth->onSetting = [&](int32_t) { seen.push_back(synth->calls()); };
    post(kCmdSettingReaction, 0, 1);
    EXPECT_EQ(synth->fxIdle(), 1);
    post(kCmdSettingReaction, 0, 1);
    Synth::onIdleTimer(synth.get(), 0, 0, 0);
    post(kCmdSettingReaction, 0, 1);
    synth->drainIdleQueue();  // the caller (editor, chunk call) raises the counter itself
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(synth->calls(), 0);
}

// The drain stamps the time at its start; a block asks for the idle timer once more than
// 1000 ms have passed since then, and the next GUI-side call starts it.
TEST_F(CommandIdle, IdleTimerIsWantedOnlyAfterASecondWithoutADrain) {
    if (!timersNeedMessageLoop()) {
        GTEST_SKIP() << "the timer runs from open and stands by here";
    }
    struct Case {
        int32_t commandMs;  // time a command takes inside the drain
        int32_t afterMs;    // time from the drain's end to the block
        bool wanted;
    };
    const Case cases[] = {
        {0, 0, false}, {0, 999, false}, {0, 1000, false}, {0, 1001, true},
        {600, 400, false}, {600, 401, true},  // measured from the drain's start
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<CommandSynth>(FakeHost::callback(), log);
        s->resume();
        ASSERT_FALSE(s->idleTimerIsRunning());
        s->onSetting = [&](int32_t) { advanceTestClockMs(c.commandMs); };
        const int32_t start = getTimeMs();
        s->postIdleCommand(kCmdSettingReaction, 0, 0, nullptr, nullptr, kPushAppend);
        s->dispatcher(effIdle, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(s->lastDrain(), start);
        advanceTestClockMs(c.afterMs);
        std::thread audio([&] {
            float l[16] = {}, r[16] = {};
            float* outs[2] = {l, r};
            s->processReplacing(nullptr, outs, 16);
        });
        audio.join();
        EXPECT_EQ(s->idleTimerWanted(), c.wanted) << c.commandMs << " + " << c.afterMs;
        s->dispatcher(effIdle, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(s->idleTimerIsRunning(), c.wanted) << c.commandMs << " + " << c.afterMs;
    }
}

TEST_F(CommandIdle, OnlyKoreDrainsInsideItsChunkAndNameCalls) {
    const struct {
        int32_t kind;
        bool drains;
    } cases[] = {{kHostKore, true}, {kHostUnknown, false}, {kHostCubase, false}};
    for (const auto& c : cases) {
        synth->setHostKind(c.kind);
        post(kCmdSelectInstrument, 0, 0);
        synth->drainIdleQueueForKore();
        EXPECT_EQ(synth->getIdleQueue().count(), c.drains ? 0 : 1) << c.kind;
        takeIdleRecords();
    }
}

TEST_F(CommandIdle, KoreIsDetectedFromTheHostProduct) {
    host.product = "Kore Player";
    CommandSynth s(FakeHost::callback(), log);
    EXPECT_EQ(s.getHostKind(), kHostKore);
}

}  // namespace

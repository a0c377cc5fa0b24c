// Posting into the command queues and the audio queue's executor: the push modes as the
// posters use them, the echo commands before the first block, the targets of each audio
// code, and what the audio side hands on to the idle side.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands_test_synth.h"

namespace {

using Log = std::vector<std::string>;

class CommandAudio : public CommandTest {};

TEST_F(CommandAudio, BothQueuesHoldOneRecordFewerThanTheirSlots) {
    for (CmdBuffer_c* q : {&synth->getAudioQueue(), &synth->getIdleQueue()}) {
        EXPECT_EQ(q->getCapacity(), 640);
    }
    for (int i = 0; i < 700; ++i) {
        synth->postIdleCommand('Z', static_cast<int16_t>(i), 0, nullptr, nullptr, kPushAppend);
    }
    EXPECT_EQ(synth->getIdleQueue().count(), 639);
    const std::vector<CmdRecord_c> kept = takeIdleRecords();
    ASSERT_EQ(kept.size(), 639u);
    EXPECT_EQ(kept.front().a, 0);
    EXPECT_EQ(kept.back().a, 638);  // the posts past the full queue were dropped
}

TEST_F(CommandAudio, HostProgramChangesInQuickSuccessionLeaveOnlyTheLast) {
    synth->postIdleCommand(kCmdProgramChange, 0, 3, nullptr, nullptr, kPushReplace);
    synth->postIdleCommand(kCmdSelectInstrument, 0, 0, nullptr, nullptr, kPushAppend);
    synth->postIdleCommand(kCmdProgramChange, 0, 4, nullptr, nullptr, kPushReplace);
    synth->postIdleCommand(kCmdProgramChange, 0, 5, nullptr, nullptr, kPushReplace);
    const std::vector<CmdRecord_c> queued = takeIdleRecords();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].code, kCmdSelectInstrument);
    EXPECT_EQ(queued[1].code, kCmdProgramChange);
    EXPECT_EQ(queued[1].b, 5);
}

TEST_F(CommandAudio, NotesOffForOneInstrumentIsQueuedOnce) {
    synth->postAudioCommand(kCmdNotesOff, 0, 0, nullptr, nullptr, kPushUnique);
    synth->postAudioCommand(kCmdNotesOff, 0, 0, nullptr, nullptr, kPushUnique);
    synth->postAudioCommand(kCmdNotesOff, 255, 0, nullptr, nullptr, kPushUnique);
    EXPECT_EQ(synth->getAudioQueue().count(), 2);
    block();
    EXPECT_EQ(commandLog(), (Log{"release 0", "release-all"}));
}

// Before the first processed frame there is nothing to echo to: 'Y' is not even queued.
// Once frames have been processed it waits for the start of the next block.
TEST_F(CommandAudio, ControllerEchoNeedsAProcessedBlock) {
    synth->postAudioCommand(kCmdSendCC, -1, -1, nullptr, nullptr, kPushReplace);
    synth->postAudioCommand(kCmdSendCC, 0, 7, nullptr, nullptr, kPushAppend);
    EXPECT_EQ(synth->getAudioQueue().count(), 0);
    block();
    ASSERT_GT(synth->getSamplesProcessed(), 0u);
    EXPECT_EQ(commandLog(), Log{});

    synth->postAudioCommand(kCmdSendCC, 0, 7, nullptr, nullptr, kPushAppend);
    synth->postAudioCommand(kCmdSendCC, -1, -1, nullptr, nullptr, kPushReplace);
    synth->postAudioCommand(kCmdSendCC, -1, -1, nullptr, nullptr, kPushReplace);
    EXPECT_EQ(synth->getAudioQueue().count(), 2);
    EXPECT_EQ(commandLog(), Log{});  // nothing runs before the block
    block();
    EXPECT_EQ(commandLog(), (Log{"cc 0 7", "cc-all"}));
}

TEST_F(CommandAudio, EachAudioCodeReachesItsTarget) {
    block();  // frames processed, so echoes are accepted
    const size_t start = log.events().size();
    struct Case {
        const char* what;
        uint8_t code;
        int16_t a, b;
        uint8_t status, data1, data2;
        Log expected;
    };
    const Case cases[] = {
        {"keyboard note with zone test", 'Q', 0, 0, 0x91, 60, 100, {"midi 145 60 100 zone 1"}},
        {"keyboard note without zone test", 'X', 0, 0, 0x80, 61, 0, {"midi 128 61 0 zone 0"}},
        {"note for an empty slot", 'Q', 1, 0, 0x90, 60, 100, {}},
        {"note for a negative slot", 'X', -1, 0, 0x90, 60, 100, {}},
        {"reset", 'R', 0, 0, 0, 0, 0, {"all-notes-off", "release-all"}},
        {"notes off, one instrument", 'S', 0, 0, 0, 0, 0, {"release 0"}},
        {"notes off, all", 'S', 255, 0, 0, 0, 0, {"release-all"}},
        {"echo one record", 'Y', 0, 12, 0, 0, 0, {"cc 0 12"}},
        {"echo everything", 'Y', 3, -1, 0, 0, 0, {"cc-all"}},
    };
    for (const Case& c : cases) {
        mark = log.events().size();
        CmdRecord_c r;
        r.code = c.code;
        r.a = c.a;
        r.b = c.b;
        r.status = c.status;
        r.data1 = c.data1;
        r.data2 = c.data2;
        ASSERT_TRUE(synth->getAudioQueue().push(r, kPushAppend)) << c.what;
        block();
        EXPECT_EQ(commandLog(), c.expected) << c.what;
        EXPECT_EQ(synth->getIdleQueue().count(), 0) << c.what;
    }
    mark = start;
}

// A reset cancels the keyboard notes queued behind it; other records stay.
TEST_F(CommandAudio, ResetCancelsTheKeyboardNotesQueuedBehindIt) {
    block();
    mark = log.events().size();
    CmdRecord_c reset;
    reset.code = kCmdResetMidi;
    CmdRecord_c note;
    note.code = kCmdMidiZoned;
    note.status = 0x90;
    note.data1 = 64;
    note.data2 = 90;
    ASSERT_TRUE(synth->getAudioQueue().push(reset, kPushAppend));
    ASSERT_TRUE(synth->getAudioQueue().push(note, kPushAppend));
    synth->postAudioCommand(kCmdNotesOff, 0, 0, nullptr, nullptr, kPushAppend);
    block();
    EXPECT_EQ(commandLog(), (Log{"all-notes-off", "release-all", "release 0"}));
    EXPECT_EQ(synth->getIdleQueue().count(), 0);  // the cancelled note went nowhere
}

// Codes the audio side does not handle move to the idle queue with code, a, b and d, and
// reach executeCommand at the next idle drain.
TEST_F(CommandAudio, UnknownAudioCodeReachesExecuteCommandAtTheNextIdleDrain) {
    int data = 0;
    int caption = 0;
    synth->postAudioCommand('Z', 3, 4, &data, &caption, kPushAppend);
    block();
    EXPECT_EQ(commandLog(), Log{});
    std::vector<CmdRecord_c> moved = takeIdleRecords();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].code, 'Z');
    EXPECT_EQ(moved[0].a, 3);
    EXPECT_EQ(moved[0].b, 4);
    EXPECT_EQ(moved[0].d, &data);
    EXPECT_EQ(moved[0].e, nullptr);

    synth->postAudioCommand('Z', 3, 4, &data, &caption, kPushAppend);
    synth->postAudioCommand(kCmdNextProgram, -1, 0, nullptr, nullptr, kPushAppend);
    block();
    EXPECT_EQ(commandLog(), Log{});  // not before the idle side drains
    synth->fxIdle();
    EXPECT_EQ(commandLog(), (Log{"cmd 90 3 4", "cmd 90 -> 0", "cmd 15 -1 0", "cmd 15 -> 1"}));
}

}  // namespace

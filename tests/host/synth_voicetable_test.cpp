// The voice table: allocation within polyphony, the order in which voices are taken over,
// release, listing, and ages across the millisecond clock's wrap. Times come from the
// table's own sample clock, run here at 1000 Hz so that a frame is a millisecond.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/instrument/Instrument.h"
#include "host/voice/PolyNoteTable.h"

namespace {

class VoiceTable : public ::testing::Test {
protected:
    // Moves the table's clock on by ms milliseconds (whole blocks at 1000 Hz).
    static void advance(PolyNoteTable_c& t, int32_t ms) {
        t.getClock().setRate(1000.0f);
        t.getClock().endBlock(ms);
    }

    // Note-on of instrument a (0 or 1) at the current time; returns the voice.
    int on(PolyNoteTable_c& t, int a, int key, int limit, bool* reused = nullptr, int ch = 0) {
        bool r = false;
        const int v = t.allocateVoice(a, a == 0 ? &insA : &insB, limit, NoteC_c(key, 100, ch), &r, false);
        if (reused) *reused = r;
        return v;
    }

    Instrument_c insA{2};
    Instrument_c insB{2};
};

TEST_F(VoiceTable, FreeVoicesFirstThenCountersFollow) {
    PolyNoteTable_c t(4);
    EXPECT_EQ(on(t, 0, 60, 4), 0);
    EXPECT_EQ(on(t, 0, 62, 4), 1);
    EXPECT_EQ(insA.voicesInUse, 2);
    EXPECT_EQ(insA.playingVoices, 2);
    EXPECT_TRUE(insA.voiceStarted);
    EXPECT_EQ(t.getInUse(), 2);
    EXPECT_EQ(t.noteOff(0, NoteC_c(60, 40, 0)), 0);
    EXPECT_EQ(insA.playingVoices, 1);
    EXPECT_EQ(insA.voicesInUse, 2);
    EXPECT_EQ(t.getEntry(0)->velocity, 40);
    EXPECT_EQ(t.getEntry(0)->state, kVoiceReleased);
    t.freeVoice(0);
    EXPECT_EQ(insA.voicesInUse, 1);
    EXPECT_EQ(t.getInUse(), 1);
}

TEST_F(VoiceTable, MonoTakesOverTheHeldVoice) {
    PolyNoteTable_c t(16);
    bool reused = false;
    EXPECT_EQ(on(t, 0, 60, 1, &reused), 0);
    EXPECT_FALSE(reused);
    advance(t, 5);
    EXPECT_EQ(on(t, 0, 64, 1, &reused), 0);
    EXPECT_TRUE(reused);
    EXPECT_EQ(t.getEntry(0)->note, 64);
    EXPECT_EQ(insA.voicesInUse, 1);
}

TEST_F(VoiceTable, PolyphonyZeroCountsAsOne) {
    PolyNoteTable_c t(4);
    EXPECT_EQ(on(t, 0, 60, 0), 0);
    advance(t, 1);
    EXPECT_EQ(on(t, 0, 61, 0), 0);
    EXPECT_EQ(t.getInUse(), 1);
}

// All 16 voices busy across two instruments: the passes of preference, one at a time.
TEST_F(VoiceTable, VictimOrder) {
    PolyNoteTable_c t(16);
    // Voices 0..7 for A (notes 60..67), 8..15 for B (notes 70..77), 10 ms apart.
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(on(t, i < 8 ? 0 : 1, i < 8 ? 60 + i : 62 + i, 8), i);
        advance(t, 10);
    }
    // Releases: A's 63 (voice 3) and 65 (voice 5); B's 75 (voice 13) and 71 (voice 9).
    t.noteOff(0, NoteC_c(65, 0, 0));
    advance(t, 10);
    t.noteOff(0, NoteC_c(63, 0, 0));
    advance(t, 10);
    t.noteOff(1, NoteC_c(75, 0, 0));
    advance(t, 10);
    t.noteOff(1, NoteC_c(71, 0, 0));
    advance(t, 10);

    struct Step {
        const char* why;
        int instrument;
        int key;
        int limit;
        int expected;
        int channel;
    };
    const Step steps[] = {
        // A at its limit: A's released voice of the same note first (63 -> voice 3).
        {"released, same note", 0, 63, 8, 3, 0},
        // A's oldest released voice on the channel (65 -> voice 5).
        {"released, same owner", 0, 90, 8, 5, 0},
        // A's playing voice of the same note (voice 2 plays 62).
        {"playing, same note", 0, 62, 8, 2, 0},
        // A's oldest playing voice (voice 0).
        {"playing, same owner", 0, 91, 8, 0, 0},
        // A below its polyphony but every voice in use, on channels where A has no voice:
        // any released voice (B's 75 first: it was released before 71).
        {"any released", 0, 92, 16, 13, 1},
        {"any released, next", 0, 93, 16, 9, 2},
        // Then the oldest playing voice of any instrument: voice 1 (A's 61).
        {"any playing", 0, 94, 16, 1, 3},
    };
    for (const Step& s : steps) {
        bool reused = false;
        EXPECT_EQ(on(t, s.instrument, s.key, s.limit, &reused, s.channel), s.expected) << s.why;
        EXPECT_TRUE(reused) << s.why;
        advance(t, 10);
    }
    EXPECT_EQ(t.getInUse(), 16);
}

TEST_F(VoiceTable, EqualTimesKeepTheLowerIndex) {
    PolyNoteTable_c t(3);
    on(t, 0, 60, 3);
    on(t, 0, 61, 3);
    on(t, 0, 62, 3);
    advance(t, 5);
    t.noteOff(0, NoteC_c(62, 0, 0));
    t.noteOff(0, NoteC_c(61, 0, 0));  // same release time as 62
    advance(t, 5);
    EXPECT_EQ(on(t, 0, 70, 3), 1);
}

TEST_F(VoiceTable, LoweredPolyphonyFreesTheOldestFirst) {
    PolyNoteTable_c t(16);
    for (int i = 0; i < 6; ++i) {
        on(t, 0, 60 + i, 8);
        advance(t, 10);
    }
    t.noteOff(0, NoteC_c(64, 0, 0));  // voice 4 released
    advance(t, 10);
    // Limit 2 with 6 in use: 4 are freed (the released voice 4, then the oldest playing
    // 0, 1, 2); at the limit, the note takes over A's oldest playing voice, 3.
    const int v = on(t, 0, 80, 2);
    EXPECT_EQ(v, 3);
    for (int freed : {0, 1, 2, 4}) {
        EXPECT_EQ(t.getEntry(freed)->state, kVoiceFree) << freed;
    }
    EXPECT_EQ(insA.voicesInUse, 2);
    EXPECT_EQ(t.getInUse(), 2);
    EXPECT_EQ(t.getEntry(5)->state, kVoicePlaying);
    EXPECT_EQ(t.getEntry(v)->note, 80);
}

TEST_F(VoiceTable, NoteOffOnAnyChannel) {
    PolyNoteTable_c t(4);
    on(t, 0, 60, 4, nullptr, 3);
    EXPECT_EQ(t.noteOff(0, NoteC_c(60, 0, 5)), -1);
    EXPECT_EQ(t.noteOff(0, NoteC_c(60, 0, PolyNoteTable_c::kAnyChannel)), 0);
    EXPECT_EQ(t.noteOff(1, NoteC_c(60, 0, PolyNoteTable_c::kAnyChannel)), -1);
}

TEST_F(VoiceTable, Listing) {
    PolyNoteTable_c t(4);
    int note = 0;
    EXPECT_EQ(t.firstVoiceOf(0, &note), -3);
    on(t, 0, 60, 4);
    on(t, 1, 61, 4);
    on(t, 0, 62, 4);
    EXPECT_EQ(t.firstVoiceOf(0, &note), 0);
    EXPECT_EQ(note, 60);
    EXPECT_EQ(t.nextVoiceOf(0, &note), 2);
    EXPECT_EQ(note, 62);
    EXPECT_EQ(t.nextVoiceOf(0, &note), -2);
    EXPECT_EQ(t.nextVoiceOf(0, &note), -1);
    EXPECT_EQ(t.firstVoiceOf(1, &note), 1);
}

TEST_F(VoiceTable, ChokedVoicesAreNeverTaken) {
    PolyNoteTable_c t(2);
    on(t, 0, 60, 2);
    on(t, 0, 61, 2);
    t.chokeVoice(0);
    t.chokeVoice(1);
    EXPECT_EQ(on(t, 0, 62, 2), -1);
    EXPECT_EQ(t.findVoice(0, PolyNoteTable_c::kAnyNote, PolyNoteTable_c::kAnyChannel), -1);
}

TEST_F(VoiceTable, ResetFreesEverythingAndClearsTheOwners) {
    PolyNoteTable_c t(4);
    on(t, 0, 60, 4);
    on(t, 1, 61, 4);
    t.reset();
    EXPECT_EQ(t.getInUse(), 0);
    EXPECT_EQ(insA.voicesInUse, 0);
    EXPECT_EQ(insB.voicesInUse, 0);
    EXPECT_EQ(t.findFreeVoice(), 0);
}

// Stamps on both sides of the clock's wrap: the voice started before the wrap is older.
TEST_F(VoiceTable, AgesAcrossTheClockWrap) {
    PolyNoteTable_c t(2);
    advance(t, INT32_MAX - 5);
    on(t, 0, 60, 2);  // stamped just before the wrap
    advance(t, 10);  // now past the wrap: negative as a signed value
    on(t, 0, 61, 2);
    advance(t, 10);
    EXPECT_EQ(on(t, 0, 62, 2), 0);
    EXPECT_EQ(t.getEntry(0)->note, 62);
    EXPECT_EQ(t.getEntry(1)->note, 61);
}

TEST_F(VoiceTable, LateFlagAfterThirtyMilliseconds) {
    PolyNoteTable_c t(4);
    on(t, 0, 60, 4);
    advance(t, 30);
    on(t, 0, 61, 4);
    EXPECT_FALSE(t.getEntry(1)->late);
    advance(t, 1);
    on(t, 0, 62, 4);
    EXPECT_TRUE(t.getEntry(2)->late);
}

}  // namespace

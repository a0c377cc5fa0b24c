// MIDI from the host to the instruments and the interpreter: channel routing, bad event
// lists, the editor keyboard's shortcut, controllers, pitch bend, sustain, transposition,
// mono last-note priority, all notes off and the controller smoothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/text/DebugTrace.h"
#include "host/synth_midi_fixture.h"

namespace {

using MidiRouting = SynthMidi;
using Interpreter = SynthMidi;

// The channel setting is written straight into the settings map that TestSynth reads. A value
// below 16 lets through the one channel of that number: 2 takes status 0x92 and drops 0x93. With
// 16, channel 15 (0x9F) passes too. Controllers and program changes are filtered like notes.
TEST_F(MidiRouting, ChannelFilterOfTheInstrument) {
    struct Case {
        int32_t accepted;  // the instrument's channel setting
        uint8_t status;
        bool queued;
    };
    const Case cases[] = {
        {2, 0x92, true}, {2, 0x93, false}, {16, 0x9F, true}, {0, 0xB0, true}, {0, 0xC1, false},
    };
    for (const Case& c : cases) {
        synth->settings[{0, Synth::kInsRowChannel}] = c.accepted;
        EventList l;
        l.add(0, c.status, 60, 100);
        send(l);
        // The queue is looked at between send and block, because rendering uses the events up.
        EXPECT_EQ(synth->instrument().getQueuedEvents() > 0, c.queued) << int(c.status);
        // Drains the queue, so that an event accepted in one case is not counted in the next,
        // which may expect none.
        block(8);
    }
}

// 0xF8 carries no channel in its low four bits, so the channel filter cannot place it. Instrument
// 0 ends up with both events, instrument 1 with just the note.
TEST_F(MidiRouting, SystemMessagesGoToTheFirstInstrumentOnly) {
    TestSynthConfig cfg;
    cfg.instruments = 2;
    makeSynth(cfg);
    EventList l;
    l.add(0, 0xF8, 0, 0);
    l.add(0, 0x90, 60, 1);
    send(l);
    EXPECT_EQ(synth->instrument(0).getQueuedEvents(), 2);
    EXPECT_EQ(synth->instrument(1).getQueuedEvents(), 1);
}

// Bad input is skipped entry by entry and the return value stays 1. A null list and a negative
// count queue nothing; a null pointer or a sysex entry does not stop the valid note beside it.
TEST_F(MidiRouting, BadEventListsAreSkipped) {
    EXPECT_EQ(synth->processEvents(nullptr), 1);
    VstEvents empty{};
    empty.numEvents = -5;
    EXPECT_EQ(synth->processEvents(&empty), 1);
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    EventList l;
    l.add(0, 0x90, 60, 100);
    // build puts the extra entries after the note, so the list says three events and one of them
    // is queued.
    EXPECT_EQ(synth->processEvents(l.build({nullptr, &sysex})), 1);
    EXPECT_EQ(synth->instrument().getQueuedEvents(), 1);
}

TEST_F(MidiRouting, TracesEveryEventList) {
    setDebugTraceCapture(true);
    // Flushing before taking throws away lines still pending from the set-up, which would
    // otherwise be counted below.
    flushDebugTrace();
    takeDebugTraceLines();
    EventList l;
    l.add(0, 0x90, 60, 100);
    send(l);
    flushDebugTrace();
    const auto lines = takeDebugTraceLines();
    // Capture goes off before the first ASSERT, since a failing ASSERT leaves the test at once and
    // would leave capture on for later tests.
    setDebugTraceCapture(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "RT+ processEvents");
    EXPECT_EQ(lines[1], "RT- processEvents");
}

// A zoned note is queued with code 'Q', any other with 'X'; the channel, 3 here, goes into the low
// bits of the status. With pad velocity on, the note's own velocity counts, limited to 127 (300
// becomes 127); with it off, a press plays at 127. Velocity 0 makes a note-off (0x83) even then.
TEST_F(MidiRouting, KeyboardNotesTakeTheAudioQueue) {
    struct Case {
        int32_t padVelocity;
        int32_t velocity;
        bool zone;
        uint8_t code, status, data2;
    };
    const Case cases[] = {
        {1, 40, true, 'Q', 0x93, 40},
        {0, 40, false, 'X', 0x93, 127},
        {0, 0, false, 'X', 0x83, 0},
        {1, 300, true, 'Q', 0x93, 127},
    };
    for (const Case& c : cases) {
        // System settings share the map with the instruments' settings, under instrument number
        // -1.
        synth->settings[{-1, Synth::kSysRowPadVelocity}] = c.padVelocity;
        ASSERT_TRUE(synth->playKeyboardNote(0, NoteC_c(200, c.velocity, 3), c.zone));
        CmdRecord_c r;
        ASSERT_TRUE(synth->getAudioQueue().pop(&r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.data1, 127);  // key clamped
        EXPECT_EQ(r.data2, c.data2);
    }
    // The loop above popped each record it queued, so the queue is empty here: 639 records fit and
    // the 640th is refused with false, not written over an older one.
    for (int i = 0; i < 639; ++i) {
        ASSERT_TRUE(synth->playKeyboardNote(0, NoteC_c(60, 100, 0), false));
    }
    EXPECT_FALSE(synth->playKeyboardNote(0, NoteC_c(60, 100, 0), false));
}

TEST_F(MidiRouting, KeyboardNotePlaysAtTheNextBlock) {
    ASSERT_TRUE(synth->playKeyboardNote(0, NoteC_c(64, 90, 0), false));
    // Queueing alone starts nothing; the voice starts inside the next block.
    EXPECT_EQ(synth->voice(0).starts, 0);
    block(32);
    EXPECT_EQ(synth->voice(0).starts, 1);
    EXPECT_EQ(synth->voice(0).started.key, 64);
    // The sum of the logged render lengths equals the full 32 frames, so the note began at frame 0
    // of the block. The 8 frames rendered in the set-up add nothing, as no voice was playing then.
    EXPECT_EQ(renderedBy(0), 32);
    ASSERT_TRUE(synth->playKeyboardNote(0, NoteC_c(64, 0, 0), false));
    block(32);
    EXPECT_EQ(synth->voice(0).noteOffs, 1);
}

// No block runs after the two keyboard notes, so both are still queued when the reset comes. The
// zoned record keeps its place but gets code 0, the plain one survives unchanged, and the note
// already playing gives its voice back.
TEST_F(MidiRouting, ResetCancelsQueuedZonedKeyboardNotes) {
    play(0x90, 60, 100);
    synth->playKeyboardNote(0, NoteC_c(60, 100, 0), true);
    synth->playKeyboardNote(0, NoteC_c(61, 100, 0), false);
    synth->resetMidi();
    CmdRecord_c r;
    ASSERT_TRUE(synth->getAudioQueue().pop(&r));
    EXPECT_EQ(r.code, 0);
    ASSERT_TRUE(synth->getAudioQueue().pop(&r));
    EXPECT_EQ(r.code, 'X');
    EXPECT_EQ(synth->getVoiceTable()->getInUse(), 0);
}

// --- interpreter ---------------------------------------------------------------------

TEST_F(Interpreter, PitchBend) {
    // The two data bytes form a 14-bit value, msb * 128 + lsb, with its centre at 8192. For {0,
    // 32} that is 4096, and (4096 - 8192) / 8192 = -0.5.
    struct Case {
        uint8_t lsb, msb;
        float bend;
    };
    const Case cases[] = {{0, 0, -1.0f}, {0, 64, 0.0f}, {127, 127, 1.0f}, {0, 32, -0.5f}};
    for (const Case& c : cases) {
        play(0xE0, c.lsb, c.msb);
        // The tolerance is just above 1/8192 (0.000122), so the top value 16383 may count as
        // 8191/8192 and still pass as 1.0.
        EXPECT_NEAR(synth->instrument().getTarget(Instrument_c::kBend), c.bend, 0.00013f);
    }
}

// Data bytes are cut to seven bits: 0xFF reads as 127 and 0x80 as 0. Pan hits -1, 0 and 1 exactly
// at 0, 64 and 127, so its halves have different step sizes (64 steps below the centre, 63 above).
// Volume runs from -1 to 0, and controllers 16 to 19 map to general purpose 0 to 3.
TEST_F(Interpreter, ControllersWithMaskedDataBytes) {
    struct Case {
        uint8_t controller, value;
        float (*read)(Instrument_c&);
        float expected;
    };
    const Case cases[] = {
        {10, 64, [](Instrument_c& i) { return i.getPan(); }, 0.0f},
        {10, 0, [](Instrument_c& i) { return i.getPan(); }, -1.0f},
        {10, 127, [](Instrument_c& i) { return i.getPan(); }, 1.0f},
        {10, 0xFF, [](Instrument_c& i) { return i.getPan(); }, 1.0f},  // masked to 127
        {7, 0xFF, [](Instrument_c& i) { return i.getVolume(); }, 0.0f},
        {7, 0, [](Instrument_c& i) { return i.getVolume(); }, -1.0f},
        {2, 127, [](Instrument_c& i) { return i.getTarget(Instrument_c::kBreath); }, 1.0f},
        {4, 0x80, [](Instrument_c& i) { return i.getTarget(Instrument_c::kFoot); }, 0.0f},
        {11, 0, [](Instrument_c& i) { return i.getTarget(Instrument_c::kExpression); }, 0.0f},
        {16, 127, [](Instrument_c& i) { return i.getGeneralPurpose(0); }, 1.0f},
        {19, 0, [](Instrument_c& i) { return i.getGeneralPurpose(3); }, -1.0f},
        {1, 127, [](Instrument_c& i) { return i.getModulationTarget(); }, 1.0f},
    };
    for (const Case& c : cases) {
        play(0xB0, c.controller, c.value);
        EXPECT_NEAR(c.read(synth->instrument()), c.expected, 1e-6f) << int(c.controller);
    }
    // Controller 1 also goes to the idle queue.
    EXPECT_GE(synth->getIdleQueue().count(), 1);
}

// While the pedal is down a note-off is stored instead of being passed to the voice. Lifting the
// pedal delivers it, which empties the store.
TEST_F(Interpreter, SustainCountsAsDownFrom32AndKeepsNoteOffs) {
    play(0xB0, 64, 31);
    EXPECT_FALSE(synth->instrument().isSustainDown(0));
    play(0xB0, 64, 32);
    EXPECT_TRUE(synth->instrument().isSustainDown(0));
    play(0x90, 60, 100);
    play(0x80, 60, 0);
    EXPECT_EQ(synth->voice(0).noteOffs, 0);
    EXPECT_EQ(synth->instrument().getHeldNoteCount(), 1);
    play(0xB0, 64, 0);
    EXPECT_EQ(synth->voice(0).noteOffs, 1);
    EXPECT_EQ(synth->instrument().getHeldNoteCount(), 0);
}

TEST_F(Interpreter, HeldNoteBufferFullReleasesAtOnce) {
    play(0xB0, 64, 127);
    // The fixture raises the default two voices to four, so the buffer takes eight note-offs.
    const int capacity = 2 * synth->instrument().getMaxNotes();  // 2 x 4 voices
    for (int i = 0; i < capacity; ++i) {
        // Keys 30 to 37 were never pressed, yet each note-off takes a slot. The buffer fills up
        // without using a voice, which leaves voice 0 for key 90.
        play(0x80, static_cast<uint8_t>(30 + i), 0);
    }
    EXPECT_EQ(synth->instrument().getHeldNoteCount(), capacity);
    play(0x90, 90, 100);
    play(0x80, 90, 0);
    EXPECT_EQ(synth->instrument().getHeldNoteCount(), capacity);
    // With no slot left, the note-off goes straight to the voice although the pedal is down; it is
    // neither lost nor left hanging.
    EXPECT_EQ(log.countOf("off:0:90"), 1);
}

TEST_F(Interpreter, RpnZeroSetsThePitchBendRange) {
    // Controllers 101 and 100 choose the parameter number, high part first, and controller 6 then
    // sets its value.
    play(0xB0, 101, 0);
    play(0xB0, 100, 0);
    EXPECT_EQ(synth->instrument().getRpnNumber(), 0);
    play(0xB0, 6, 12);
    EXPECT_EQ(synth->getInstrumentSetting(0, Synth::kInsRowBendUp), 12);
    EXPECT_EQ(synth->getInstrumentSetting(0, Synth::kInsRowBendDown), -1);
    // Another RPN number: data entry does nothing.
    play(0xB0, 101, 0);
    play(0xB0, 100, 1);
    play(0xB0, 6, 5);
    EXPECT_EQ(synth->getInstrumentSetting(0, Synth::kInsRowBendUp), 12);
}

// A key that leaves the range after transposition moves by one octave towards it: 2 - 5 = -3
// becomes 9, and 120 + 12 = 132 becomes 120. Key 125 comes down to 113 even without transposition.
TEST_F(Interpreter, TranspositionFoldsIntoRange) {
    struct Case {
        int32_t transpose;
        uint8_t key;
        int32_t played;
    };
    const Case cases[] = {{0, 125, 113}, {-5, 2, 9}, {12, 120, 120}, {12, 115, 115}, {0, 60, 60}};
    for (const Case& c : cases) {
        synth->instrument().setTranspose(c.transpose);
        play(0x90, c.key, 100);
        EXPECT_EQ(synth->voice(0).started.key, c.played) << int(c.key);
        play(0x80, c.key, 0);
        // Frees the voice, so that the next case starts on voice 0 again, the one the check reads.
        synth->resetMidi();
    }
}

// Mono mode: last-note priority with the stored notes.
TEST_F(Interpreter, MonoLastNotePriority) {
    synth->instrument().setPolyphony(1);
    play(0x90, 60, 90);   // C
    play(0x90, 64, 110);  // E takes over the voice
    EXPECT_EQ(synth->voice(0).started.key, 64);
    play(0x80, 64, 0);    // release E: C sounds again with its velocity
    EXPECT_EQ(synth->voice(0).started.key, 60);
    EXPECT_EQ(synth->voice(0).started.velocity, 90);
    // The start count shows a retrigger that the key alone would hide, since a second start of the
    // same key leaves started.key unchanged.
    const int starts = synth->voice(0).starts;
    play(0x80, 60, 0);    // release C: silence, nothing retriggered
    EXPECT_EQ(synth->voice(0).starts, starts);

    // Clears the stored notes before the opposite order of release is tried: the earlier key goes
    // first while the later one sounds.
    synth->resetMidi();
    play(0x90, 60, 90);
    play(0x90, 64, 110);
    const int s2 = synth->voice(0).starts;
    play(0x80, 60, 0);    // releasing the earlier key retriggers nothing
    EXPECT_EQ(synth->voice(0).starts, s2);
    EXPECT_EQ(synth->voice(0).started.key, 64);
}

// Presses in the same millisecond keep their order.
TEST_F(Interpreter, MonoPressesInTheSameMillisecond) {
    // After key 67 is released, 60 and 64 are both still held with equal times, so time alone
    // cannot rank them. The order of arrival must decide, and 64 sounds.
    synth->instrument().setPolyphony(1);
    EventList l;
    l.add(0, 0x90, 60, 90);
    l.add(1, 0x90, 64, 100);
    l.add(2, 0x90, 67, 110);
    l.add(3, 0x80, 67, 0);
    send(l);
    block(64);  // one clock value for all four
    EXPECT_EQ(synth->voice(0).started.key, 64);
}

// With velocity legato on, a note that takes over keeps the velocity of the first held key: 30
// stays in force for both later presses, not 90 or 120.
TEST_F(Interpreter, MonoVelocityOfTheHeldKey) {
    synth->instrument().setPolyphony(1);
    synth->instrument().setMonoVelocityLegato(true);
    play(0x90, 50, 30);
    play(0x90, 60, 90);
    play(0x90, 70, 120);
    EXPECT_EQ(synth->voice(0).started.velocity, 30);
}

// Mono with velocity legato: a note that takes over the held key's still playing voice
// glides on legato; one that takes over a released voice starts afresh.
TEST_F(Interpreter, MonoLegatoOnlyWhenTheTakenVoiceWasStillPlaying) {
    synth->instrument().setPolyphony(1);
    synth->instrument().setMonoVelocityLegato(true);
    play(0x90, 50, 30);
    EXPECT_FALSE(synth->voice(0).startLegato);
    play(0x90, 60, 90);
    EXPECT_TRUE(synth->voice(0).startLegato);
    // Releasing 60 first hands the voice back to the held key 50; only the second release lets the
    // voice go, so 70 finds no key held.
    play(0x80, 60, 0);
    play(0x80, 50, 0);
    play(0x90, 70, 120);
    EXPECT_FALSE(synth->voice(0).startLegato);
}

// Both notes are released by key while their pedals are down, so two note-offs are waiting.
// Controller 123 on channel 3 stops both voices, but lifts just channel 3's pedal and drops its
// stored note; channel 0 keeps its own.
TEST_F(Interpreter, AllNotesOffOnOneChannelReleasesEveryVoiceButOnlyThatChannelsHeldNotes) {
    play(0x90, 60, 100);  // channel 0
    play(0x93, 62, 100);  // channel 3
    play(0xB0, 64, 127);
    play(0xB3, 64, 127);
    play(0x80, 60, 0);
    play(0x83, 62, 0);
    EXPECT_EQ(synth->instrument().getHeldNoteCount(), 2);
    play(0xB3, 123, 0);
    EXPECT_EQ(synth->getVoiceTable()->getPlayingCount(), 0);
    EXPECT_FALSE(synth->instrument().isSustainDown(3));
    EXPECT_TRUE(synth->instrument().isSustainDown(0));
    EXPECT_EQ(synth->instrument().getHeldNoteCount(), 1);
}

// Program change and controller 32 leave records in the idle queue, in order of arrival, with the
// data value in b.
TEST_F(Interpreter, ProgramChangeAndBankSelectGoToTheIdleQueue) {
    play(0xC0, 5, 0);
    play(0xB0, 32, 2);
    CmdRecord_c r;
    ASSERT_TRUE(synth->getIdleQueue().pop(&r));
    EXPECT_EQ(r.code, 'M');
    EXPECT_EQ(r.b, 5);
    ASSERT_TRUE(synth->getIdleQueue().pop(&r));
    EXPECT_EQ(r.code, 'N');
    EXPECT_EQ(r.b, 2);
}

TEST_F(Interpreter, PressureReachesTheVoices) {
    play(0x90, 60, 100);
    play(0xD0, 127, 0);
    EXPECT_FLOAT_EQ(synth->voice(0).channelPressure, 1.0f);
    play(0xA0, 60, 0);
    // A recording voice starts with pressure -1, so the 0 here shows that a value was delivered.
    EXPECT_FLOAT_EQ(synth->voice(0).polyPressure, 0.0f);
    synth->instrument().enableAftertouch(false);
    EXPECT_FLOAT_EQ(synth->instrument().getAppliedPressure(), 0.0f);
}

// Note-on aligns the synchronised phases to the host's bar grid. Whatever the host
// reports, the alignment ends and leaves every phase within 0..1.
TEST_F(Interpreter, SyncPhaseAlignmentWithHostileTimeInformation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double tempo, ppq, rate;
        int32_t num, den;
    };
    const Case cases[] = {
        {120.0, 5.5, 1.0 / 22050.0, 4, 4},   // two cycles per bar
        {120.0, 5.5, 1.0 / 30000.0, 4, 4},   // a fraction of a cycle per bar
        {1e-300, 1.0, 0.25, 4, 4},           // the longest bar there is
        {1e300, 1.0, 0.25, 4, 4},            // bar shorter than a frame
        {120.0, nan, 0.01, 4, 4},
        {120.0, 1e300, 0.01, 4, 4},
        {120.0, -inf, 0.01, 4, 4},
        {120.0, 3.0, 1e300, 4, 4},
        {120.0, 3.0, 0.001, 0, -3},
        {120.0, 3.0, 0.001, 1000000, 1},
    };
    const int32_t flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstTransportPlaying;
    synth->instrument().setSyncEnabled(0, true);
    for (const Case& c : cases) {
        host.time = VstTimeInfo{};
        host.time.flags = flags;
        host.time.tempo = c.tempo;
        host.time.ppqPos = c.ppq;
        host.time.timeSigNumerator = c.num;
        host.time.timeSigDenominator = c.den;
        synth->instrument().setSyncRate(0, c.rate);
        // The phase left by one case is the starting point of the next, so a bad value would carry
        // over.
        EXPECT_TRUE(synth->instrument().alignSyncPhases());
        const double phase = synth->instrument().getSyncPhase(0);
        // Comparisons with NaN are false, so these two checks also fail if the phase is not a
        // number.
        EXPECT_GE(phase, 0.0) << c.tempo << " " << c.ppq;
        EXPECT_LE(phase, 1.0) << c.tempo << " " << c.ppq;
    }
    // Without a playing transport nothing moves.
    host.time.flags = kVstTempoValid;
    EXPECT_FALSE(synth->instrument().alignSyncPhases());
}

// The alignment as written: c from the position, the grid's candidates as the library's
// fmod gives them (negative ones included), the best by its distance to m directly or one
// cycle up, and only then the chosen phase brought into 0..1.
double expectedAlignedPhase(double m, double r, int32_t barLength, int32_t position) {
    // The phase the grid gives at this position, as if a cycle had begun at the bar's start.
    // Subtracting while above 1.0 leaves an exact 1.0 as it is.
    double c = position * r;
    while (c > 1.0) c -= 1.0;
    // e is the number of cycles in a bar, g its fraction and h the distance from e to the nearest
    // whole number. A bar of 88200 frames at rate 1/30000 gives e = 2.94, g = 0.94 and h = 0.06.
    const double e = barLength * r;
    const double g = std::fmod(e, 1.0);
    const double h = g <= 0.5 ? g : 1.0 - g;
    // When a bar is not a whole number of cycles, each bar shifts the phase by g, so several
    // phases fit the grid. About 1/h shifts go once round the cycle: h = 0.06 tries j from 1 to
    // 17.
    if (h > 0.01) {
        double best = c;
        double dist = std::fabs(m - c);
        for (int32_t j = 1; j <= static_cast<int32_t>(1.0 / h) + 1; ++j) {
            for (double u : {std::fmod(c + j * g, 1.0), std::fmod(c - j * g, 1.0)}) {
                if (std::fabs(u - m) < dist) { best = u; dist = std::fabs(u - m); }
                // best keeps u as fmod gave it, while dist is measured one cycle up. With c = 0.1,
                // g = 0.4 and m = 0.65, u = -0.3 counts as 0.7, only 0.05 away, and the last loops
                // turn it into 0.7.
                if (std::fabs(u + 1.0 - m) < dist) { best = u; dist = std::fabs(u + 1.0 - m); }
            }
        }
        // With nearly whole cycles c moves by whole bars until it is within half a bar of m. For e
        // = 0.995, m = 0.9 and c = 0.1, one step gives 1.095, which ends as 0.095.
        c = best;
    } else if (std::fabs(c - m) > e / 2.0) {
        while (c < m - e / 2.0) c += e;
        while (c > m + e / 2.0) c -= e;
    }
    while (c < 0.0) c += 1.0;
    while (c > 1.0) c -= 1.0;
    return c;
}

// A table of host positions, rates and starting phases, each phase worked out with the
// formula above: the alignment chooses exactly that phase, also where a candidate below
// zero is the nearest one.
TEST_F(Interpreter, SyncPhaseAlignmentChoosesThePhaseTheFormulaGives) {
    const int32_t flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstTransportPlaying;
    synth->instrument().setSyncEnabled(0, true);
    const double rates[] = {1.0 / 22050.0, 1.0 / 30000.0, 1.0 / 7000.0, 3.0 / 88200.0, 1.0 / 123457.0,
                            1.0 / 88200.0 * 0.995, 1.0 / 500.0};
    const double ppqs[] = {0.0, 0.37, 1.0, 2.5, 3.999, 5.5, 17.25};
    const int32_t advances[] = {0, 1000, 12345, 40000};
    int checked = 0;
    for (double r : rates) {
        for (double ppq : ppqs) {
            for (int32_t advance : advances) {
                host.time = VstTimeInfo{};
                host.time.flags = flags;
                host.time.tempo = 120.0;
                host.time.ppqPos = ppq;
                host.time.timeSigNumerator = 4;
                host.time.timeSigDenominator = 4;
                synth->instrument().setSyncRate(0, r);
                // Moves the phase away from where the last alignment left it, which gives varied
                // starting points; an advance of 0 starts from that very result.
                synth->instrument().advanceSyncPhases(advance);
                // The starting phase and the host position are read before aligning, because the
                // alignment replaces the phase.
                const double m = synth->instrument().getSyncPhase(0);
                int32_t bar = 0, pos = 0;
                ASSERT_TRUE(synth->instrument().getHostPosition(&bar, &pos));
                const double want = expectedAlignedPhase(m, r, bar, pos);
                ASSERT_TRUE(synth->instrument().alignSyncPhases());
                // The comparison allows only a few units in the last place, so the formula has to
                // follow the same order of arithmetic.
                EXPECT_DOUBLE_EQ(synth->instrument().getSyncPhase(0), want)
                    << "rate " << r << " ppq " << ppq << " from " << m;
                ++checked;
            }
        }
    }
    // Guards against a table that was cut short: 196 combinations have to be checked.
    EXPECT_EQ(checked, 7 * 7 * 4);
}

// The coefficient is 1400 / rate, held within 0.0025 and 0.25: 4000 Hz would give 0.35 and a rate
// of 1000000 would give 0.0014. With target 0, each step multiplies the smoothed value by 1 - b,
// so at 44100 Hz the first step leaves about 0.968.
TEST(InstrumentSmoothing, CoefficientAndSteps) {
    struct Case {
        float rate;
        int32_t frames;
        float b;
        int steps;
    };
    const Case cases[] = {
        // One step for each multiple of 64 of the clock that the voices' steps reach.
        {44100.0f, 256, 1400.0f / 44100.0f, 4},
        {44100.0f, 100, 1400.0f / 44100.0f, 1},
        {4000.0f, 64, 0.25f, 1},
        {1000000.0f, 200, 0.0025f, 3},
    };
    for (const Case& c : cases) {
        Instrument_c ins(2);
        ins.setSampleRate(c.rate);
        ins.controlChange(0, 11, 0);  // expression target 0, smoothed value 1
        ins.smoothControllers(c.frames);
        float want = 1.0f;
        for (int s = 0; s < c.steps; ++s) {
            want = (1.0f - c.b) * want;
            ins.nextSmoothingStep();
            EXPECT_NEAR(ins.getSmoothed(Instrument_c::kExpression), want, 1e-5f) << c.rate;
        }
        // Finishing the block adds no further step; the value stays where the counted steps left
        // it.
        ins.lastSmoothingStep();
        EXPECT_NEAR(ins.getSmoothed(Instrument_c::kExpression), want, 1e-5f);
    }
}

// A caller that moves on by the returned length would stand still on 0 and overrun its block on
// more than it asked for, so both limits are checked on each call.
TEST(InstrumentStepClock, NeverReturnsLessThanOneFrame) {
    Instrument_c ins(2);
    ins.setSampleRate(44100.0f);
    int32_t total = 0;
    for (int i = 0; i < 1000; ++i) {
        const int32_t n = ins.advanceStepClock(256);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 256);
        total += n;
    }
    EXPECT_GT(total, 0);
}

}  // namespace

// Note dispatch: zones and their crossfade weights, muted instruments, mute and solo with
// saved states, choke groups, and releasing every voice.

#include <gtest/gtest.h>

#include "host/synth_midi_fixture.h"

namespace {

// Three instruments and eight voices, all freshly built for each test, so the first note started
// takes voice 0, the next voice 1. The instruments listen to channel 0 until a test moves them,
// which is why several tests send instruments 1 and 2 to channel 5 first.
class NoteDispatch : public SynthMidi {
protected:
    void SetUp() override {
        setTestClockMs(10000);
        TestSynthConfig cfg;
        cfg.instruments = 3;
        cfg.voices = 8;
        makeSynth(cfg);
    }
    // Writes straight into the settings map, so no setter of the synth runs. Leaving out the
    // velocity limits gives 1 to 127, the full range, and restricts the instrument by key only.
    void zone(int i, int lo, int hi, int vlo = 1, int vhi = 127) {
        synth->settings[{i, Synth::kInsRowNoteLo}] = lo;
        synth->settings[{i, Synth::kInsRowNoteHi}] = hi;
        synth->settings[{i, Synth::kInsRowVeloLo}] = vlo;
        synth->settings[{i, Synth::kInsRowVeloHi}] = vhi;
    }
    bool muted(int i) { return synth->getInstrumentSetting(i, Synth::kInsRowMute) != 0; }
    bool soloed(int i) { return synth->getInstrumentSetting(i, Synth::kInsRowSolo) != 0; }
};

TEST_F(NoteDispatch, OverlappingKeyZonesCrossfade) {
    zone(0, 0, 64);
    zone(1, 60, 127);
    zone(2, 0, 127);  // unrestricted: not a neighbour
    struct Case {
        int instrument, key;
        float weight;
    };
    // Zones 0 to 64 and 60 to 127 share the five keys 60 to 64, and the weights go in steps of one
    // sixth. Key 62 gives 3/6 from either side, key 60 gives instrument 0 (64 - 60 + 1) / 6 = 5/6.
    // Key 70 lies outside zone 0 and weighs nothing.
    const Case cases[] = {
        {0, 62, 0.5f}, {1, 62, 0.5f}, {0, 50, 1.0f}, {1, 100, 1.0f},
        {0, 60, 5.0f / 6.0f}, {0, 70, 0.0f}, {2, 62, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(synth->getZoneWeight(c.instrument, NoteC_c(c.key, 100, 0)), c.weight)
            << c.instrument << " " << c.key;
    }
    // A muted neighbour does not fade.
    synth->settings[{1, Synth::kInsRowMute}] = 1;
    EXPECT_FLOAT_EQ(synth->getZoneWeight(0, NoteC_c(62, 100, 0)), 1.0f);
}

TEST_F(NoteDispatch, VelocityZonesCrossfade) {
    zone(0, 0, 127, 1, 80);
    zone(1, 0, 127, 60, 127);
    // The shared velocities 60 to 80 are 21 values, so the divisor is 22. Velocity 70 is the
    // middle: 80 - 70 + 1 = 11 for the lower zone and 70 - 60 + 1 = 11 for the upper.
    EXPECT_FLOAT_EQ(synth->getZoneWeight(0, NoteC_c(70, 70, 0)), 11.0f / 22.0f);
    EXPECT_FLOAT_EQ(synth->getZoneWeight(1, NoteC_c(70, 70, 0)), 11.0f / 22.0f);
}

TEST_F(NoteDispatch, StartedVoiceGetsItsZoneWeight) {
    zone(0, 0, 64);
    zone(1, 60, 127);
    synth->settings[{1, Synth::kInsRowChannel}] = 5;  // instrument 1 listens elsewhere
    synth->settings[{2, Synth::kInsRowChannel}] = 5;
    // Only instrument 0 hears this note, yet its voice gets half weight: a neighbour's zone counts
    // for the fade even when that neighbour is on another channel.
    play(0x90, 62, 100);
    EXPECT_FLOAT_EQ(synth->voice(0).weight, 0.5f);
    EXPECT_EQ(synth->voice(0).startSet, 0);
}

TEST_F(NoteDispatch, ZoneTestOfQueuedNotes) {
    zone(0, 40, 50, 10, 20);
    synth->settings[{1, Synth::kInsRowChannel}] = 5;
    synth->settings[{2, Synth::kInsRowChannel}] = 5;
    // Each of the first two notes misses on one side only, 60 by key and 30 by velocity, so a zone
    // test that looked at just one of the two would let a voice start.
    play(0x90, 60, 15);
    play(0x90, 45, 30);
    EXPECT_EQ(synth->getVoiceTable()->getInUse(), 0);
    play(0x90, 45, 15);
    EXPECT_EQ(synth->getVoiceTable()->getInUse(), 1);
}

TEST_F(NoteDispatch, MutedInstrumentStartsNoVoice) {
    synth->settings[{0, Synth::kInsRowMute}] = 1;
    // The refused note returns -1 and takes no voice, so the accepted one below still gets voice
    // 0.
    EXPECT_EQ(synth->noteOn(0, NoteC_c(60, 100, 0), NoteC_c(60, 100, 0)), -1);
    synth->settings[{0, Synth::kInsRowMute}] = 0;
    EXPECT_EQ(synth->noteOn(0, NoteC_c(60, 100, 0), NoteC_c(60, 100, 0)), 0);
    EXPECT_EQ(synth->getInstrumentSetting(0, Synth::kInsRowNotesOn), 1);
    EXPECT_EQ(synth->instrument(0).getChannelValue(0), 60);
    synth->noteOff(0, NoteC_c(60, 33, 0));
    EXPECT_EQ(synth->voice(0).lastOffVelocity, 33);
}

TEST_F(NoteDispatch, SoloMutesTheOthersAndUnsoloRestoresTheSavedMutes) {
    synth->settings[{2, Synth::kInsRowMute}] = 1;  // muted before the solo
    // Each change is a pair: setSolo or setMuted for the one instrument, then applyMuteSolo for
    // the effect on the group. The checks come after the second call.
    synth->setSolo(0, false, true);
    synth->applyMuteSolo(0, true, 0, 2, false);
    EXPECT_FALSE(muted(0));
    EXPECT_TRUE(muted(1));
    EXPECT_TRUE(muted(2));
    // Unmuting instrument 1 while 0 is soloed solos it too.
    synth->setMuted(1, false, false);
    synth->applyMuteSolo(1, false, 0, 2, false);
    EXPECT_TRUE(soloed(1));
    EXPECT_FALSE(muted(1));
    // The last solo goes: the saved mute states come back.
    synth->setSolo(0, false, false);
    synth->applyMuteSolo(0, true, 0, 2, false);
    synth->setSolo(1, false, false);
    synth->applyMuteSolo(1, true, 0, 2, false);
    // Instrument 1 was muted only by the solo and comes back open, while instrument 2 stays muted
    // because it was so before. Simply unmuting everything would fail the last check.
    EXPECT_FALSE(muted(0));
    EXPECT_FALSE(muted(1));
    EXPECT_TRUE(muted(2));
}

TEST_F(NoteDispatch, ChokeGroups) {
    synth->settings[{1, Synth::kInsRowChannel}] = 5;
    synth->settings[{2, Synth::kInsRowChannel}] = 5;
    // These two notes take voices 0 and 1, the numbers the checks below rely on.
    synth->noteOn(1, NoteC_c(50, 100, 0), NoteC_c(50, 100, 0));
    synth->noteOn(2, NoteC_c(52, 100, 0), NoteC_c(52, 100, 0));
    synth->settings[{1, Synth::kInsRowChoke}] = 4;  // group "1"
    synth->settings[{0, Synth::kInsRowChoke}] = 4;
    synth->chokeForNote(0, NoteC_c(60, 100, 0), NoteC_c(60, 100, 0));
    EXPECT_EQ(synth->voice(0).quickReleases, 1);  // instrument 1's voice
    EXPECT_EQ(synth->voice(1).quickReleases, 0);  // instrument 2 is not in the group
    // "me": the instrument's own voices first.
    synth->settings[{0, Synth::kInsRowChoke}] = 1;
    synth->chokeForNote(0, NoteC_c(62, 100, 0), NoteC_c(62, 100, 0));
    // Voice 2 belongs to instrument 0 although the test makes no noteOn call for it; the first
    // chokeForNote call is the one that brought it into play.
    EXPECT_EQ(synth->voice(2).quickReleases, 1);
    // Only choked voices left for instrument 1: nothing more.
    synth->chokeInstrument(1);
    EXPECT_EQ(synth->voice(0).quickReleases, 1);
}

TEST_F(NoteDispatch, ReleaseAllVoicesSendsNoteOffToEveryPlayingVoice) {
    synth->noteOn(0, NoteC_c(60, 100, 0), NoteC_c(60, 100, 0));
    synth->noteOn(1, NoteC_c(61, 100, 1), NoteC_c(61, 100, 1));
    synth->releaseAllVoices();
    EXPECT_EQ(synth->voice(0).noteOffs, 1);
    EXPECT_EQ(synth->voice(1).noteOffs, 1);
    EXPECT_EQ(synth->getVoiceTable()->getPlayingCount(), 0);
}

TEST_F(NoteDispatch, KillFromTheAudioThreadIsImmediate) {
    // Inside a block (the audio thread), the voices go at once.
    play(0x90, 60, 100);
    ASSERT_EQ(synth->instrument(0).voicesInUse, 1);  // all three instruments take channel 0
    ASSERT_EQ(synth->getVoiceTable()->getInUse(), 3);
    // The fake host runs this hook when the synth asks for the time, which happens in the middle
    // of a block, so the kill arrives on the thread that is rendering.
    host.onGetTime = [&] { synth->killVoicesOf(0); };
    block(8);
    host.onGetTime = nullptr;
    EXPECT_EQ(synth->instrument(0).voicesInUse, 0);
    EXPECT_EQ(synth->instrument(1).voicesInUse, 1);
}

}  // namespace

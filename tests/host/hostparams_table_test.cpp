// The host-parameter table: records, index arithmetic, the host's texts, the set and read
// paths, what the host and the editor are told, and the links between records. The table
// is the fixture's (hostparams_fixture.h): a few parts with parameters of several kinds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/hostparams_fixture.h"
#include "host/synth/HostInfo.h"

namespace {
using namespace hp;

// The buffer has the scratch size the text getters expect and starts zeroed, so a getter that
// writes nothing yields an empty string. The two helpers below work the same way.
std::string nameOf(Synth& s, int32_t index) {
    char text[AudioEffect::kTextScratchSize] = {};
    s.getParameterName(index, text);
    return text;
}
std::string labelOf(Synth& s, int32_t index) {
    char text[AudioEffect::kTextScratchSize] = {};
    s.getParameterLabel(index, text);
    return text;
}
std::string displayOf(Synth& s, int32_t index) {
    char text[AudioEffect::kTextScratchSize] = {};
    s.getParameterDisplay(index, text);
    return text;
}

class TableTest : public ::testing::Test {
protected:
    RecordingHost host;
    // The default Config gives one instrument but two instrument sets, with 12 records of which
    // the first 8 are announced. Tests that need a second instrument build their own synth.
    ParamSynth synth{host};
    RecordingEditor editor;
    void SetUp() override {
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.setParamEditor(&editor);
    }
};

TEST(HostParamRecord, DefineSplitsTheCodeAndCopiesTheName) {
    struct Case {
        int32_t code;
        int32_t set;
        bool ownInstrument;
    };
    // 999 and 1000 sit on either side of the split. Below 1000 the code itself is the set and the
    // record owns its instrument; from 1000 on, the set is the code minus 1000 and nothing is
    // selected, so 1003 gives set 3.
    const Case cases[] = {{-1, -1, true}, {0, 0, true}, {3, 3, true}, {999, 999, true},
                          {1000, 0, false}, {1003, 3, false}};
    for (const Case& c : cases) {
        EPAS_c r;
        char name[] = "Cutoff";
        r.define(7, name, true, c.code, 2, nullptr, 5, true, 42, nullptr);
        name[0] = 'X';  // the record keeps its own copy
        EXPECT_EQ(r.set, c.set) << c.code;
        EXPECT_EQ(r.ownInstrument, c.ownInstrument) << c.code;
        EXPECT_STREQ(r.getName(), "Cutoff");
        EXPECT_EQ(r.hostIndex, 7);
        EXPECT_EQ(r.param, 5);
        EXPECT_EQ(r.extra, 42);
        EXPECT_TRUE(r.isDefinedAt(7));
        EXPECT_FALSE(r.isDefinedAt(8));
    }
    EPAS_c untouched;
    // A null name makes define() leave the record alone: the fields checked below keep their
    // initial values, not the 3, 1 and true passed here.
    untouched.define(3, nullptr, true, 5, 0, nullptr, 1, true, 1, nullptr);
    EXPECT_EQ(untouched.hostIndex, 0);
    EXPECT_EQ(untouched.extra, -1);
    EXPECT_FALSE(untouched.hostReadOnly);
    EPAS_c unnamed;
    // An empty name, unlike a null one, still defines the record: set becomes 5, and getName()
    // reports the missing name as null.
    unnamed.define(3, "", false, 5, 0, nullptr, 1, false, 0, nullptr);
    EXPECT_EQ(unnamed.getName(), nullptr);
    EXPECT_EQ(unnamed.set, 5);
}

TEST_F(TableTest, NamesFollowTheIndexArithmetic) {
    struct Case {
        int32_t index;
        const char* name;
    };
    // An index is instrument times 256 plus record. 257 is record 1 of instrument 1 and is named
    // even though the synth has one instrument. Records 8 to 11 exist but are not announced, hence
    // "hidden"; 12 to 255 are "reserved". Negative indexes need their own check: -256 leaves
    // remainder 0 in C++, which would otherwise look like record 0.
    const Case cases[] = {
        {kRecPitch, "Osc Pitch"},
        {kRecNudge, "Nudge"},
        {kStride + kRecWave, "Osc Wave"},  // instrument 1 repeats the records
        {kRecHidden, "hidden"},
        {kRecords - 1, "hidden"},
        {kRecords, "reserved"},
        {kStride - 1, "reserved"},
        {-1, "reserved"},
        {-kStride, "reserved"},
        {std::numeric_limits<int32_t>::min(), "reserved"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(synth, c.index), c.name) << c.index;
    }
}

TEST(HostParamTexts, PlaceholdersBeforeOpenCouldComplete) {
    RecordingHost host;
    Config broken;
    broken.records = 3;  // fewer records than announced: open never completes
    // The test stops at construction. The fixture's part rows and record definitions are made in
    // open(), so none exist when the getters below are called.
    ParamSynth synth(host, broken);
    EXPECT_EQ(nameOf(synth, 0), "uninitialized");
    EXPECT_EQ(labelOf(synth, 0), "---");
    // Before opening, the display text is empty; once the synth is open, an index without a
    // parameter shows "-" instead.
    EXPECT_EQ(displayOf(synth, 0), "");
    EXPECT_FLOAT_EQ(synth.getParameter(0), 0.0f);
    synth.setParameter(0, 1.0f);  // ignored, and nothing to crash on
    EXPECT_FALSE(synth.isOpened());
}

TEST_F(TableTest, LabelsAndDisplayTexts) {
    // 0.5 on the range 0 to 2 selects item 1. The item string is cut into pieces of five
    // characters, "Sine ", "Saw  " and "Pulse", so item 1 keeps its two trailing blanks.
    synth.setParameter(kRecWave, 0.5f);
    synth.setParameter(kRecPitch, 1.0f);
    struct Case {
        int32_t index;
        const char* label;
        const char* display;
    };
    // The label the host gets is the parameter's own name, not its unit: "Pitch" rather than "st",
    // and also not the record's name "Osc Pitch".
    const Case cases[] = {
        {kRecPitch, "Pitch", "24"},
        {kRecWave, "Wave", "Saw  "},  // item texts keep their width
        {kRecOn, "On", "On "},
        // Cut to 23 characters.
        {kRecReadOnly, "Fine Tuning Of The Osci", "0.0"},
        {kRecPlaceholder, "-", "-"},
        {kRecUndefined, "-", "-"},
        {-1, "-", "-"},
        {kRecords + 3, "-", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labelOf(synth, c.index), c.label) << c.index;
        EXPECT_EQ(displayOf(synth, c.index), c.display) << c.index;
    }
    std::string text;
    // The string variant must agree with the host's getter on a record that has no part.
    synth.getParamDisplayText(kRecPlaceholder, text);
    EXPECT_EQ(text, "-");
}

TEST_F(TableTest, AutomationRoundTripsOverEveryAnnouncedParameter) {
    const float values[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 1.0f};
    int32_t writable = 0;
    for (int32_t i = 0; i < kAnnounced; ++i) {
        // setParameter ignores both of these records, so a round trip on them would compare
        // against a value that was not written.
        if (i == kRecNudge || synth.isHostParamReadOnly(i)) {
            continue;
        }
        ++writable;
        // The size of one stored step on the 0 to 1 scale. The wave has the range 0 to 2, so its
        // step is 0.5: writing 0.7 stores item 1, which reads back as 0.5, within the tolerance.
        const float step = 1.0f / static_cast<float>(synth.getHostParamMax(i) - synth.getHostParamMin(i));
        for (float x : values) {
            synth.setParameter(i, x);
            const float read = synth.getParameter(i);
            // The value is stored in the parameter's steps (levels on their dB curve):
            // within a step of what was set, and stable when the host writes back what it
            // read.
            EXPECT_NEAR(read, x, step + 0.01f) << i << " " << x;
            // Writing back what was read must land on the same stored step; otherwise a host that
            // saves and restores its automation would make the value drift.
            synth.setParameter(i, read);
            EXPECT_FLOAT_EQ(synth.getParameter(i), read) << i << " " << x;
            // The editor's read agrees with the host's here because instrument 0 is the current
            // one; with another instrument selected the two can differ.
            EXPECT_FLOAT_EQ(synth.getParamNormalised(i), read) << i;
        }
        // The ends of the range must be reached exactly, without the tolerance allowed above.
        synth.setParameter(i, 0.0f);
        EXPECT_FLOAT_EQ(synth.getParameter(i), 0.0f) << i;
        synth.setParameter(i, 1.0f);
        EXPECT_FLOAT_EQ(synth.getParameter(i), 1.0f) << i;
    }
    // Guards the skip at the top of the loop: exactly the nudged and the read-only record may be
    // left out, so six of the eight announced records were tested.
    EXPECT_EQ(writable, kAnnounced - 2);
    // Fine-grained numeric parameters keep the value closely.
    synth.setParameter(kRecCutoff, 0.3f);
    EXPECT_NEAR(synth.getParameter(kRecCutoff), 0.3f, 0.001f);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 300);
}

TEST_F(TableTest, SetsThatAreIgnored) {
    struct Case {
        const char* what;
        int32_t index;
        float value;
        Part_c* part;
        int32_t param;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case names the part and parameter that a wrong resolution would most plausibly hit, so
    // an unwanted write shows up as a changed value.
    const Case cases[] = {
        {"nudged record", kRecNudge, 1.0f, &synth.osc, OscPart::kFine},
        {"host-read-only record", kRecReadOnly, 1.0f, &synth.osc, OscPart::kFine},
        {"not announced", kRecHidden, 1.0f, &synth.filters[0], FilterPart::kReso},
        {"negative index", -kStride + kRecCutoff, 1.0f, &synth.filters[0], FilterPart::kCutoff},
        {"negative index near zero", -1, 1.0f, &synth.filters[0], FilterPart::kCutoff},
        {"NaN", kRecCutoff, nan, &synth.filters[0], FilterPart::kCutoff},
    };
    for (const Case& c : cases) {
        const int32_t before = c.part->getValue(0, c.param);
        synth.setParameter(c.index, c.value);
        // Tries the second set path with the same index. The hidden record is replaced by -1
        // because setHostParam does accept it, as the end of this test shows.
        synth.setHostParam(c.index == kRecHidden ? -1 : c.index, c.value);
        EXPECT_EQ(c.part->getValue(0, c.param), before) << c.what;
    }
    // Placeholders and undefined records resolve to nothing and are never written.
    synth.setParameter(kRecPlaceholder, 1.0f);
    synth.setParameter(kRecUndefined, 1.0f);
    // Covers everything so far: an ignored set must not reach the editor either.
    EXPECT_TRUE(editor.changes.empty());
    // The host-only test: the hidden record is set through the host's set path.
    synth.setHostParam(kRecHidden, 1.0f);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kReso), 100);
    // Read-only records are reached by the integer path.
    synth.setHostParamInt(kRecReadOnly, 250);
    // The integer path takes the stored value as it is, here 250 in a range of -1000 to 1000, with
    // no scaling from 0 to 1.
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kFine), 250);
}

TEST_F(TableTest, HostIndexAddressesRecordAndInstrument) {
    // With one instrument, instrument 1 of the index is clamped onto instrument 0.
    synth.setParameter(kStride + kRecCutoff, 0.75f);
    // Index 259 splits into instrument 1 and record 3. The instrument is clamped to 0, and 0.75 of
    // 0 to 1000 is 750.
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 750);
    synth.setParameter(3 * kStride + kRecPitch, 0.0f);
    // Index 768 is record 0 of instrument 3, which is also clamped to 0; a value of 0.0 gives the
    // minimum of -24.
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), -24);
    // Reads take the index as given: beyond the table there is nothing.
    EXPECT_FLOAT_EQ(synth.getParameter(kStride + kRecCutoff), 0.0f);
    EXPECT_FLOAT_EQ(synth.getParameter(-1), 0.0f);
}

TEST(HostParamSets, CurrentInstrumentRecordsFollowTheIndexForTheHost) {
    RecordingHost host;
    Config two;
    two.instruments = 2;
    ParamSynth synth(host, two);
    synth.open();
    ASSERT_TRUE(synth.isOpened());
    synth.setParameter(kStride + kRecCutoff, 0.5f);  // instrument 1
    EXPECT_EQ(synth.filters[0].getValue(1, FilterPart::kCutoff), 500);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 500);  // default, untouched
    // The 0.5 above equals the default of 500, so it could not show which set was written. With
    // 0.9 the two sets differ: 900 for instrument 1 and 500 for instrument 0.
    synth.setParameter(kStride + kRecCutoff, 0.9f);
    EXPECT_EQ(synth.filters[0].getValue(1, FilterPart::kCutoff), 900);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 500);
    // The record with a fixed instrument ignores the index's instrument.
    synth.setParameter(kStride + kRecReso, 1.0f);
    // Code 1000 fixes the set to 0, so the write lands there although the index names instrument
    // 1, whose resonance keeps its default of 10.
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kReso), 100);
    EXPECT_EQ(synth.filters[0].getValue(1, FilterPart::kReso), 10);
    // The host reads a current-instrument record on instrument 0, the editor on the
    // instrument it edits.
    synth.setCurrent(1);
    EXPECT_FLOAT_EQ(synth.getParameter(kRecCutoff), 0.5f);
    // Same record, two answers: the host's read above takes 500 from set 0, and this one takes 900
    // from set 1.
    EXPECT_FLOAT_EQ(synth.getParamNormalised(kRecCutoff), 0.9f);
}

TEST_F(TableTest, HostHearsAutomationOnlyForAnnouncedRecords) {
    synth.setParameterAutomated(kRecCutoff, 0.25f);
    synth.setParameterAutomated(kRecHidden, 0.5f);  // the first record past the announced ones
    const std::vector<RecordingHost::Call> automated = host.calls(audioMasterAutomate);
    // A fatal check, since the lines below index the first call.
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, kRecCutoff);
    EXPECT_FLOAT_EQ(automated[0].value, 0.25f);
    // Both values are set.
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 250);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kReso), 50);

    // Mute and solo of the per-instrument settings are set without automation.
    synth.setPerInstrumentSettings(&synth.osc);
    host.clear();
    synth.setParameterAutomated(kRecWave, 1.0f);   // parameter 1: automated
    synth.setParameterAutomated(kRecReadOnly, 1.0f);  // parameter 3, host-read-only
    const std::vector<RecordingHost::Call> after = host.calls(audioMasterAutomate);
    // Both calls are expected although the oscillator is now the per-instrument settings part. The
    // second one also shows that a host-read-only record still reports automation.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].index, kRecWave);
    // Unresolvable records reach nobody.
    host.clear();
    synth.setParameterAutomated(kRecPlaceholder, 1.0f);
    synth.setParameterAutomated(-1, 1.0f);
    synth.setParameterAutomated(kRecords, 1.0f);
    // -1 and 12 lie outside the table, and the placeholder has no part, so there is no value to
    // report.
    EXPECT_TRUE(host.calls(audioMasterAutomate).empty());
}

TEST(HostParamSets, WithoutMultiParamsTheEditorSetsWithoutTellingTheHost) {
    RecordingHost host;
    Config plain;
    plain.multiParams = false;
    ParamSynth synth(host, plain);
    synth.open();
    ASSERT_TRUE(synth.isOpened());
    // Record 3 is announced, so only the multiParams switch can keep this change from the host;
    // the value itself is still stored.
    synth.setParameterAutomated(kRecCutoff, 0.25f);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 250);
    EXPECT_TRUE(host.calls(audioMasterAutomate).empty());
}

TEST_F(TableTest, EditBracketsAndDisplayUpdatesReachTheHost) {
    struct Case {
        int32_t index;
        bool passed;
    };
    // 7 is the last announced record and 8 the first beyond. 258 passes because it is record 2 of
    // instrument 1, even though that instrument does not exist here: brackets check the record
    // part of the index.
    const Case cases[] = {{0, true}, {kAnnounced - 1, true}, {kStride + 2, true}, {kAnnounced, false},
                          {kRecords + 1, false}, {-1, false}, {-kStride, false}};
    for (const Case& c : cases) {
        // Clearing per case lets the counts below be exactly 1 or 0 for each index.
        host.clear();
        EXPECT_EQ(synth.beginEdit(c.index), c.passed) << c.index;
        EXPECT_EQ(synth.endEdit(c.index), c.passed) << c.index;
        EXPECT_EQ(host.calls(audioMasterBeginEdit).size(), c.passed ? 1u : 0u) << c.index;
        EXPECT_EQ(host.calls(audioMasterEndEdit).size(), c.passed ? 1u : 0u) << c.index;
    }
    host.clear();
    synth.updateHostDisplay();
    EXPECT_TRUE(host.calls(audioMasterUpdateDisplay).empty());  // not before the banks are set up
    // Sets the banksInitialised flag that updateHostDisplay() waits for; the call before it was
    // dropped, not queued, so the count afterwards is 1.
    synth.enableHostDisplay();
    synth.updateHostDisplay();
    EXPECT_EQ(host.calls(audioMasterUpdateDisplay).size(), 1u);
    // The host Live also hears of every change by text.
    synth.setHostKind(kHostLive);
    synth.setHostParamFromText(kRecWave, "Pulse");
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kWave), 2);
    // Counted since the last clear: one from the explicit call and one from the set by text.
    EXPECT_EQ(host.calls(audioMasterUpdateDisplay).size(), 2u);
}

TEST_F(TableTest, EditorHearsOfChangesAndOfLinkedRecords) {
    synth.addParamLink(kRecCutoff, kRecHidden);
    synth.addParamLink(kRecCutoff, kRecords);  // beyond the table: dropped
    synth.setParameter(kRecCutoff, 0.4f);
    // The changed record comes first, then the records on its list. The link to 12 left no entry.
    const std::vector<RecordingEditor::Change> fromHost = {{kRecCutoff, true}, {kRecHidden, true}};
    EXPECT_EQ(editor.changes, fromHost);

    editor.changes.clear();
    // The editor's own change comes back to it with fromHost false, and the pitch has no links, so
    // one entry is expected.
    synth.setParamFromEditor(kRecPitch, &synth.osc, 0, OscPart::kPitch, 1.0f);
    const std::vector<RecordingEditor::Change> fromEditor = {{kRecPitch, false}};
    EXPECT_EQ(editor.changes, fromEditor);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), 24);

    editor.changes.clear();
    // Here the caller knows just the part, parameter and set. Records 4 and 8 both point at that
    // resonance, so both are reported, in table order.
    synth.notifyPartParamChanged(&synth.filters[0], FilterPart::kReso, 0, true);
    const std::vector<RecordingEditor::Change> byTarget = {{kRecReso, true}, {kRecHidden, true}};
    EXPECT_EQ(editor.changes, byTarget);

    editor.changes.clear();
    // Switching notification off silences change messages and refresh requests alike; the refresh
    // count is still 0 afterwards, and one new request makes it 1.
    synth.setEditorNotification(false);
    synth.setParameter(kRecCutoff, 0.1f);
    synth.requestEditorRefresh();
    EXPECT_TRUE(editor.changes.empty());
    EXPECT_EQ(editor.refreshes, 0);
    synth.setEditorNotification(true);
    synth.requestEditorRefresh();
    EXPECT_EQ(editor.refreshes, 1);
}

TEST_F(TableTest, LinkListsHoldSixteenRecords) {
    // Eighteen links are offered. The records run 0 to 11, then 0 to 5; the last two find no free
    // slot and are dropped. Duplicates and the record itself are accepted, so entry 12 is record 0
    // again.
    for (int32_t i = 0; i < Synth::kParamLinkSlots + 2; ++i) {
        synth.addParamLink(kRecPitch, i % kRecords);
    }
    synth.setParameter(kRecPitch, 0.5f);
    // One entry for the pitch itself plus one per slot. This must be fatal, because the loop below
    // indexes up to the last slot.
    ASSERT_EQ(editor.changes.size(), 1u + Synth::kParamLinkSlots);
    for (int32_t i = 0; i < Synth::kParamLinkSlots; ++i) {
        EXPECT_EQ(editor.changes[1 + i].record, i % kRecords);
    }

    // Records with the same target as a new one list it; the record itself does not.
    editor.changes.clear();
    // 1000 % 1000 is 0, the set that code 1000 resolves to. The resonance record has the same
    // target, so it gets the hidden record on its list.
    synth.linkSameTarget(&synth.filters[0], 1000 % 1000, FilterPart::kReso, kRecHidden);
    synth.setHostParam(kRecReso, 0.3f);
    const std::vector<RecordingEditor::Change> expected = {{kRecReso, true}, {kRecHidden, true}};
    EXPECT_EQ(editor.changes, expected);
}

TEST_F(TableTest, LinkPairsCarryHostValuesOneLevelDeep) {
    synth.addLinkPair(kRecCutoff, kRecReso, false);
    synth.addLinkPair(kRecReso, kRecPitch, false);
    // 0.6 travels as a normalised value: 600 on the cutoff's range of 1000 and 60 on the
    // resonance's range of 100.
    synth.setParameter(kRecCutoff, 0.6f);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kCutoff), 600);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kReso), 60);
    // The pitch keeps its default. Had the second pair fired too, 0.6 would have moved it above 0;
    // stopping after one level also keeps two-way pairs from calling each other without end.
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), 0);  // not passed on again

    // The editor's path sets the pair's target in the same set, without the host.
    synth.setParamFromEditor(kRecCutoff, &synth.filters[0], 0, FilterPart::kCutoff, 0.2f);
    EXPECT_EQ(synth.filters[0].getValue(0, FilterPart::kReso), 20);
    EXPECT_TRUE(host.calls(audioMasterAutomate).empty());

    // Both directions.
    synth.addLinkPair(kRecWave, kRecOn, true);
    synth.setParameter(kRecOn, 0.0f);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kWave), 0);
    // The switch was just turned off, so reading 1 afterwards shows that the wave passed its value
    // on.
    synth.setParameter(kRecWave, 1.0f);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kOn), 1);
}

TEST_F(TableTest, ChangeReachesTheRowAndIsEchoedAfterAudioRan) {
    playAll(synth, 0);
    for (FilterPart& f : synth.filters) {
        // Throws away whatever was logged while the parts were being made active, so that the
        // comparison below sees the set alone.
        f.takeRecalcs();
    }
    synth.setParameter(kRecCutoff, 0.5f);
    // The record names filters[0], yet each of the four voices must be told, because they share
    // one row. 0.5 also equals the default of 500, so the recalcs come even when the value stays
    // the same.
    for (FilterPart& f : synth.filters) {
        // Once from the part's own change, once from the table.
        const std::vector<Recalc> expected = {{kRecalcParamChanged, 0, FilterPart::kCutoff},
                                              {kRecalcParamChanged, 0, FilterPart::kCutoff}};
        EXPECT_EQ(f.takeRecalcs(), expected);
    }
    // The value goes back to the host as a controller once audio has run.
    EXPECT_EQ(synth.getAudioQueue().count(), 0);
    // A nonzero sample count tells the synth that audio has run; the set before it left the queue
    // empty.
    synth.setSamplesProcessed(512);
    synth.setParameter(kRecCutoff, 0.6f);
    // One echo per set, not one per voice of the row. Fatal, because the record is popped and read
    // next.
    ASSERT_EQ(synth.getAudioQueue().count(), 1);
    CmdRecord_c echo;
    ASSERT_TRUE(synth.getAudioQueue().pop(&echo));
    EXPECT_EQ(echo.code, 'Y');
    EXPECT_EQ(echo.a, 0);
    EXPECT_EQ(echo.b, kRecCutoff);
}

// A host that automates faster than the plug-in renders: one echo per parameter waits,
// carrying the value the parameter has when it runs; none while controller output is off.
TEST_F(TableTest, OneEchoPerParameterWaitsAndNoneWhileOutputIsOff) {
    synth.setSamplesProcessed(512);
    for (int i = 0; i < 2000; ++i) {
        synth.setParameter(kRecCutoff, static_cast<float>(i % 10) / 10.0f);
        synth.setParameter(kRecReso, static_cast<float>(i % 7) / 7.0f);
    }
    EXPECT_EQ(synth.getAudioQueue().count(), 2);
    CmdRecord_c r;
    while (synth.getAudioQueue().pop(&r)) {
    }
    synth.setMidiCcMode(0);
    synth.setParameter(kRecCutoff, 0.3f);
    EXPECT_EQ(synth.getAudioQueue().count(), 0);
}

struct ChangeCall {
    Synth* synth;
    int32_t record;
    Part_c* part;
    int32_t param;
    int32_t value;  // the parameter's value when the callback ran
};
// Global because the callback is a plain function that is given no pointer to the test; each test
// that uses it has to clear it first.
std::vector<ChangeCall> gChangeCalls;
void recordChange(Synth* s, int32_t record, Part_c* part, int32_t param) {
    // Reads the value during the call, which proves that the new value is stored before the
    // callback runs.
    gChangeCalls.push_back({s, record, part, param, part->getValue(0, param)});
}

TEST_F(TableTest, ChangeCallbackRunsAfterEverySetThroughTheTable) {
    gChangeCalls.clear();
    // define() replaces the whole record, so the fixture's arguments are repeated and the callback
    // is added as the last one.
    synth.getHostParamRecord(kRecCutoff)->define(kRecCutoff, "Cutoff", false, -1, 0, &synth.filters[0],
                                                 FilterPart::kCutoff, false, 0, &recordChange);
    synth.getHostParamRecord(kRecReso)->define(kRecReso, "Resonance", false, 1000, 0, &synth.filters[0],
                                               FilterPart::kReso, false, 0, &recordChange);
    synth.addLinkPair(kRecCutoff, kRecReso, false);
    synth.setParameter(kRecCutoff, 0.3f);  // the host: the record, then its pair's target
    synth.setParamFromEditor(kRecCutoff, &synth.filters[0], 0, FilterPart::kCutoff, 0.4f);
    synth.setParameter(kRecPitch, 0.5f);   // a record without a callback
    // Two sets through the pair give two calls each, and the pitch adds none. The fixed-size
    // arrays below depend on this count.
    ASSERT_EQ(gChangeCalls.size(), 4u);
    const int32_t records[] = {kRecCutoff, kRecReso, kRecCutoff, kRecReso};
    // The same normalised value on both ranges: 0.3 is 300 of 1000 and 30 of 100, and 0.4 is 400
    // and 40.
    const int32_t values[] = {300, 30, 400, 40};
    for (size_t i = 0; i < gChangeCalls.size(); ++i) {
        EXPECT_EQ(gChangeCalls[i].synth, &synth);
        EXPECT_EQ(gChangeCalls[i].record, records[i]);
        EXPECT_EQ(gChangeCalls[i].part, &synth.filters[0]);
        EXPECT_EQ(gChangeCalls[i].value, values[i]) << i;
    }
}

TEST_F(TableTest, RecordAccessorsForTheEditor) {
    EXPECT_EQ(synth.getHostParamMin(kRecPitch), -24);
    EXPECT_EQ(synth.getHostParamMax(kRecPitch), 24);
    EXPECT_EQ(synth.getHostParamDecimals(kRecReadOnly), 1);
    EXPECT_STREQ(synth.getHostParamLabels(kRecWave), "Sine Saw  Pulse");
    EXPECT_EQ(synth.getHostParamKind(kRecPlaceholder), 0u);
    EXPECT_EQ(synth.getHostParamObject(kRecUndefined), nullptr);
    // Returns the extra number given to define(), record 4 times 10, and not the parameter's
    // current value, which is 10. An index beyond the table gives -1.
    EXPECT_EQ(synth.getHostParamValueInt(kRecReso), kRecReso * 10);
    EXPECT_EQ(synth.getHostParamValueInt(kRecords), -1);
    EXPECT_FLOAT_EQ(synth.getHostParamNormalisedValue(kRecCutoff), 0.5f);
    // An invalid index counts as not read-only, so this answer does not prove that a record
    // exists.
    EXPECT_FALSE(synth.isHostParamReadOnly(-1));
    EXPECT_TRUE(synth.isHostParamReadOnly(kRecReadOnly));
    // A step moves by the parameter's step and tells the host.
    synth.stepHostParam(kRecPitch, 1);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), 1);
    // The pitch goes from 1 to 0 and then to -1, in whole steps of its range.
    synth.stepHostParam(kRecPitch, -1);
    synth.stepHostParam(kRecPitch, -1);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), -1);
    // One automation call for each of the three steps.
    EXPECT_EQ(host.calls(audioMasterAutomate).size(), 3u);
}

}  // namespace

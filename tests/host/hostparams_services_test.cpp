// Services on the host-parameter table: the randomiser and the host's program name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/runtime/Random.h"
#include "host/hostparams_fixture.h"

namespace {
using namespace hp;

// The first product row: parameter 1 is the program name.
class ProgramPart : public LoggingPart {
public:
    int32_t getTypeCode() const override { return makeTypeCode('T', 'P', 'G', '0'); }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        // A false return from beginDefinition ends the method before any defParam call, the same
        // guard the fixture's parts use.
        if (!beginDefinition(perType, sets, 2)) {
            return;
        }
        defParam(0)->defineNumeric("Version", "", 0, 0, 100, 0, 0);
        defParam(1)->defineText("Program Name", false, false, "Init");
        // Spreads the first set's definitions to the others; the rename test relies on this when
        // it expects instrument 1 to still read "Init".
        paraSet->copyFirstSetToAll();
    }
};

class ServiceSynth : public ParamSynth {
public:
    using ParamSynth::ParamSynth;
    // Logs the index before handing on to the base class, so a test can check which instruments
    // were refreshed and how often.
    void refreshInstrument(int32_t index) override {
        refreshed.push_back(index);
        ParamSynth::refreshInstrument(index);
    }
    void setRandomAmount(int32_t percent) {
        getSynGlo().setValue(0, SynGlo_c::kRowGenerationRange, percent);
    }
    std::vector<int32_t> refreshed;
    ProgramPart program;

protected:
    // ParamSynth::open() calls this before createFixtureParts(), so the program part gets its row
    // ahead of the oscillator, filter and global rows.
    void createFirstParts() override {
        registerPartRow(nullptr, &program, rowCount, 1, kRowKindInstrument);
    }
};

struct Snapshot {
    // Tests address these by position: 0 pitch, 1 wave, 2 switch, 3 cutoff and 4 resonance of set
    // 0, then 5 resonance of set 1.
    std::vector<int32_t> values;
    bool operator==(const Snapshot& o) const { return values == o.values; }
};
Snapshot snapshot(ServiceSynth& s) {
    return {{s.osc.getValue(0, OscPart::kPitch), s.osc.getValue(0, OscPart::kWave),
             s.osc.getValue(0, OscPart::kOn), s.filters[0].getValue(0, FilterPart::kCutoff),
             s.filters[0].getValue(0, FilterPart::kReso), s.filters[0].getValue(1, FilterPart::kReso)}};
}

class ServicesTest : public ::testing::Test {
protected:
    RecordingHost host;
    // Declared after host because the synth's callback reaches the current RecordingHost: members
    // are built in this order and destroyed in reverse.
    ServiceSynth synth{host, twoInstruments()};
    RecordingEditor editor;
    static Config twoInstruments() {
        Config c;
        c.instruments = 2;
        return c;
    }
    void SetUp() override {
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.setParamEditor(&editor);
        // A fixed seed makes the randomiser draw the same sequence for a test however often it is
        // run.
        seedRandom(1234);
    }
};

TEST_F(ServicesTest, RandomiserWithAmountZeroKeepsEveryValue) {
    synth.setRandomAmount(0);
    const Snapshot before = snapshot(synth);
    // The list carries its own end: -1 closes it, since randomizeParams gets no length.
    const int32_t list[] = {kRecPitch, kRecWave, kRecOn, kRecCutoff, kRecReso, -1};
    synth.randomizeParams(0, list);
    EXPECT_EQ(snapshot(synth), before);
    // The refresh is expected exactly once, even though no value moved.
    EXPECT_EQ(synth.refreshed, std::vector<int32_t>{0});
}

TEST_F(ServicesTest, RandomiserMovesTheListAndRefreshes) {
    synth.setRandomAmount(100);
    const Snapshot before = snapshot(synth);
    // Cutoff and pitch sit in the middle of their ranges, so with the whole range to move
    // in each is all but sure to change.
    const int32_t list[] = {kRecCutoff, kRecPitch, -1};
    synth.randomizeParams(0, list);
    const Snapshot after = snapshot(synth);
    // Position 3 is the cutoff, which starts at 500 in 0 to 1000; position 0 is the pitch, which
    // starts at 0 in -24 to 24.
    EXPECT_NE(after.values[3], before.values[3]);
    EXPECT_NE(after.values[0], before.values[0]);
    EXPECT_EQ(synth.refreshed, std::vector<int32_t>{0});
}

TEST_F(ServicesTest, RandomiserStopsAtARecordOfAnotherInstrument) {
    synth.setRandomAmount(100);
    // Resonance of instrument 1 in the middle of the list.
    synth.getHostParamRecord(kRecReso)->define(kRecReso, "Resonance", false, 1001, 0,
                                               &synth.filters[0], FilterPart::kReso, false, 0,
                                               nullptr);
    const Snapshot before = snapshot(synth);
    const int32_t list[] = {kRecCutoff, kRecReso, kRecPitch, -1};
    synth.randomizeParams(0, list);
    const Snapshot after = snapshot(synth);
    EXPECT_NE(after.values[3], before.values[3]);  // the first record changed
    EXPECT_EQ(after.values[5], before.values[5]);  // instrument 1's resonance did not
    EXPECT_EQ(after.values[0], before.values[0]);  // nor anything after it
    // Stopping early also skips the closing refresh, although the cutoff has already changed by
    // then.
    EXPECT_TRUE(synth.refreshed.empty());
}

TEST_F(ServicesTest, HostRenamesTheCurrentInstrumentsProgram) {
    EPAS_c* r = synth.getHostParamRecord(kRecUndefined);
    // Code -1 ties the record to the current instrument, here 0, and parameter 1 is the program
    // name. This gives the rename a record to report to the editor.
    r->define(kRecUndefined, "Name", false, -1, 0, &synth.program, 1, false, 0, nullptr);
    char name[] = "Warm Pad";
    synth.setProgramName(name);
    EXPECT_EQ(synth.program.getText(0, 1), "Warm Pad");
    EXPECT_EQ(synth.program.getText(1, 1), "Init");
    const std::vector<RecordingEditor::Change> told = {{kRecUndefined, true}};
    EXPECT_EQ(editor.changes, told);
    synth.setInstrumentProgramName(1, "Bass");
    EXPECT_EQ(synth.program.getText(1, 1), "Bass");
    synth.setInstrumentProgramName(0, nullptr);  // nothing to rename with
    EXPECT_EQ(synth.program.getText(0, 1), "Warm Pad");
}

TEST_F(ServicesTest, ChangingAnOwnInstrumentRecordSelectsItsInstrument) {
    // Writes the field directly, so the editor hears nothing and its selected list starts empty.
    synth.setCurrent(1);
    synth.setParameterAutomated(kRecReso, 0.5f);  // fixed instrument 0, never selected
    EXPECT_EQ(synth.getCurrentInstrument(), 1);
    // Code 0 is below 1000, so this record owns its instrument and selects it; the resonance
    // record's 1000 means set 0 without selection.
    synth.setParameterAutomated(kRecOwnInstrument, 0.5f);
    EXPECT_EQ(synth.getCurrentInstrument(), 0);
    EXPECT_EQ(editor.selected, std::vector<int32_t>{0});
    EXPECT_EQ(synth.getSynGlo().getValue(0, SynGlo_c::kRowEditIns), 0);
    EXPECT_EQ(synth.getSynGloIns().getValue(0, 10), 1);  // "Edited"
    EXPECT_EQ(synth.getSynGloIns().getValue(1, 10), 0);
    EXPECT_GE(editor.refreshes, 1);

    // Selecting the current one, or one beyond the instruments (clamped onto the last),
    // changes nothing more than once.
    synth.selectInstrument(0);
    // 7 clamps to instrument 1 and is reported; 9 clamps to 1 as well, which is current by then,
    // so the list stays at 0, 1.
    synth.selectInstrument(7);
    synth.selectInstrument(9);
    EXPECT_EQ(editor.selected, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(synth.getCurrentInstrument(), 1);

    // A set by text also selects.
    synth.setHostParamFromText(kRecOwnInstrument, "3");
    EXPECT_EQ(synth.getCurrentInstrument(), 0);

    synth.cancelEditorMouseTracking();
    EXPECT_EQ(editor.cancels, 1);
}

}  // namespace

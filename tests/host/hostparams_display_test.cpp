// Display groups copy a changed record's text into the per-instrument settings' display
// row; the rows pass sample rate and tempo on to their parts.

#include <gtest/gtest.h>

#include <string>

#include "host/hostparams_fixture.h"

namespace {
using namespace hp;

// Stands in for the per-instrument settings: row 16 is the display text.
class DisplaySettings : public LoggingPart {
public:
    int32_t getTypeCode() const override { return makeTypeCode('T', 'D', 'S', '0'); }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        // When the base class declines the definition, no row may be defined.
        if (!beginDefinition(perType, sets, 17)) {
            return;
        }
        // Rows 0 to 15 are only fillers that bring the text to row 16, which explains the count of
        // 17.
        for (int32_t p = 0; p < 16; ++p) {
            defParam(p)->defineSwitch("Unused", 0);
        }
        defParam(16)->defineText("Global Display", false, false, "");
        // The rows were defined for the first set only; this gives the other instruments the same
        // ones.
        paraSet->copyFirstSetToAll();
    }
};

// Adds the display settings to the parameter plug-in and redefines the cutoff record so that its
// changes are shown.
class DisplaySynth : public ParamSynth {
public:
    using ParamSynth::ParamSynth;
    void open() override {
        ParamSynth::open();
        // After a failed open there are no rows or records to extend.
        if (isOpened()) {
            registerPartRow(nullptr, &settings, rowCount, 1, kRowKindInstrument);
            setPerInstrumentSettings(&settings);
            getHostParamRecord(kRecCutoff)->define(kRecCutoff, "Cutoff", true, -1, 0, &filters[0],
                                                   FilterPart::kCutoff, false, 0, nullptr);
        }
    }
    DisplaySettings settings;
};

TEST(DisplayGroups, ChangedRecordsShowInTheDisplayRow) {
    struct Case {
        int32_t mode;
        int32_t form;
        const char* text;
    };
    // Cutoff 0.25 reads as 250. Form 0 shows the value alone, form 2 adds the unit and form 3 also
    // puts the name in front. The last case changes only the mode, so its text equals that of form
    // 2.
    const Case cases[] = {{0, 0, "250"}, {0, 2, "250 Hz"}, {0, 3, "Cutoff 250 Hz"}, {1, 2, "250 Hz"}};
    for (const Case& c : cases) {
        RecordingHost host;
        DisplaySynth synth(host);
        RecordingEditor editor;
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.setParamEditor(&editor);
        synth.addDisplayGroup(kRecPlaceholder, 0, 1, c.mode, c.form);
        synth.setParameterAutomated(kRecCutoff, 0.25f);
        EXPECT_EQ(synth.settings.getText(0, 16), c.text) << c.mode << " " << c.form;
        // The mode decides how the editor learns of the new text: mode 0 reports a change of the
        // group's own record, mode 1 asks for one refresh.
        if (c.mode == 0) {
            ASSERT_FALSE(editor.changes.empty());
            EXPECT_EQ(editor.changes.back().record, kRecPlaceholder);
        } else {
            EXPECT_EQ(editor.refreshes, 1);
        }
        // Records without the display flag leave the text alone.
        synth.setParameterAutomated(kRecReso, 1.0f);
        EXPECT_EQ(synth.settings.getText(0, 16), c.text);
    }
}

TEST(DisplayGroups, GroupsOutsideTheirRangeOrShowingThemselvesDoNothing) {
    RecordingHost host;
    DisplaySynth synth(host);
    synth.open();
    ASSERT_TRUE(synth.isOpened());
    synth.addDisplayGroup(kRecPlaceholder, 1, 4, 0, 0);  // instrument 0 is outside
    synth.addDisplayGroup(kRecCutoff, 0, 1, 0, 0);       // shows the changed record itself
    // This group would show the cutoff, but two groups are already taken, so it is never added and
    // the text stays empty.
    synth.addDisplayGroup(kRecPlaceholder, 0, 1, 0, 0);  // a third group is refused
    synth.setParameterAutomated(kRecCutoff, 0.25f);
    EXPECT_EQ(synth.settings.getText(0, 16), "");
}

// Declares itself tempo-synced and counts the notifications it receives.
class TempoPart : public FilterPart {
public:
    bool isTempoSynced() const override { return true; }
    void tempoChanged() override { ++tempoChanges; }
    int tempoChanges = 0;
};

TEST(RowServices, SampleRateAndTempoReachTheRowsParts) {
    RecordingHost host;
    ParamSynth synth(host);
    synth.open();
    ASSERT_TRUE(synth.isOpened());
    TempoPart synced[2];
    // registerParts() writes the row's index here; starting at -1 lets the check below detect a
    // refusal.
    int32_t row = -1;
    synth.registerParts(&row, synced, 0, 2, kRowKindInstrument);
    ASSERT_GE(row, 0);

    synth.setRowsSampleRate(48000.0f);
    // The fourth filter and the global part are checked to show that the rate reaches more than
    // the first part of a row.
    EXPECT_FLOAT_EQ(synth.filters[3].getSampleRate(), 48000.0f);
    EXPECT_FLOAT_EQ(synth.global.getSampleRate(), 48000.0f);
    EXPECT_TRUE(synth.filters[3].isActive());

    synth.notifyRowsTempoChanged(1.0 / 140.0);
    // Exactly one call for each part: a row must neither skip its second part nor notify the first
    // one twice.
    EXPECT_EQ(synced[0].tempoChanges, 1);
    EXPECT_EQ(synced[1].tempoChanges, 1);
}

}  // namespace

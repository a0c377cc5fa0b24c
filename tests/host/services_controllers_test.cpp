// Controller assignments through the plug-in object: controllers set parameters, learning
// from touched controls, the registry copy across resumes, and the controller feedback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/registry/Registry.h"
#include "foundation/runtime/Clock.h"
#include "host/services_fixture.h"
#include "host/settings_registry_dir.h"

namespace {
using namespace svc;

// Controller messages go into the plug-in, and the tests check parameter values, registry entries,
// queued work and the controllers sent back. An ordinary parameter changes while the message is
// handled; a machine-wide setting and the saving of learnt assignments wait in the idle queue
// until a test drains it, and echoes of host changes pass through the audio queue. The clock is
// moved by hand, because the size of a relative step and the life of an NRPN selection depend on
// the time between messages.
class ControllerServices : public ::testing::Test {
protected:
    void SetUp() override {
        setTestClockMs(100000);
        setMessageBoxRecording(true);
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.setParamEditor(&editor);
    }
    // The test clock and the message box recording are not members of the fixture, so without this
    // they would stay in force for later tests.
    void TearDown() override {
        clearTestClock();
        clearMessageBoxRecords();
        setMessageBoxRecording(false);
    }
    // Assignment n: controller cc on channel 0 -> record.
    void assign(int32_t n, int32_t cc, int32_t record, int32_t instrument = 0) {
        EcsAssignment_c a;
        a.controller = cc;
        a.target = record;
        a.instrument = instrument;
        a.mode = 1;
        synth.getEcs().writeAssignment(n, a);
    }
    int32_t cutoff(int32_t set = 0) { return synth.filters[0].getValue(set, FilterPart::kCutoff); }
    int32_t reso() { return synth.filters[0].getValue(0, FilterPart::kReso); }
    bool stored(const std::string& name) {
        std::string text;
        return regGetString(name, text);
    }

    // Declared before the synth, so it is in place before the synth is built and goes away only
    // after the synth is destroyed.
    ScopedRegistryDir registry{{"FixtureECS2", "FixtureSysGlo"}};
    RecordingHost host;
    ServiceSynth synth{host, 2};
    RecordingEditor editor;
};

TEST_F(ControllerServices, AbsoluteControllerSetsItsTargets) {
    assign(0, 7, kRecCutoff);
    assign(1, 7, kRecPitch);
    assign(2, 8, kRecCutoff, 1);
    struct Case {
        int32_t cc, value;
        int32_t cutoff0, cutoff1, pitch;
    };
    // The rows build on each other: controller 8 moves only instrument 1, so cutoff0 keeps the 500
    // of the row before. Value 64 lands on the exact middle, 500 and pitch 0, where 64/127 of 1000
    // would give 504.
    const Case cases[] = {
        {7, 127, 1000, 500, 24},
        {7, 0, 0, 500, -24},
        {7, 64, 500, 500, 0},
        {8, 127, 500, 1000, 0},
        {9, 0, 500, 1000, 0},  // no assignment
    };
    for (const Case& c : cases) {
        synth.controller(0, c.cc, c.value);
        EXPECT_EQ(cutoff(0), c.cutoff0) << c.cc << " = " << c.value;
        EXPECT_EQ(cutoff(1), c.cutoff1) << c.cc << " = " << c.value;
        EXPECT_EQ(synth.osc.getValue(0, OscPart::kPitch), c.pitch) << c.cc << " = " << c.value;
    }
    // Controllers set host-read-only records too.
    assign(3, 10, kRecReadOnly);
    synth.controller(0, 10, 127);
    EXPECT_EQ(synth.osc.getValue(0, OscPart::kFine), 1000);
}

TEST_F(ControllerServices, UnresolvedTargetStopsTheMapping) {
    // Order matters: number 0 has a target that does not resolve, and the mapping ends there.
    // Number 1 would have set cutoff to 1000, but it keeps its initial 500.
    assign(0, 7, kRecUndefined);
    assign(1, 7, kRecCutoff);
    synth.controller(0, 7, 127);
    EXPECT_EQ(cutoff(), 500);
}

TEST_F(ControllerServices, RelativeStepsHaveAFloorAndAccelerate) {
    // Data increment / decrement without an NRPN: the number is the message's value.
    assign(0, 1, kRecCutoff);  // 0..1000: the range counts as 512
    assign(1, 2, kRecReso);    // 0..100
    const float before = synth.getParamNormalised(kRecCutoff);
    synth.controller(0, 96, 1);
    // The exact step is about 0.00195. Rounding to whole thousandths can shift the result by up to
    // 0.0005, which the tolerance of 0.0006 admits.
    EXPECT_NEAR(synth.getParamNormalised(kRecCutoff) - before, 1.00001f / 512.0f, 0.0006f);

    advanceTestClockMs(600);
    EXPECT_EQ(reso(), 10);
    synth.controller(0, 96, 2);
    EXPECT_EQ(reso(), 11) << "unaccelerated: one step of the range";
    advanceTestClockMs(10);
    // An accelerated step of 0.05 on a range of 100 is 5, so 11 becomes 16, and the decrement 10
    // ms later takes the same 5 off again. After two seconds the step is back to 1.
    synth.controller(0, 96, 2);
    EXPECT_EQ(reso(), 16) << "10 ms later: accelerated to 0.05";
    advanceTestClockMs(10);
    synth.controller(0, 97, 2);
    EXPECT_EQ(reso(), 11);
    advanceTestClockMs(2000);
    synth.controller(0, 97, 2);
    EXPECT_EQ(reso(), 10);
}

TEST_F(ControllerServices, RelativeStepsOfTheSelectedNrpn) {
    // Number 393: controller 99 brings the high part 3 and controller 98 the low part 9. With a
    // parameter selected, the value 0 of controller 96 does not choose the target.
    assign(0, 3 * 128 + 9, kRecReso);
    synth.controller(0, 99, 3);
    synth.controller(0, 98, 9);
    synth.controller(0, 96, 0);
    EXPECT_EQ(reso(), 11);
}

// The machine-wide settings write the registry on every change: a controller on one of
// them sets it from the idle queue, never inside the MIDI path.
TEST_F(ControllerServices, SystemSettingIsSetFromTheIdleQueue) {
    assign(0, 21, kRecPadVelocity);
    ASSERT_EQ(synth.getSystemSetting(SysGlo_c::kRowPadVelocity), 1);
    ASSERT_FALSE(stored("FixtureSysGlo"));
    synth.controller(0, 21, 0);
    EXPECT_EQ(synth.getSystemSetting(SysGlo_c::kRowPadVelocity), 1);
    EXPECT_FALSE(stored("FixtureSysGlo"));
    synth.drainIdleQueue();
    EXPECT_EQ(synth.getSystemSetting(SysGlo_c::kRowPadVelocity), 0);
    EXPECT_TRUE(stored("FixtureSysGlo"));
}

TEST_F(ControllerServices, LearntControllerIsStoredFromTheIdleQueueAndSurvivesResume) {
    synth.getEcs().setValue(0, ECS2_c::kRowMode, ECS2_c::kModeLearn);
    ASSERT_TRUE(synth.learning());
    synth.setCurrent(1);
    synth.setLearnTarget(kRecCutoff);  // current-instrument record: instrument 1
    synth.controller(3, 20, 127);
    EXPECT_EQ(cutoff(1), 1000) << "the new assignment applies at once";
    EXPECT_FALSE(stored("FixtureECS2")) << "no registry work in the MIDI path";
    EXPECT_EQ(synth.idleCount(), 1);

    // Further learnt controllers share the one queued save.
    synth.setLearnTarget(kRecPitch);
    synth.controller(3, 21, 0);
    synth.setLearnTarget(kRecReso);
    synth.controller(3, 22, 0);
    EXPECT_EQ(synth.idleCount(), 1);
    synth.drainIdleQueue();
    EXPECT_TRUE(stored("FixtureECS2"));

    synth.resume();
    EXPECT_FALSE(synth.learning());
    int32_t channel = -1, number = -1, slot = -1;
    ASSERT_TRUE(synth.getEcs().findAssignmentOfTarget(1, kRecCutoff, 0, &channel, &number, &slot));
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(number, 20);
    EXPECT_TRUE(synth.getEcs().findAssignmentOfTarget(1, kRecPitch, 0, &channel, &number, &slot));
    // Instrument 1 is current when all three are learnt, yet this record's assignment is found
    // under instrument 0, while the other two follow the current instrument.
    EXPECT_TRUE(synth.getEcs().findAssignmentOfTarget(0, kRecReso, 0, &channel, &number, &slot));
}

TEST_F(ControllerServices, LearningIgnoresSomeRecords) {
    synth.getEcs().setValue(0, ECS2_c::kRowMode, ECS2_c::kModeLearn);
    // The last two values lie just outside the valid record numbers, 0 to kServiceRecords - 1. The
    // first is the record the fixture puts into learnIgnoreA.
    for (int32_t record : {int32_t{kRecEcsMode}, int32_t{kRecUndefined}, int32_t{-1},
                           int32_t{kServiceRecords}}) {
        synth.setLearnTarget(record);
        EXPECT_FALSE(synth.getEcs().hasLearnTarget()) << record;
    }
    synth.getEcs().setValue(0, ECS2_c::kRowMode, ECS2_c::kModeOff);
    synth.setLearnTarget(kRecCutoff);
    EXPECT_FALSE(synth.getEcs().hasLearnTarget()) << "learning is off";
}

TEST_F(ControllerServices, ClearModeRemovesTheTouchedControlsAssignments) {
    assign(0, 7, kRecCutoff);
    assign(1, 8, kRecPitch);
    synth.getEcs().setValue(0, ECS2_c::kRowMode, ECS2_c::kModeClear);
    // In clear mode touching a control removes its assignments, so controller 7 with value 0,
    // which would have set cutoff to 0, changes nothing below.
    synth.setLearnTarget(kRecCutoff);
    int32_t channel = -1, number = -1, slot = -1;
    EXPECT_FALSE(synth.getEcs().findAssignmentOfTarget(0, kRecCutoff, 0, &channel, &number, &slot));
    EXPECT_TRUE(stored("FixtureECS2")) << "stored at once on the GUI side";
    synth.controller(0, 7, 0);
    EXPECT_EQ(cutoff(), 500);
}

TEST_F(ControllerServices, FeedbackSendsTheAssignedControllers) {
    assign(0, 7, kRecCutoff);
    assign(1, 9, kRecCutoff);
    assign(2, 8, kRecPitch);
    synth.setParameter(kRecCutoff, 0.25f);
    synth.sendParamAsCC(0, kRecCutoff);
    // A quarter of 127 is 31.75 and goes out as 32, once for each controller assigned to the
    // record. Pitch in its middle gives 63.5, sent as 64.
    EXPECT_EQ(synth.sent, (std::vector<SentCc>{{0, 7, 32}, {0, 9, 32}}));
    synth.sent.clear();
    synth.sendAllParamsAsCC();
    EXPECT_EQ(synth.sent, (std::vector<SentCc>{{0, 7, 32}, {0, 9, 32}, {0, 8, 64}}));
}

TEST_F(ControllerServices, HostChangeEchoesThroughTheAudioQueue) {
    assign(0, 7, kRecCutoff);
    synth.setParameter(kRecCutoff, 1.0f);  // before any audio: no echo
    synth.runAudioQueue();
    EXPECT_TRUE(synth.sent.empty());
    // A processed sample count above zero lets the echo through. Parameter value 1.0 is already
    // set at this point, so the echo does not need an actual change.
    synth.setSamplesProcessed(64);
    synth.setParameter(kRecCutoff, 1.0f);
    synth.runAudioQueue();
    EXPECT_EQ(synth.sent, (std::vector<SentCc>{{0, 7, 127}}));
}

TEST_F(ControllerServices, ReceiveOnlyModeSendsNothing) {
    assign(0, 7, kRecCutoff);
    synth.getSynGlo().getParaSet()->setValue(0, SynGlo_c::kRowMidiCcMode, 0);
    synth.sendParamAsCC(0, kRecCutoff);
    synth.sendAllParamsAsCC();
    EXPECT_TRUE(synth.sent.empty());
    synth.getSynGlo().getParaSet()->setValue(0, SynGlo_c::kRowMidiCcMode, 1);
    // The parameter is back at 1 here, but the plug-in's own mode at 0 is enough to keep it quiet;
    // feedback needs both.
    synth.setCcMode(0);
    synth.sendParamAsCC(0, kRecCutoff);
    EXPECT_TRUE(synth.sent.empty());
    synth.setCcMode(1);
    synth.sendParamAsCC(0, kRecCutoff);
    EXPECT_EQ(synth.sent.size(), 1u);
}

TEST_F(ControllerServices, CompletedNrpnDoesNotReachTheAssignments) {
    assign(0, 6, kRecCutoff);
    synth.controller(0, 99, 0);
    synth.controller(0, 98, 38);
    // The two messages before selected NRPN 38, so this data entry belongs to it and not to the
    // assignment of controller 6. In the second round 1500 ms pass between selection and data
    // entry; the selection has lapsed and cutoff goes to 1000.
    synth.controller(0, 6, 127);
    EXPECT_EQ(cutoff(), 500);
    advanceTestClockMs(1500);
    synth.controller(0, 98, 38);
    advanceTestClockMs(1500);
    synth.controller(0, 6, 127);
    EXPECT_EQ(cutoff(), 1000) << "a stale data entry is a plain controller";
}

}  // namespace

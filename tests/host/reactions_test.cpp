// Reactions to changed settings: the global tuning, the editor keyboard, the controller
// output mode, the edited instrument, mute and solo, program and bank rows, the full
// refresh after a program load, and the preset path rows that save and load files.

#include "host/progfile_fixture.h"

namespace {
using namespace pf;

// Changes one setting at a time and checks what the synth does in response. The helpers write a
// value into a parameter set and then report the change through onSettingChanged, since the
// reaction hangs on that call and not on the write. Effects show up either at once, in the synth's
// state or in files, or as records with one-letter codes in the audio and idle queues. The tests
// pop those records instead of letting the synth carry them out, so a queued change stays pending.
class Reactions : public ProgFileTest {
protected:
    void SetUp() override {
        ProgFileTest::SetUp();
        s = makeProg();
        // Both queues start out empty, so later drains return only what the test itself caused.
        drainCodes(s->idle());
        drainCodes(s->audio());
    }
    void setGlo(int32_t row, int32_t v) {
        s->getSynGlo().getParaSet()->setValue(0, row, v);
        s->onSettingChanged(0, &s->getSynGlo(), row);
    }
    // The index picks the instrument's values within the shared set and is also passed on as the
    // instrument that changed.
    void setIns(int32_t i, int32_t row, int32_t v) {
        s->getSynGloIns().getParaSet()->setValue(i, row, v);
        s->onSettingChanged(i, &s->getSynGloIns(), row);
    }
    std::unique_ptr<ProgSynth> s;
};

TEST_F(Reactions, GlobalTuning)
{
    struct Case {
        int32_t tenthsHz;
        float factor, octaves4;
    };
    // Values are tenths of a hertz, so 4400 is 440.0 Hz, and the factor is t / 4400: 4662 / 4400 =
    // 1.059545.
    const Case cases[] = {
        // One semitone up and down is the row's range; log2(t / 4400) / 4.
        {4400, 1.0f, 0.0f}, {4662, 1.059545f, 0.0208614f}, {4153, 0.943864f, -0.0208374f},
    };
    for (const Case& c : cases) {
        setGlo(SynGlo_c::kRowGloTune, c.tenthsHz);
        EXPECT_NEAR(s->getTuningFactor(), c.factor, 2e-4f) << c.tenthsHz;
        EXPECT_NEAR(s->getTuningOctaves4(), c.octaves4, 2e-5f) << c.tenthsHz;
    }
}

TEST_F(Reactions, TuningFollowsABankLoad)
{
    auto src = makeProg();
    // Only the stored value changes here, with no reaction in this synth; the bank has to carry
    // the row, and the loading synth has to react to it.
    src->getSynGlo().getParaSet()->setValue(0, SynGlo_c::kRowGloTune, 4662);
    const std::vector<uint8_t> bank = src->chunk(false);
    ASSERT_FALSE(bank.empty());
    // Shows that the tuning was still neutral, so the factor below is due to the load.
    EXPECT_FLOAT_EQ(s->getTuningFactor(), 1.0f);
    EXPECT_GT(s->load(bank, false), 0);
    EXPECT_NEAR(s->getTuningFactor(), 1.05954f, 2e-4f);
}

TEST_F(Reactions, EditorKeyboardPlaysOnTheEditedInstrument)
{
    s->getSysGlo().getParaSet()->setValue(0, SysGlo_c::kRowPadVelocity, 1);  // keep velocities
    // Sets the field directly and queues nothing, so the notes should carry instrument 1 in their
    // records.
    s->setCurrent(1);
    struct Case {
        int32_t value;
        bool plays;
        int key, velocity;
    };
    // The value packs key * 1000 + velocity: 60100 is key 60 with velocity 100. Each part is then
    // limited to 127, so 130200 (130 and 200) gives 127 and 127. Negative values act as 0, and
    // from 200000 on nothing is played.
    const Case cases[] = {
        {60100, true, 60, 100}, {60000, true, 60, 0}, {130200, true, 127, 127},
        {-5, true, 0, 0},       {199999, true, 127, 127}, {200000, false, 0, 0},
        {250000, false, 0, 0},
    };
    for (const Case& c : cases) {
        setGlo(SynGlo_c::kRowKeyboard, c.value);
        std::vector<CmdRecord_c> records;
        const std::string codes = drainCodes(s->audio(), &records);
        if (!c.plays) {
            EXPECT_EQ(codes, "") << c.value;
            continue;
        }
        ASSERT_EQ(codes, "Q") << c.value;
        EXPECT_EQ(records[0].a, 1) << c.value;
        // Velocity 0 goes out as a real note-off (0x80), not as a note-on with velocity 0.
        EXPECT_EQ(records[0].status, c.velocity > 0 ? 0x90 : 0x80) << c.value;
        EXPECT_EQ(records[0].data1, c.key) << c.value;
        EXPECT_EQ(records[0].data2, c.velocity) << c.value;
    }
}

TEST_F(Reactions, ControllerOutputModeSendsEveryParameterOnceWhenSwitchedOn)
{
    s->pretendProcessed();  // 'Y' waits for the first processed frame
    setGlo(SynGlo_c::kRowMidiCcMode, 0);
    EXPECT_EQ(drainCodes(s->audio()), "");
    std::vector<CmdRecord_c> records;
    setGlo(SynGlo_c::kRowMidiCcMode, 1);
    // One record stands for the whole set of parameters; its a and b are -1 instead of an index.
    ASSERT_EQ(drainCodes(s->audio(), &records), "Y");
    EXPECT_EQ(records[0].a, -1);
    EXPECT_EQ(records[0].b, -1);
    setGlo(SynGlo_c::kRowMidiCcMode, 0);
    // A null set with row -1 asks for a full refresh. It may queue other records, so only the
    // absence of 'Y' is checked, which also covers the switch-off just before.
    s->onSettingChanged(0, nullptr, -1);  // a full refresh with the mode unchanged
    EXPECT_EQ(drainCodes(s->audio()).find('Y'), std::string::npos);
}

TEST_F(Reactions, EditedInstrumentAtOnceInsideCallsElseQueued)
{
    {
        // While this scope object lives, the synth counts as being inside a call; the braces end
        // it before the queued case below.
        Synth::CallScope call(*s);
        setGlo(SynGlo_c::kRowEditIns, 1);
    }
    EXPECT_EQ(s->current(), 1);
    EXPECT_EQ(drainCodes(s->idle()), "");

    std::vector<CmdRecord_c> records;
    setGlo(SynGlo_c::kRowEditIns, 0);  // e.g. a controller inside a processing block
    // Outside a call the switch only waits as an 'O' record with the target in a. Nothing handles
    // that record here, so instrument 1 stays current.
    EXPECT_EQ(s->current(), 1);
    ASSERT_EQ(drainCodes(s->idle(), &records), "O");
    EXPECT_EQ(records[0].a, 0);
}

TEST_F(Reactions, SoloMutesTheOthersAndMuteFollowsItsRow)
{
    // Mute and solo need the synth to be ready, which this flag stands in for.
    s->makeReady();
    setIns(0, SynGloIns_c::kRowSolo, 1);
    EXPECT_EQ(s->getSoloCount(), 1);
    // Instrument 1 is silenced by the other's solo although its own mute row was not touched, and
    // it is heard again once the solo count returns to 0.
    EXPECT_TRUE(s->isMuted(1, false));
    EXPECT_FALSE(s->isMuted(0, false));
    setIns(0, SynGloIns_c::kRowSolo, 0);
    EXPECT_EQ(s->getSoloCount(), 0);
    EXPECT_FALSE(s->isMuted(1, false));
    setIns(1, SynGloIns_c::kRowMute, 1);
    EXPECT_TRUE(s->isMuted(1, false));
}

TEST_F(Reactions, ProgramAndBankRowsGoThroughTheIdleQueue)
{
    struct Case {
        bool global;
        int32_t instrument, row, value;
        char code;
        int a;
    };
    // Instrument rows queue 'J' or 'K' with the instrument in a; the global rows queue 'E' or 'F'
    // with 0 there. The new value travels in b.
    const Case cases[] = {
        {false, 1, SynGloIns_c::kRowProgram, 5, 'J', 1},
        {false, 0, SynGloIns_c::kRowBank, 3, 'K', 0},
        {true, 0, SynGlo_c::kRowProgram, 4, 'E', 0},
        {true, 0, SynGlo_c::kRowBank, 2, 'F', 0},
    };
    for (const Case& c : cases) {
        if (c.global) {
            setGlo(c.row, c.value);
        } else {
            setIns(c.instrument, c.row, c.value);
        }
        std::vector<CmdRecord_c> records;
        ASSERT_EQ(drainCodes(s->idle(), &records), std::string(1, c.code)) << c.code;
        EXPECT_EQ(records[0].a, c.a) << c.code;
        EXPECT_EQ(records[0].b, c.value) << c.code;
    }
    // The host sees the program of the instrument it edits.
    setIns(0, SynGloIns_c::kRowProgram, 6);
    // The program number reported to the host is already 6 while the 'J' record still waits in the
    // idle queue.
    EXPECT_EQ(s->program(), 6);
    drainCodes(s->idle());
}

TEST_F(Reactions, FullRefreshReleasesVoicesOnceAndSetsTheTranspose)
{
    // Written without reporting the row, so the transpose checked below can only come from the
    // full refresh.
    s->getSynGloIns().getParaSet()->setValue(1, SynGloIns_c::kRowNoteFade, -7);
    s->onSettingChanged(1, nullptr, -1);
    s->onSettingChanged(1, nullptr, -1);
    std::vector<CmdRecord_c> records;
    // Two refreshes before the queue is read leave a single 'S', not two.
    EXPECT_EQ(drainCodes(s->audio(), &records), "S");
    EXPECT_EQ(records[0].a, 1);
    EXPECT_EQ(s->instrument(1).getTranspose(), -7);
    EXPECT_EQ(s->instrument(0).getTranspose(), 0);
}

TEST_F(Reactions, PresetPathRowsSaveAndLoadFiles)
{
    s->setPitch(11);
    s->getSynGloIns().setPath(0, SynGloIns_c::kRowPresetSavePath, folder.path("saved.fxp"));
    s->onSettingChanged(0, &s->getSynGloIns(), SynGloIns_c::kRowPresetSavePath);
    // The save has finished when onSettingChanged returns; no queue has to be served first.
    ASSERT_TRUE(std::filesystem::exists(folder.native() / "saved.fxp"));

    auto t = makeProg();
    t->getSynGloIns().setPath(0, SynGloIns_c::kRowPresetLoadPath, folder.path("saved.fxp"));
    t->onSettingChanged(0, &t->getSynGloIns(), SynGloIns_c::kRowPresetLoadPath);
    EXPECT_EQ(t->pitch(), 11);
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());

    // An empty path loads and shows nothing.
    t->getSynGloIns().setPath(0, SynGloIns_c::kRowPresetLoadPath, PathName_c());
    t->onSettingChanged(0, &t->getSynGloIns(), SynGloIns_c::kRowPresetLoadPath);
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(Reactions, AFailedLoadShowsTheShortenedPath)
{
    struct Case {
        std::string path, shown;
    };
    // 58 characters long, so it is over the limit of 48 and gets shortened.
    const std::string sixty = "C:\\Presets\\Some Long Bank Name\\And An Even Longer File.fxp";
    const std::string fortyEight = "C:\\P\\" + std::string(39, 'x') + ".fxp";
    ASSERT_EQ(sixty.size() > 48, true);
    ASSERT_EQ(fortyEight.size(), 48u);
    // A longer path keeps its first 16 and last 29 characters around "...", and 16 + 3 + 29 is
    // again 48. The first case reads "C:\Presets\Some ...e\And An Even Longer File.fxp". A path of
    // exactly 48 characters is shown whole.
    const Case cases[] = {
        {sixty, sixty.substr(0, 16) + "..." + sixty.substr(sixty.size() - 29)},
        {fortyEight, fortyEight},
    };
    for (const Case& c : cases) {
        s->getSynGloIns().setPath(0, SynGloIns_c::kRowPresetLoadPath, PathName_c(c.path));
        s->onSettingChanged(0, &s->getSynGloIns(), SynGloIns_c::kRowPresetLoadPath);
        const auto boxes = takeRecordedMessageBoxes();
        // Each failed load shows one box, and taking the boxes empties the list, so the second
        // case does not see the first one's.
        ASSERT_EQ(boxes.size(), 1u) << c.path;
        EXPECT_EQ(boxes[0].caption, "Vostrem Load Error");
        EXPECT_EQ(boxes[0].text, "This preset could not be loaded!\n" + c.shown);
    }
}

}  // namespace

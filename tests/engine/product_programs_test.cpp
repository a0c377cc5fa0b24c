// A fresh program's defaults, the randomise command and the matrix amount ranges.

#include <gtest/gtest.h>

#include "host/settings/SynGlo.h"
#include "host/settings/SynGloIns.h"
#include "host/synth/Commands.h"
#include "tests/engine/product_rig.h"

namespace {

using producttest::Rig;

TEST(ProductPrograms, AFreshProgramHasTheProductsDefaults)
{
    Rig rig;
    Tarvo_c& p = *rig.plugin;
    TarvoGlo_c& glo = p.getGlobalPart();
    // Disturb what a fresh program sets, then initialise it.
    glo.setValue(0, TarvoGlo_c::kLfoMono + 1, 1);
    // Each value disturbed here differs from the default expected below, for example channel 3
    // against 16 and mute 1 against 0, so those checks pass only if initPrograms writes the rows.
    p.getSynGloIns().setValue(0, SynGloIns_c::kRowChannel, 3);
    p.getSynGloIns().setValue(0, SynGloIns_c::kRowMute, 1);
    p.getProductInstrument().getChorus().setValue(0, Chorus1_c::kMode, 0);
    p.getTarvoVoice(0).distortion().setValue(0, DistSimp2_c::kType, 1);
    p.initPrograms(0, 1);

    EXPECT_EQ(glo.getValue(0, TarvoGlo_c::kLfoMono + 1), 0);
    EXPECT_EQ(p.getSynGloIns().getValue(0, SynGloIns_c::kRowChannel), 16);
    EXPECT_EQ(p.getSynGloIns().getValue(0, SynGloIns_c::kRowMute), 0);
    Chorus1_c& chorus = p.getProductInstrument().getChorus();
    // On/off, the two spreads and invert were not disturbed above; for these the test only shows
    // the value after initialising.
    EXPECT_EQ(chorus.getValue(0, Chorus1_c::kOnOff), 1);
    EXPECT_EQ(chorus.getValue(0, Chorus1_c::kTimeSpread), 30);
    EXPECT_EQ(chorus.getValue(0, Chorus1_c::kSpeedSpread), 30);
    EXPECT_EQ(chorus.getValue(0, Chorus1_c::kMode), 1);
    EXPECT_EQ(chorus.getValue(0, Chorus1_c::kInvert), 0);
    EXPECT_EQ(p.getTarvoVoice(0).distortion().getValue(0, DistSimp2_c::kType), 0);
    // LFO 3's tempo row (shared by every voice) reaches down to -12; "Edit Ins" has
    // instrument 0 only.
    Parameter_c* tempo = p.getTarvoVoice(3).lfo(2).getParameter(0, LFOSimp_c::kTempo);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->getMin(), -12);
    Parameter_c* edit = p.getSynGlo().getParameter(0, SynGlo_c::kRowEditIns);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getMax(), 0);
}

TEST(ProductPrograms, RandomiseChangesTheListedRecordsOnly)
{
    Rig rig;
    Tarvo_c& p = *rig.plugin;
    p.getSynGlo().setValue(0, SynGlo_c::kRowGenerationRange, 10000);  // the whole range
    const int32_t untouched[] = {14, 15, 48, 49, 63, 64};
    // Read after the generation range is set, so that setting cannot count as a change made by the
    // command.
    int32_t before[6];
    for (int32_t i = 0; i < 6; ++i)
        before[i] = rig.value(untouched[i]);
    int32_t changed = 0;
    const int32_t listed[] = {0, 11, 16, 29, 41, 61, 62};
    int32_t listedBefore[7];
    for (int32_t i = 0; i < 7; ++i)
        listedBefore[i] = rig.value(listed[i]);
    // Run twice, with both results compared against the values from before the first run.
    EXPECT_TRUE(p.executeCommand(kCmdRandomize, -1, 0, nullptr));
    EXPECT_TRUE(p.executeCommand(kCmdRandomize, -1, 0, nullptr));
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(rig.value(untouched[i]), before[i]) << untouched[i];
    for (int32_t i = 0; i < 7; ++i)
        changed += rig.value(listed[i]) != listedBefore[i] ? 1 : 0;
    // A random draw may land on the old value, so four changed records out of seven are enough;
    // demanding all seven could fail by chance.
    EXPECT_GE(changed, 4);
}

struct RangeCase {
    const char* what;
    int32_t dest[3];  // destinations of slots 0..2 (-1 off)
    int32_t slot;
    int32_t expected;
};

// A slot gets the range 48 if its destination is a pitch, directly or through other slots'
// amounts. With {11, 9, -1}, slot 0 drives the amount of slot 1, which drives the main pitch, so
// slot 0 gets 48. With {11, 12, 10} the path runs 0, 1, 2 and back to 0 without meeting a pitch;
// the search must still end, and gives 0.
TEST(ProductPrograms, MatrixAmountRangeFollowsPitchDestinations)
{
    // Destination ids: 1 osc 1 pitch, 4 osc 2 pitch, 9 main pitch, 10..12 amounts of slots 0..2.
    const RangeCase cases[] = {
        {"osc 1 pitch", {1, -1, -1}, 0, 48},
        {"main pitch", {-1, 9, -1}, 1, 48},
        {"cutoff", {6, -1, -1}, 0, 0},
        {"off", {-1, -1, -1}, 2, 0},
        {"depth 2 of a slot on main pitch", {11, 9, -1}, 0, 48},
        {"a chain that loops", {11, 12, 10}, 0, 0},
    };
    for (const RangeCase& c : cases) {
        Rig rig;
        // All three destinations are written, -1 included, so the program's own routing cannot
        // affect a case.
        for (int32_t j = 0; j < 3; ++j)
            rig.setGlobal(TarvoGlo_c::kModDest + j, c.dest[j]);
        EXPECT_EQ(rig.plugin->getModAmountRange(84, c.slot, 1), c.expected) << c.what;
    }
}

} // namespace

namespace {

TEST(ProductControllers, FactoryMapMovesTheFilterEnvelopeParameters)
{
    // Controller -> record on MIDI channel 1.
    const int32_t map[][2] = {{74, 13}, {75, 17}, {76, 19}, {77, 21}, {78, 23}, {79, 25}, {12, 48}, {117, 64}};
    for (const auto& m : map) {
        producttest::Rig rig;
        // Status 0xB0 is a control change on channel 1. Sending both 0 and 127 moves the parameter
        // to each end of its range, so a default that happens to sit at one end cannot pass for a
        // working assignment.
        rig.midi(0xB0, static_cast<uint8_t>(m[0]), 0);
        // The message is meant for the next block, so a block is rendered before the parameter is
        // read.
        rig.render(64);
        EXPECT_NEAR(rig.plugin->getParameter(m[1]), 0.0f, 1e-6f) << "CC " << m[0];
        rig.midi(0xB0, static_cast<uint8_t>(m[0]), 127);
        rig.render(64);
        EXPECT_NEAR(rig.plugin->getParameter(m[1]), 1.0f, 1e-6f) << "CC " << m[0];
    }
    // Channel 2 is not mapped.
    producttest::Rig rig;
    const float before = rig.plugin->getParameter(13);
    // 0xB1 carries the same controller on channel 2, and the parameter must stay exactly as it
    // was.
    rig.midi(0xB1, 74, 127);
    rig.render(64);
    EXPECT_EQ(rig.plugin->getParameter(13), before);
}

} // namespace

namespace {

TEST(ProductControllers, AHostChangeOfAMappedParameterGoesBackAsItsController)
{
    producttest::Rig rig;
    // The list of sent messages is static and shared by every rig. Rendering a block and then
    // clearing it drops messages from earlier tests and from start-up, so the count of one below
    // belongs to this change alone.
    rig.render(64);
    producttest::RigHost::sent().clear();
    rig.plugin->setParameter(13, 1.0f);  // "Filter Env-Depth", controller 74 on channel 1
    rig.render(64);
    const auto& sent = producttest::RigHost::sent();
    // Asserted, not just expected, because the next lines index the first message. The normalised
    // 1.0 comes back as data byte 127.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0xB0);
    EXPECT_EQ(sent[0][1], 74);
    EXPECT_EQ(sent[0][2], 127);
    // A parameter without an assignment sends nothing.
    producttest::RigHost::sent().clear();
    rig.plugin->setParameter(47, 1.0f);  // "Mod Amount 7"
    // Rendering a block gives a message the same chance to appear as in the mapped case, so the
    // empty list means something.
    rig.render(64);
    EXPECT_TRUE(producttest::RigHost::sent().empty());
}

} // namespace

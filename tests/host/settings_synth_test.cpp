// The settings parts inside the plug-in object: the first two part rows, the settings
// reads of the MIDI and note paths, and two plug-in objects sharing the machine-wide
// settings through the registry.

#include "host/chunk_fixture.h"

namespace {
using namespace ct;

class SettingsSynth : public ChunkTest {};

TEST_F(SettingsSynth, SettingsPartsAreTheFirstRows)
{
    auto s = make();
    ASSERT_GE(s->getRowCount(), 2);
    const PartRow_c* r0 = s->getPartRow(0);
    const PartRow_c* r1 = s->getPartRow(1);
    EXPECT_EQ(r0->typeCode, makeTypeCode('S', 'Y', 'G', '0'));
    EXPECT_EQ(r1->typeCode, makeTypeCode('S', 'Y', 'G', '1'));
    EXPECT_EQ(r0->kind, kRowKindInstrument);
    EXPECT_EQ(r1->paraSet->getNumSets(), 2);
    EXPECT_EQ(r0->paraSet->getNumSets(), 1);
    // The settings reads see the rows.
    EXPECT_EQ(s->getInstrumentSetting(1, SynGloIns_c::kRowChannel), 16);
    s->setInstrumentSetting(1, SynGloIns_c::kRowChannel, 3);
    EXPECT_EQ(s->getSynGloIns().getValue(1, SynGloIns_c::kRowChannel), 3);
    EXPECT_EQ(s->getSystemSetting(SysGlo_c::kRowPadVelocity), 1);
}

TEST_F(SettingsSynth, TwoObjectsShareTheMachineWideSettings)
{
    auto a = make();
    auto b = make();  // opened on a fresh machine: nothing to load
    EXPECT_FALSE(b->getSysGlo().isLoaded());
    a->getSysGlo().setValue(0, SysGlo_c::kRowFontColor, 2);
    a->getSysGlo().setValue(0, SysGlo_c::kRowPadVelocity, 0);
    // b loads at its next resume, as it did not load before.
    b->resume();
    EXPECT_EQ(b->getSystemSetting(SysGlo_c::kRowFontColor), 2);
    EXPECT_EQ(b->getSystemSetting(SysGlo_c::kRowPadVelocity), 0);
    auto c = make();
    EXPECT_TRUE(c->getSysGlo().isLoaded());
    EXPECT_EQ(c->getSystemSetting(SysGlo_c::kRowFontColor), 2);
    EXPECT_EQ(c->getSystemSetting(SysGlo_c::kRowPadVelocity), 0);
    // The machine-wide settings stay out of the chunk: loading a bank saved by `a` after a
    // change does not bring the old value back.
    const std::vector<uint8_t> bank = a->chunk(false);
    c->getSysGlo().setValue(0, SysGlo_c::kRowFontColor, 1);
    ASSERT_GT(c->load(bank, false), 0);
    EXPECT_EQ(c->getSystemSetting(SysGlo_c::kRowFontColor), 1);
}

}  // namespace

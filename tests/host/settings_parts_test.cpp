/*
 * Builds the settings parts on their own and checks the parameter tables they define, then checks
 * how the machine-wide settings travel through the registry. Each part receives a null ParaSet_c
 * pointer, fills it in its define call, and is then read through that set. The table tests compare
 * rows, ranges, defaults and item texts with fixed expectations, and feed one edited block back
 * in. The registry tests change values through SysGlo_c and look at the result from two sides: the
 * raw stored text, and further objects that load it. A define call must come before any other use
 * of a part, since the set does not exist until then.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/params/ParaBlock.h"
#include "foundation/params/ParaSet.h"
#include "foundation/registry/Registry.h"
#include "host/controllers/ECS2.h"
#include "host/settings/SynGlo.h"
#include "host/settings/SynGloIns.h"
#include "host/settings/SysGlo.h"
#include "host/settings_registry_dir.h"

namespace {

// Owns the shared set a part creates, as the plug-in's row table does.
template <class P>
struct Defined {
    template <class... A>
    explicit Defined(A... args) : part(args...) {}
    P part;
    ParaSet_c* set = nullptr;
};

// One expected table row: def is the value right after definition, checked in the first and in the
// last set. Text rows carry 0 for min, max and def.
struct RowCase {
    const char* part;
    int32_t row;
    const char* name;
    uint32_t kind;
    int32_t min;
    int32_t max;
    int32_t def;
};

// Any name other than SYG1 and SYG0 selects the SysGlo_c set, so a new part needs its own branch
// here.
ParaSet_c* setOf(const char* which, SynGloIns_c& ins, SynGlo_c& glo, SysGlo_c& sys)
{
    const std::string w = which;
    return w == "SYG1" ? ins.getParaSet() : w == "SYG0" ? glo.getParaSet() : sys.getParaSet();
}

std::string itemText(ParaSet_c* set, int32_t row)
{
    const Parameter_c* p = set->getParameter(0, row);
    return p != nullptr ? p->getItemText() : std::string("<none>");
}

}  // namespace

// The rows that other parts of the plug-in read by number, and the ranges that depend on
// the constructor's counts.
TEST(SettingsParts, RowsOfTheThreeParts)
{
    // These counts reappear in the table below: 208 programs give Program and Bank a maximum of
    // 207, and one stereo with no mono output leaves the single label S01, so Output Selection
    // runs from 0 to 0.
    SynGloIns_c ins(208, 1, 0);
    SynGlo_c glo(1);
    SysGlo_c sys("Tarvo");
    ParaSet_c* insSet = nullptr;
    ParaSet_c* gloSet = nullptr;
    ParaSet_c* sysSet = nullptr;
    ins.defineParameters(&insSet, 3);
    glo.defineParameters(&gloSet, 3);
    sys.defineGlobalParameters(&sysSet);
    // Asserted rather than expected, because everything below dereferences the three sets.
    ASSERT_NE(insSet, nullptr);
    ASSERT_NE(gloSet, nullptr);
    ASSERT_NE(sysSet, nullptr);
    EXPECT_EQ(insSet->getParamsPerSet(), 33);
    EXPECT_EQ(insSet->getNumSets(), 3);
    EXPECT_EQ(gloSet->getParamsPerSet(), 34);
    EXPECT_EQ(gloSet->getNumSets(), 1);  // one set whatever the caller asks
    EXPECT_EQ(sysSet->getParamsPerSet(), 16);
    EXPECT_EQ(sysSet->getVersion(), 0);
    EXPECT_EQ(insSet->getTypeCode(), makeTypeCode('S', 'Y', 'G', '1'));
    EXPECT_EQ(gloSet->getTypeCode(), makeTypeCode('S', 'Y', 'G', '0'));
    EXPECT_EQ(sysSet->getTypeCode(), makeTypeCode('S', 'Y', 'P', 'S'));

    const RowCase cases[] = {
        {"SYG1", 0, "Version", kParaNumeric, 200, 9900, 200},
        {"SYG1", 1, "Program", kParaNumeric, 0, 207, 0},
        {"SYG1", 5, "Solo", kParaSwitch, 0, 1, 0},
        {"SYG1", 6, "NotesOn", kParaNumeric, 0, 8, 0},
        {"SYG1", 7, "Choke", kParaEnum, 0, 12, 0},
        {"SYG1", 8, "InsChIdx", kParaMidiChannel, 0, 16, 16},
        {"SYG1", 14, "Preset Load Path", kParaText, 0, 0, 0},
        {"SYG1", 18, "Bank", kParaNumeric, 0, 207, 0},
        {"SYG1", 20, "Note Hi", kParaNote, 0, 127, 127},
        {"SYG1", 21, "Velo Lo", kParaNumeric, 1, 127, 1},
        {"SYG1", 25, "Pitch Bend Down Amount", kParaEnum, -1, 24, -1},
        {"SYG1", 30, "Master Vol", kParaLevel, -121, 30, 0},
        {"SYG1", 31, "Output Selection", kParaEnum, 0, 0, 0},
        {"SYG1", 32, "MIDI Mod Wheel", kParaNumeric, 0, 127, 0},
        {"SYG0", 1, "Edit Ins", kParaNumeric, 0, 64, 0},
        {"SYG0", 3, "Glo Tune", kParaNumeric, 4153, 4662, 4400},
        {"SYG0", 11, "Stereo Outs", kParaNumeric, 0, 1, 1},
        {"SYG0", 12, "Mono Outs", kParaNumeric, 0, 1, 0},
        {"SYG0", 16, "Generation Range", kParaNumeric, 0, 100, 5},
        {"SYG0", 22, "Choke", kParaSwitch, 0, 1, 1},
        {"SYG0", 33, "MIDI CC Mode", kParaEnum, 0, 1, 1},
        {"SYPS", 2, "Cir/Lin Knob Movement", kParaEnum, 0, 1, 1},
        {"SYPS", 4, "Pad Velocity", kParaSwitch, 0, 1, 1},
        {"SYPS", 7, "Font Color", kParaEnum, 0, 2, 0},
        {"SYPS", 8, "Default Preset Path", kParaText, 0, 0, 0},
        {"SYPS", 15, "ECS follows EditIns", kParaSwitch, 0, 1, 0},
    };
    // Each row is looked up by number and then checked by name, so an inserted or moved row shows
    // up even where the ranges happen to agree.
    for (const RowCase& c : cases) {
        ParaSet_c* s = setOf(c.part, ins, glo, sys);
        SCOPED_TRACE(std::string(c.part) + " row " + std::to_string(c.row));
        const Parameter_c* p = s->getParameter(0, c.row);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(s->getName(0, c.row), c.name);
        EXPECT_EQ(p->getKind(), c.kind);
        EXPECT_EQ(p->getMin(), c.min);
        EXPECT_EQ(p->getMax(), c.max);
        EXPECT_EQ(p->getValue(), c.def);
        // Every set starts as a copy of set 0.
        const Parameter_c* last = s->getParameter(s->getNumSets() - 1, c.row);
        // For SYG1 this is set 2 of 0 to 2; SYG0 has one set, so there the check reads set 0
        // again.
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->getValue(), c.def);
    }
    // These are the texts of default values, padding spaces included. Row 25 starts at -1, and
    // that value shows "link".
    EXPECT_EQ(itemText(insSet, 7), " - ");
    EXPECT_EQ(itemText(insSet, 25), "link");
    EXPECT_STREQ(ins.getOutputLabels(), "S01");
    EXPECT_EQ(itemText(gloSet, 33), "receive+send");
    EXPECT_EQ(itemText(sysSet, 2), " Linear ");
}

// Two stereo and one mono output make three labels of three characters, stereo first. The highest
// selection is therefore 2, which must show M01.
TEST(SettingsParts, OutputItemsFollowTheOutputCounts)
{
    SynGloIns_c ins(208, 2, 1);
    SynGlo_c glo(3);
    ParaSet_c* insSet = nullptr;
    ParaSet_c* gloSet = nullptr;
    ins.defineParameters(&insSet, 1);
    glo.defineParameters(&gloSet, 1);
    EXPECT_STREQ(ins.getOutputLabels(), "S01S02M01");
    EXPECT_EQ(insSet->getParameter(0, SynGloIns_c::kRowOutputSelection)->getMax(), 2);
    insSet->setValue(0, SynGloIns_c::kRowOutputSelection, 2);
    EXPECT_EQ(itemText(insSet, SynGloIns_c::kRowOutputSelection), "M01");
    // The single count given to SynGlo_c is the upper limit for both the stereo and the mono row.
    EXPECT_EQ(gloSet->getParameter(0, SynGlo_c::kRowStereoOuts)->getMax(), 3);
    EXPECT_EQ(gloSet->getParameter(0, SynGlo_c::kRowMonoOuts)->getMax(), 3);
}

// Older blocks name the choke items with the first list; they still read.
TEST(SettingsParts, ChokeAcceptsTheOlderItemTexts)
{
    SynGloIns_c ins(208, 1, 0);
    ParaSet_c* set = nullptr;
    ins.defineParameters(&set, 1);
    // Several texts may lead to one value, as "X  " and "me " both give 1. A text in no list, such
    // as "zzz", gives 0.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"X  ", 1}, {"me ", 1}, {"N  ", 3}, {"9xx", 12}, {" 9 ", 12}, {"zzz", 0}};
    for (const auto& c : cases) {
        // 5 is none of the expected results, so a read that left the row alone would fail in every
        // case, also the one that expects 0.
        set->setValue(0, SynGloIns_c::kRowChoke, 5);
        std::vector<uint8_t> block(static_cast<size_t>(set->getBlockSize(0)));
        ASSERT_GT(set->writeBlock(block.data(), static_cast<int32_t>(block.size()), 0), 0);
        // The choke text is the only text before row 13: find it after rows 0..6.
        const size_t at = 12 + 7 * 4;
        // The offset is 40: a 12-byte header and seven 4-byte rows. The length word there must be
        // 4, with the text starting at 44. Only three bytes are replaced, so the length, the
        // fourth byte and the block size stay valid.
        ASSERT_EQ(readLE32(block.data() + at), 4);
        std::memcpy(block.data() + at + 4, c.text, 3);
        set->readBlock(block.data(), static_cast<int32_t>(block.size()),
                       static_cast<int32_t>(block.size()), 0);
        EXPECT_EQ(set->getValue(0, SynGloIns_c::kRowChoke), c.value) << c.text;
    }
}

TEST(SettingsParts, ControllerAssignmentSetHasAllSlots)
{
    ECS2_c ecs("Tarvo");
    ParaSet_c* set = nullptr;
    ecs.defineGlobalParameters(&set);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getParamsPerSet(), 1415);
    EXPECT_EQ(set->getTypeCode(), makeTypeCode('E', 'C', 'S', '2'));
    // The registry name is the constructor's text followed by the part's own suffix; SysGlo_c's
    // "TarvoSysGlo" below has the same form.
    EXPECT_EQ(ecs.getValueName(), "TarvoECS2");
    EXPECT_EQ(set->getName(0, ECS2_c::rowOf(127, ECS2_c::kFieldGroup)), "Group");
    EXPECT_EQ(itemText(set, ECS2_c::rowOf(5, ECS2_c::kFieldMode)), "Unused    ");
    EXPECT_EQ(set->getValue(0, ECS2_c::rowOf(9, ECS2_c::kFieldMaxPar)), 1000);
}

// --- machine-wide settings in the registry ----------------------------------------------

class SystemSettings : public ::testing::Test {
protected:
    // The name must match the one SysGlo_c forms from "Tarvo". As a fixture member this outlives
    // the Instance objects local to a test.
    ScopedRegistryDir registry{{"TarvoSysGlo"}};

    // One independent settings object with its own set. Several of them in one test work on the
    // same registry value. The set pointer is already null when the constructor body passes it on.
    struct Instance {
        Instance() : sys("Tarvo") { sys.defineGlobalParameters(&set); }
        SysGlo_c sys;
        ParaSet_c* set = nullptr;
    };
    // Empty text stands for a value that is missing as well as for one that is empty.
    static std::string stored()
    {
        std::string text;
        regGetString("TarvoSysGlo", text);
        return text;
    }
};

TEST_F(SystemSettings, FreshMachineKeepsEveryChange)
{
    Instance a;
    // Loading with nothing stored answers false and must not create the value; the first change
    // does that.
    EXPECT_FALSE(a.sys.load());
    EXPECT_TRUE(stored().empty());
    a.sys.setValue(0, SysGlo_c::kRowFontColor, 2);
    ASSERT_FALSE(stored().empty());
    a.sys.setValue(0, SysGlo_c::kRowPadVelocity, 0);
    a.sys.setValue(0, SysGlo_c::kRowUnused10, 7);
    EXPECT_EQ(a.sys.getValue(0, SysGlo_c::kRowFontColor), 2);
    EXPECT_EQ(a.sys.getValue(0, SysGlo_c::kRowPadVelocity), 0);
    EXPECT_EQ(a.sys.getValue(0, SysGlo_c::kRowUnused10), 7);

    // A new object starts from defaults, so these values can reach it only through the stored
    // block.
    Instance b;
    EXPECT_TRUE(b.sys.load());
    EXPECT_EQ(b.sys.getValue(0, SysGlo_c::kRowFontColor), 2);
    EXPECT_EQ(b.sys.getValue(0, SysGlo_c::kRowPadVelocity), 0);
    EXPECT_EQ(b.sys.getValue(0, SysGlo_c::kRowUnused10), 7);
}

TEST_F(SystemSettings, ValueIsTheUpperCaseHexBlockOfSetZero)
{
    Instance a;
    a.sys.setValue(0, SysGlo_c::kRowUnused10, 9);
    const std::string text = stored();
    std::vector<uint8_t> block(static_cast<size_t>(a.set->getBlockSize(0)));
    a.set->writeBlock(block.data(), static_cast<int32_t>(block.size()), 0);
    std::string expect;
    static const char digits[] = "0123456789ABCDEF";
    // High half first: the byte 0x53 becomes "53".
    for (uint8_t byte : block) {
        expect += digits[byte >> 4];
        expect += digits[byte & 15];
    }
    EXPECT_EQ(text, expect);
    // "SYPS" little-endian, then the size, then version 0.
    EXPECT_EQ(text.substr(0, 8), "53505953");
    // Two digits per byte, so characters 16 to 23 are bytes 8 to 11, the version field.
    EXPECT_EQ(text.substr(16, 8), "00000000");
}

// Two objects: the first change of one creates the value, the other picks it up at its next
// load; an object that has loaded keeps its own copy and rewrites the value with it.
TEST_F(SystemSettings, TwoObjectsShareThroughTheRegistry)
{
    Instance a;
    Instance b;
    EXPECT_FALSE(a.sys.load());
    EXPECT_FALSE(b.sys.load());
    a.sys.setValue(0, SysGlo_c::kRowFontColor, 1);
    // b has not loaded yet: its own change takes the stored set first, keeping b's change.
    b.sys.setValue(0, SysGlo_c::kRowPanMode, 0);
    // A 1 here comes from a's stored set; b's own default is 0.
    EXPECT_EQ(b.sys.getValue(0, SysGlo_c::kRowFontColor), 1);
    EXPECT_EQ(b.sys.getValue(0, SysGlo_c::kRowPanMode), 0);

    Instance c;
    EXPECT_TRUE(c.sys.load());
    EXPECT_TRUE(c.sys.isLoaded());
    EXPECT_EQ(c.sys.getValue(0, SysGlo_c::kRowFontColor), 1);
    EXPECT_EQ(c.sys.getValue(0, SysGlo_c::kRowPanMode), 0);

    // A loaded object does not re-read: its change rewrites the whole block from its copy.
    a.sys.setValue(0, SysGlo_c::kRowJumpToSaveDir, 0);
    Instance d;
    d.sys.load();
    EXPECT_EQ(d.sys.getValue(0, SysGlo_c::kRowJumpToSaveDir), 0);
    // a never saw b's Pan Mode of 0, so its rewrite puts its own 1 back: the last writer decides
    // every row, not just the one it changed.
    EXPECT_EQ(d.sys.getValue(0, SysGlo_c::kRowPanMode), 1);
}

// The stored value is outside input: broken values leave the defaults.
TEST_F(SystemSettings, BrokenStoredValuesAreRefused)
{
    // Each entry breaks a different check. The third claims 0x7FFFFFFF bytes where 12 are present,
    // and the fourth claims 8, less than the 12-byte header. The last has a size of 16 that
    // matches its data, so only the type code can refuse it.
    const char* values[] = {
        "",                          // empty
        "5350",                      // shorter than a header
        "53505953FFFFFF7F00000000",  // size far beyond the data
        "53505953080000000000000000",  // size below the header
        "4F544845" "10000000" "00000000" "05000000",  // another type code
    };
    for (const char* v : values) {
        ASSERT_TRUE(regSetString("TarvoSysGlo", v));
        Instance a;
        EXPECT_FALSE(a.sys.load()) << v;
        // One default is 0 and the other 1, so a set that was merely zeroed would fail too.
        EXPECT_EQ(a.sys.getValue(0, SysGlo_c::kRowFontColor), 0) << v;
        EXPECT_EQ(a.sys.getValue(0, SysGlo_c::kRowPadVelocity), 1) << v;
    }
}

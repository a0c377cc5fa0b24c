// Host indexes as a host sends them, through the exported entry point: every index that is
// not negative reaches the plug-in's table, whose rules decide (hidden and reserved
// records, the index modulo the stride, read-only records), and every text stays inside
// the host's buffer.

#include <gtest/gtest.h>

#include <string>

#include "tests/plugin/plugin_host.h"

namespace {

using plugtest::PlugHost;

class EntryParams : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.load(plugtest::pluginCopy(), error)) << error;
        host.start();
    }
    std::string text(int32_t opcode, int32_t index, size_t capacity = 24) {
        bool bounded = false;
        const std::string t = host.text(opcode, index, capacity, &bounded);
        EXPECT_TRUE(bounded) << "opcode " << opcode << " index " << index;
        return t;
    }
    PlugHost host;
};

TEST_F(EntryParams, EveryIndexFollowsTheTablesRules) {
    struct Case {
        int32_t index;
        const char* name;      // effGetParamName
        bool labelDash;        // label and display are "-"
        bool automatable;      // effCanBeAutomated
        int32_t setsRecord;    // the record a set reaches, -1: none
    };
    const Case cases[] = {
        {0, "Osc 1 Wave 1", false, true, 0},
        {44, "Mod Amount 4", false, true, 44},
        {14, "Filter FM-Depth", false, false, -1},  // read-only
        {60, "Osc2 Ringmod", false, false, -1},     // read-only
        {67, "-", false, false, -1},                // reserved: programs files move it
        {68, "hidden", true, false, -1},            // a record without target
        {109, "hidden", false, false, -1},
        {110, "reserved", true, false, -1},
        {255, "reserved", true, false, -1},
        {256, "Osc 1 Wave 1", false, true, 0},      // instrument 1 is instrument 0
        {300, "Mod Amount 4", false, true, 44},     // record 44 of instrument 1 -> 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(text(effGetParamName, c.index), c.name);
        if (c.labelDash) {
            EXPECT_EQ(text(effGetParamLabel, c.index), "-");
            EXPECT_EQ(text(effGetParamDisplay, c.index), "-");
        } else {
            EXPECT_NE(text(effGetParamLabel, c.index), "---");
        }
        EXPECT_EQ(host.dispatch(effCanBeAutomated, c.index), c.automatable ? 1 : 0);

        const int32_t probe = c.setsRecord >= 0 ? c.setsRecord : (c.index < 68 ? c.index : 0);
        host.setParameter(probe, 0.0f);
        const float before = host.getParameter(probe);
        host.setParameter(c.index, 1.0f);
        const float after = host.getParameter(probe);
        if (c.setsRecord >= 0) {
            EXPECT_GT(after, before) << "the set reached record " << c.setsRecord;
        } else {
            EXPECT_EQ(after, before) << "the set changed record " << probe;
        }
    }
}

TEST_F(EntryParams, NegativeIndexesAndNaNAreRefused) {
    host.setParameter(0, 0.5f);
    const float before = host.getParameter(0);
    host.setParameter(-1, 1.0f);
    host.setParameter(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(host.getParameter(0), before);
    EXPECT_EQ(host.getParameter(-5), 0.0f);
    EXPECT_EQ(text(effGetParamName, -1), "");
    EXPECT_EQ(host.dispatch(effCanBeAutomated, -1), 0);
}

// 13 read-only records and the reserved record are not offered for automation; the other
// 54 announced records are.
TEST_F(EntryParams, OnlyWhatAHostCanChangeIsAutomatable) {
    int automatable = 0;
    for (int32_t i = 0; i < host.effect()->numParams; ++i) {
        automatable += host.dispatch(effCanBeAutomated, i) == 1 ? 1 : 0;
    }
    EXPECT_EQ(host.effect()->numParams, 68);
    EXPECT_EQ(automatable, 68 - 13 - 1);
}

TEST_F(EntryParams, TextsStayInsideTheHostsBuffers) {
    for (int32_t i : {0, 13, 47, 67, 68, 200, 100000}) {
        text(effGetParamName, i);
        text(effGetParamLabel, i);
        text(effGetParamDisplay, i);
    }
    text(effGetProgramName, 0);
    text(effGetProgramNameIndexed, 0);
    text(effGetEffectName, 0, 32);
    text(effGetVendorString, 0, 64);
    text(effGetProductString, 0, 64);
}

}  // namespace

// The services the product's wiring uses: buses handed to the parts of a row, routes of
// part outputs through the patch bay, the program index of the settings.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/params/ParaSet.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"

namespace {

constexpr int32_t kBusPartCode = makeTypeCode('T', 'B', 'P', '0');

class BusPart : public Part_c {
public:
    int32_t getTypeCode() const override { return kBusPartCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, 1)) {
            return;
        }
        defParam(0)->defineSwitch("Route", 0);
        paraSet->copyFirstSetToAll();
    }
};

// Buses are only passed around by pointer here; stand-in addresses do.
InBuffer2_c* fakeBus(int i) {
    static char storage[4];
    return reinterpret_cast<InBuffer2_c*>(&storage[i]);
}

class SynthRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        synth = std::make_unique<TestSynth>(FakeHost::callback(), log);
        synth->open();
        synth->registerParts(&row, parts, 0, 3, kRowKindInstrument);
        ASSERT_GE(row, 0);
    }
    FakeHost host;
    EventLog log;
    std::unique_ptr<TestSynth> synth;
    BusPart parts[3];
    int32_t row = -1;
};

TEST_F(SynthRoutes, SharedDataReachesTheRowsParts) {
    synth->shareDataWithParts(row, fakeBus(0), false, -1);
    synth->shareDataWithParts(row, fakeBus(1), true, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].getInputBy(true), fakeBus(0)) << i;
        EXPECT_EQ(parts[i].getInputBy(false), i == 1 ? fakeBus(1) : nullptr) << i;
    }
    // Nothing for a null pointer or a row below -1.
    synth->shareDataWithParts(row, nullptr, false, -1);
    synth->shareDataWithParts(-2, fakeBus(2), false, -1);
    EXPECT_EQ(parts[0].getInputBy(true), fakeBus(0));
}

TEST_F(SynthRoutes, UnconditionalRouteIsDeliveredAtOnce) {
    EXPECT_EQ(synth->connectRoute("Out", static_cast<int16_t>(row), -1, -1, fakeBus(2), nullptr, nullptr, -1, -1),
              0);
    EXPECT_EQ(synth->getPatchBay().getUnconditionalCount(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].getOutputBy(true), fakeBus(2)) << i;
    }
}

TEST_F(SynthRoutes, ProgramIndexIsReadBack) {
    synth->setProgramIndex(17, false);
    EXPECT_EQ(synth->getProgramIndex(false), 17);
    EXPECT_EQ(synth->getProgram(), 17);
    synth->setProgramIndex(5, true);
    EXPECT_EQ(synth->getProgramIndex(true), 5);
    EXPECT_EQ(synth->getProgram(), 5);
}

}  // namespace

// The controller assignments in the registry, and the reactions to "On/Off" and "Mode".

#include <gtest/gtest.h>

#include <string>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/registry/Registry.h"
#include "host/ecs_fixture.h"
#include "host/settings_registry_dir.h"

namespace {
using ecs_test::EcsPart;

// Gives every test its own registry state and records message boxes, so a question is answered by
// the test and not by a user.
class EcsRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        setMessageBoxRecording(true);
        clearMessageBoxRecords();
    }
    void TearDown() override {
        clearMessageBoxRecords();
        setMessageBoxRecording(false);
    }
    // The value name is EcsPart's default prefix "EcsTest" followed by "ECS2". Changing the prefix
    // in the fixture means changing it here and in the tests below.
    ScopedRegistryDir registry{{"EcsTestECS2"}};
};

TEST_F(EcsRegistry, RoundTripRestoresEverySlot) {
    {
        // The first part lives in an inner scope and is gone before b loads, so b can have its
        // contents only from the registry.
        EcsPart a;
        a.put(0, {74, 11, 2, 0, 0});
        a.put(1, {8 * 128 + 5, -12, 0, 3, 1});
        // Both ranges are inverted on purpose: they must come back as written, not sorted.
        a.setRanges(1, 100, 20, 0.8f, 0.1f);
        a.put(127, {1, 66});
        // These three rows are written into the set directly, which bypasses the part's reactions.
        // Setting them through the part would start its own storing and loading.
        a.set->setValue(0, ECS2_c::kRowActiveGroup, 3);
        a.set->setValue(0, ECS2_c::kRowOnOff, 1);
        a.set->setValue(0, ECS2_c::kRowMode, ECS2_c::kModeLearn);
        ASSERT_TRUE(a.ecs.saveToRegistry());
    }
    EcsPart b;
    EXPECT_FALSE(b.ecs.isLoaded());
    ASSERT_TRUE(b.ecs.loadFromRegistry());
    EXPECT_EQ(b.slot(0).controller, 74);
    EXPECT_EQ(b.slot(0).channel, 2);
    const EcsAssignment_c s = b.slot(1);
    EXPECT_EQ(s.controller, 8 * 128 + 5);
    EXPECT_EQ(s.target, -12);
    EXPECT_EQ(s.group, 3);
    EXPECT_EQ(s.instrument, 1);
    EXPECT_EQ(s.minCc, 100);
    EXPECT_EQ(s.maxCc, 20);
    EXPECT_NEAR(s.minPar, 0.8f, 1e-6f);
    EXPECT_NEAR(s.maxPar, 0.1f, 1e-6f);
    EXPECT_EQ(b.slot(127).target, 66);
    EXPECT_EQ(b.row(ECS2_c::kRowActiveGroup), 3);
    // Learning does not survive a reload.
    EXPECT_EQ(b.row(ECS2_c::kRowOnOff), 0);
    EXPECT_EQ(b.row(ECS2_c::kRowMode), ECS2_c::kModeOff);
    EXPECT_FALSE(b.ecs.isOn());
}

TEST_F(EcsRegistry, MissingOrBrokenValuesKeepTheAssignments) {
    const char* values[] = {nullptr, "", "DEADBEEF", "32534345FFFFFF7F00000000",
                            "3253434508000000000000"};
    for (const char* v : values) {
        // Removes what the previous round stored; the round for a missing value depends on it.
        regDeleteValue("EcsTestECS2");
        if (v) {
            ASSERT_TRUE(regSetString("EcsTestECS2", v));
        }
        EcsPart p;
        p.put(0, {9, 10});
        // Switched on beforehand so that the check at the end proves a failed load still resets
        // On/Off, while the assignments stay.
        p.set->setValue(0, ECS2_c::kRowOnOff, 1);
        EXPECT_FALSE(p.ecs.loadFromRegistry()) << (v ? v : "missing");
        EXPECT_EQ(p.slot(0).controller, 9) << (v ? v : "missing");
        EXPECT_EQ(p.row(ECS2_c::kRowOnOff), 0);
    }
}

TEST_F(EcsRegistry, SwitchingOffStoresAndOnReloads) {
    EcsPart p;
    p.setMode(ECS2_c::kModeLearn);
    p.put(0, {20, 5});
    // Switching off stores the table, here with controller 20, and pulls the On/Off row down with
    // it.
    p.setMode(ECS2_c::kModeOff);
    EXPECT_FALSE(p.ecs.isOn());
    EXPECT_EQ(p.row(ECS2_c::kRowOnOff), 0);
    p.put(0, {21, 6});  // not stored
    // Set through the part so that its reaction runs: the load replaces controller 21, which was
    // only in memory, with the stored 20.
    p.ecs.setValue(0, ECS2_c::kRowOnOff, 1);
    EXPECT_TRUE(p.ecs.isOn());
    EXPECT_EQ(p.row(ECS2_c::kRowOnOff), 1);
    EXPECT_EQ(p.slot(0).controller, 20) << "switching on reloads the stored assignments";
}

TEST_F(EcsRegistry, ConfirmedActions) {
    struct Case {
        const char* name;
        int32_t mode;
        bool answer;
        int32_t expectedCc;  // slot 0 afterwards (0: cleared)
        const char* caption;
    };
    const Case cases[] = {
        {"clear all, no", ECS2_c::kModeClearAll, false, 20, "Clear ECS"},
        {"clear all, yes", ECS2_c::kModeClearAll, true, 0, "Clear ECS"},
        {"factory, no", ECS2_c::kModeRestoreFactory, false, 20, "Restore Factory ECS"},
        {"factory, yes", ECS2_c::kModeRestoreFactory, true, 74, "Restore Factory ECS"},
    };
    for (const Case& c : cases) {
        // A value left by an earlier round would make the load at the end succeed even after the
        // answer no.
        regDeleteValue("EcsTestECS2");
        clearMessageBoxRecords();
        EcsPart p;
        p.put(0, {74, 5});
        // The factory state has controller 74 and the live table 20, so the number found
        // afterwards tells which of them survived: 20 after no, 74 after a confirmed restore.
        p.ecs.snapshotFactory();
        p.ecs.clearAll();
        p.put(0, {20, 6});
        p.setMode(ECS2_c::kModeLearn);
        // The question is asked inside setMode(), so the answer has to be queued before it.
        pushMessageBoxAnswer(c.answer);
        p.setMode(c.mode);
        const auto boxes = takeRecordedMessageBoxes();
        // Stops the test here if the count is wrong, because the next lines read the first record.
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
        EXPECT_TRUE(boxes[0].question) << c.name;
        // An unused slot is reported as 0, whatever controller number it may still hold.
        EXPECT_EQ(p.slot(0).mode == 0 ? 0 : p.slot(0).controller, c.expectedCc) << c.name;
        EXPECT_EQ(p.row(ECS2_c::kRowMode), ECS2_c::kModeOff) << c.name;
        EXPECT_FALSE(p.ecs.isOn()) << c.name;
        // A confirmed action is stored at once.
        EcsPart stored;
        // Nothing is stored after the answer no, so loading must fail, although the mode has
        // returned to Off in both cases.
        EXPECT_EQ(stored.ecs.loadFromRegistry(), c.answer) << c.name;
        if (c.answer) {
            EXPECT_EQ(stored.slot(0).mode == 0 ? 0 : stored.slot(0).controller, c.expectedCc) << c.name;
        }
    }
}

// The part alone has no module file handler (the plug-in's module manager installs it):
// Load and Save still store the registry copy and return to Off.
TEST_F(EcsRegistry, LoadAndSaveItemsReturnToOff) {
    for (int32_t mode : {ECS2_c::kModeLoad, ECS2_c::kModeSave}) {
        // Each item must do its own storing; without this the second round could pass on the first
        // one's value.
        regDeleteValue("EcsTestECS2");
        EcsPart p;
        p.put(0, {33, 4});
        p.setMode(ECS2_c::kModeLearn);
        p.setMode(mode);
        EXPECT_EQ(p.row(ECS2_c::kRowMode), ECS2_c::kModeOff);
        EXPECT_FALSE(p.ecs.isOn());
        EcsPart stored;
        EXPECT_TRUE(stored.ecs.loadFromRegistry());
        EXPECT_EQ(stored.slot(0).controller, 33);
    }
    // Neither item may have asked or reported anything.
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

}  // namespace

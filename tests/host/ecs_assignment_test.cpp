// The controller-assignment part: controller values to parameter values and back,
// matching, learning, removing, and the timing of relative controllers.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/runtime/Clock.h"
#include "host/ecs_fixture.h"

namespace {
using ecs_test::EcsPart;
using ecs_test::Slot;

// One controller value to convert, with the slot's two ranges and the parameter value that must
// come out.
struct MapCase {
    const char* name;
    int32_t minCc, maxCc;
    float minPar, maxPar;
    int32_t value;
    float expected;
};

TEST(EcsValues, ControllerValueToParameter) {
    // The range 0..127 has 128 values and so no exact middle; 64 is made to give 0.5, with 64
    // steps below it and 63 above. Value 32 gives 32/64 * 0.5 = 0.25, and 96 gives (32/63 + 1) *
    // 0.5, about 0.754. The range 20..100 has 81 values, so 60 is the true middle and one line is
    // enough.
    const MapCase cases[] = {
        {"default range, middle", 0, 127, 0.0f, 1.0f, 64, 0.5f},
        {"default range, bottom", 0, 127, 0.0f, 1.0f, 0, 0.0f},
        {"default range, top", 0, 127, 0.0f, 1.0f, 127, 1.0f},
        {"lower half is linear to the middle", 0, 127, 0.0f, 1.0f, 32, 0.25f},
        {"upper half is linear from the middle", 0, 127, 0.0f, 1.0f, 96, (32.0f / 63.0f + 1.0f) * 0.5f},
        {"odd length is one straight line", 20, 100, 0.0f, 1.0f, 60, 0.5f},
        {"inverted controller range: min CC gives min par", 100, 20, 0.2f, 0.8f, 100, 0.2f},
        {"inverted controller range: max CC gives max par", 100, 20, 0.2f, 0.8f, 20, 0.8f},
        {"equal controller ends give the middle", 50, 50, 0.2f, 0.6f, 3, 0.4f},
        {"below the controller range clamps", 10, 20, 0.0f, 1.0f, 5, 0.0f},
        {"above the controller range clamps", 10, 20, 0.0f, 1.0f, 127, 1.0f},
        {"min par above max par inverts the direction", 0, 127, 0.8f, 0.2f, 127, 0.2f},
        {"parameter range scales the position", 0, 127, 0.1f, 0.3f, 64, 0.2f},
    };
    for (const MapCase& c : cases) {
        EcsPart p;
        // put() writes a whole new assignment with default ranges, so setRanges() has to follow
        // it; the other order would lose the ranges.
        p.put(0, {7, 3});
        p.setRanges(0, c.minCc, c.maxCc, c.minPar, c.maxPar);
        EXPECT_NEAR(p.ecs.mapCC(0, c.value), c.expected, 1e-5f) << c.name;
    }
}

// The opposite direction: a parameter value x and the controller number that must be sent for it.
struct EchoCase {
    const char* name;
    int32_t minCc, maxCc;
    float minPar, maxPar;
    float x;
    int32_t expected;
};

TEST(EcsValues, ParameterValueToController) {
    // The bend at 64 applies here too: 0.25 gives 32 and 0.5 gives 64. With equal parameter ends
    // there is no position to compute and the top of the controller range is sent. NaN needs its
    // own rule because converting it to an integer is undefined in C++.
    const EchoCase cases[] = {
        {"bottom", 0, 127, 0.0f, 1.0f, 0.0f, 0},
        {"middle", 0, 127, 0.0f, 1.0f, 0.5f, 64},
        {"top", 0, 127, 0.0f, 1.0f, 1.0f, 127},
        {"quarter", 0, 127, 0.0f, 1.0f, 0.25f, 32},
        {"outside the parameter range clamps", 0, 127, 0.2f, 0.4f, 0.9f, 127},
        {"inverted controller range, bottom", 100, 20, 0.0f, 1.0f, 0.0f, 100},
        {"inverted controller range, top", 100, 20, 0.0f, 1.0f, 1.0f, 20},
        {"equal parameter ends", 0, 127, 0.5f, 0.5f, 0.5f, 127},
        {"equal controller ends", 40, 40, 0.0f, 1.0f, 0.7f, 40},
        {"NaN gives the bottom", 0, 127, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const EchoCase& c : cases) {
        EcsPart p;
        p.put(0, {7, 3});
        p.setRanges(0, c.minCc, c.maxCc, c.minPar, c.maxPar);
        EXPECT_EQ(p.ecs.valueToCC(0, c.x), c.expected) << c.name;
    }
}

// The feedback of a value set by a controller sends the controller value back, so a
// motor fader does not jump.
TEST(EcsValues, EveryControllerValueEchoesAsItself) {
    struct Range {
        int32_t minCc, maxCc;
    };
    // Covers ranges with an even count of values (0..127, 0..99, 64..127), with an odd count
    // (20..100), and both kinds inverted, since the two directions must agree on where the line
    // bends.
    const Range ranges[] = {{0, 127}, {20, 100}, {0, 99}, {64, 127}, {100, 20}, {127, 0}};
    for (const Range& r : ranges) {
        EcsPart p;
        p.put(0, {7, 3});
        p.setRanges(0, r.minCc, r.maxCc, 0.0f, 1.0f);
        // Sorts the ends so that the loop can count upwards for inverted ranges as well: {100, 20}
        // runs from 20 to 100.
        const int32_t lo = r.minCc < r.maxCc ? r.minCc : r.maxCc;
        const int32_t hi = r.minCc < r.maxCc ? r.maxCc : r.minCc;
        // Failures are collected so that each range reports once, with its first wrong value,
        // instead of once per value.
        std::vector<int32_t> wrong;
        for (int32_t v = lo; v <= hi; ++v) {
            if (p.ecs.valueToCC(0, p.ecs.mapCC(0, v)) != v) {
                wrong.push_back(v);
            }
        }
        EXPECT_TRUE(wrong.empty()) << r.minCc << ".." << r.maxCc << ": first wrong value "
                                   << (wrong.empty() ? -1 : wrong.front());
    }
}

TEST(EcsValues, SlotIndexesOutsideTheTableAreClampedOrIgnored) {
    EcsPart p;
    p.put(127, {7, 3});
    p.setRanges(127, 0, 127, 0.25f, 0.75f);
    // Index 500 is clamped to the last slot, 127, whose upper parameter end is 0.75.
    EXPECT_FLOAT_EQ(p.ecs.mapCC(500, 127), 0.75f);
    EXPECT_FLOAT_EQ(p.ecs.mapCC(-3, 0), 0.0f);  // slot 0: the default range
    EcsAssignment_c a;
    // A marker value: it must survive the read, which shows that an index past the end leaves the
    // output alone.
    a.controller = 99999;
    p.ecs.readAssignment(128, a);
    EXPECT_EQ(a.controller, 99999);
    p.ecs.writeAssignment(-1, a);
    // Slot 128 is refused, so there is nothing to deliver and the outputs may be null.
    EXPECT_FALSE(p.ecs.getAssignmentInfo(128, nullptr, nullptr, nullptr, nullptr));
}

// --- matching ---------------------------------------------------------------------------

std::vector<int32_t> matchingTargets(ECS2_c& ecs, int32_t channel, int32_t cc, int32_t value) {
    std::vector<int32_t> targets;
    int32_t slot = -1, instrument = -1, target = -1, type = 0;
    float acceleration = 0.0f;
    bool inverted = false;
    while (ecs.findMatch(channel, cc, value, &slot, &instrument, &target, &type, &acceleration,
                         &inverted)) {
        targets.push_back(target);
    }
    return targets;
}

TEST(EcsMatching, EveryMatchInSlotOrderWithinTheActiveGroup) {
    // Slots are written as controller, target, channel, group, instrument. Those with group 0
    // match whichever group is active, which is why 11 and 15 stay in the result after the change
    // to group 3 while 13 joins them.
    EcsPart p;
    p.put(0, {7, 11});
    p.put(1, {8, 12});
    p.put(2, {7, 13, 0, 3});   // group 3 only
    p.put(3, {7, 14, 1});      // channel 1
    p.put(5, {7, 15});         // behind an unused slot
    EXPECT_EQ(matchingTargets(p.ecs, 0, 7, 64), (std::vector<int32_t>{11, 15}));
    // Written straight into the parameter set; the next search picks the new group up from there.
    p.set->setValue(0, ECS2_c::kRowActiveGroup, 3);
    EXPECT_EQ(matchingTargets(p.ecs, 0, 7, 64), (std::vector<int32_t>{11, 13, 15}));
    EXPECT_EQ(matchingTargets(p.ecs, 1, 7, 64), (std::vector<int32_t>{14}));
    EXPECT_TRUE(matchingTargets(p.ecs, 0, 9, 64).empty());
}

TEST(EcsMatching, NegativeTargetIsReportedInverted) {
    EcsPart p;
    p.put(0, {7, -21, 0, 0, 2});
    int32_t slot = -1, instrument = -1, target = -1, type = 0;
    // Starts at 1 so that the 0 expected below proves the output was written, also for an absolute
    // controller.
    float acceleration = 1.0f;
    bool inverted = false;
    ASSERT_TRUE(p.ecs.findMatch(0, 7, 1, &slot, &instrument, &target, &type, &acceleration, &inverted));
    EXPECT_EQ(slot, 0);
    // The sign of the stored target is only a marker: -21 comes back as target 21 with the
    // inverted flag set.
    EXPECT_EQ(target, 21);
    EXPECT_EQ(instrument, 2);
    EXPECT_TRUE(inverted);
    EXPECT_EQ(type, ECS2_c::kTypeAbsolute);
    EXPECT_EQ(acceleration, 0.0f);
}

// Data increment and decrement address the NRPN selected by 99 / 98 before them.
TEST(EcsMatching, IncrementsAddressTheSelectedNrpn) {
    EcsPart p;
    // NRPN numbers are stored in one integer: controller 99 carries the upper seven bits and 98
    // the lower, so 8 and 5 make 8 * 128 + 5 = 1029.
    p.put(0, {8 * 128 + 5, 30});
    int32_t type = -1;
    p.ecs.decodeCC(99, 8, &type);
    EXPECT_EQ(type, ECS2_c::kTypeNone);
    EXPECT_EQ(p.ecs.decodeCC(98, 5, &type), 8 * 128 + 5);
    EXPECT_EQ(type, ECS2_c::kTypeNone);
    EXPECT_TRUE(matchingTargets(p.ecs, 0, 99, 8).empty());  // a selection alone sets nothing
    // The match is found through the selected number 1029, not through the data value 1 sent with
    // controller 96.
    EXPECT_EQ(matchingTargets(p.ecs, 0, 96, 1), (std::vector<int32_t>{30}));
    EXPECT_EQ(p.ecs.decodeCC(97, 1, &type), 8 * 128 + 5);
    EXPECT_EQ(type, ECS2_c::kTypeDecrement);
    // A plain controller becomes the current number; the selection flag stays.
    EXPECT_EQ(p.ecs.decodeCC(7, 1, &type), 7);
    EXPECT_EQ(type, ECS2_c::kTypeAbsolute);
}

TEST(EcsMatching, IncrementWithoutNrpnUsesItsValueAsNumber) {
    EcsPart p;
    // Nothing was selected by 99 / 98 here, so the data value 20 of controller 96 stands for the
    // controller number and finds slot 0.
    p.put(0, {20, 31});
    EXPECT_EQ(matchingTargets(p.ecs, 0, 96, 20), (std::vector<int32_t>{31}));
}

// --- learning ---------------------------------------------------------------------------

TEST(EcsLearning, TouchThenMoveMakesOneAssignment) {
    EcsPart p;
    EXPECT_FALSE(p.ecs.setLearnTarget(0, 12));  // not on: nothing is remembered
    EXPECT_FALSE(p.ecs.learnFromCC(0, 20, 5));
    p.setMode(ECS2_c::kModeLearn);
    ASSERT_TRUE(p.ecs.isOn());
    // First half of learning: the touched control, instrument 0 and target 12, waits for a
    // controller to move.
    p.ecs.setLearnTarget(0, 12);
    EXPECT_FALSE(p.ecs.learnFromCC(0, 99, 3)) << "an NRPN selection alone makes nothing";
    // The first usable controller completes the pair. The selection before it must not have
    // consumed the target, or this call would return false.
    EXPECT_TRUE(p.ecs.learnFromCC(4, 20, 5));
    EcsAssignment_c a = p.slot(0);
    EXPECT_EQ(a.controller, 20);
    EXPECT_EQ(a.target, 12);
    EXPECT_EQ(a.channel, 4);
    EXPECT_EQ(a.mode, 1);
    // One touch makes one assignment; a further controller needs a new setLearnTarget().
    EXPECT_FALSE(p.ecs.learnFromCC(4, 21, 5)) << "the learn target is used up";

    // The same control again rewrites its slot and keeps the slot's ranges.
    p.setRanges(0, 10, 90, 0.1f, 0.9f);
    p.ecs.setLearnTarget(0, 12);
    // Slot 0 already belongs to target 12 of instrument 0, so only its controller changes, from 20
    // to 21.
    EXPECT_TRUE(p.ecs.learnFromCC(4, 21, 5));
    a = p.slot(0);
    EXPECT_EQ(a.controller, 21);
    EXPECT_EQ(a.minCc, 10);
    EXPECT_EQ(a.maxCc, 90);
    EXPECT_NEAR(a.maxPar, 0.9f, 1e-6f);
    // Mode 0 marks an unused slot: relearning must not have added a second assignment.
    EXPECT_EQ(p.slot(1).mode, 0);

    // Another control takes the next free slot.
    p.ecs.setLearnTarget(1, 12);
    EXPECT_TRUE(p.ecs.learnFromCC(0, 22, 5));
    // Target 12 also exists in slot 0, but for instrument 0. A control is identified by instrument
    // and target together, so this one gets its own slot.
    EXPECT_EQ(p.slot(1).instrument, 1);
}

TEST(EcsLearning, BadChannelsAndTargetsAreRefused) {
    EcsPart p;
    p.setMode(ECS2_c::kModeLearn);
    EXPECT_FALSE(p.ecs.setLearnTarget(-1, 3));
    EXPECT_FALSE(p.ecs.hasLearnTarget());
    p.ecs.setLearnTarget(0, 3);
    // Channels run from 0 to 15, so 16 is the first one refused.
    EXPECT_FALSE(p.ecs.learnFromCC(16, 20, 5));
    EXPECT_FALSE(p.ecs.learnFromCC(0, -1, 5));
    // A refused message leaves the target waiting, so the next valid controller can still complete
    // it.
    EXPECT_TRUE(p.ecs.hasLearnTarget());
}

TEST(EcsLearning, FullTableStoresNothing) {
    EcsPart p;
    // Fills all 128 slots with the targets 1 to 128, so slot n holds target n + 1. Target 5000 is
    // therefore new and finds no room, while target 3 already sits in slot 2 and can be rewritten.
    for (int32_t n = 0; n < ECS2_c::kAssignments; ++n) {
        p.put(n, {n, n + 1});
    }
    EXPECT_EQ(p.ecs.storeAssignment(0, 7, 0, 5000, false, 0), ECS2_c::kNoSlot);
    EXPECT_EQ(p.ecs.storeAssignment(0, 7, 0, 3, false, 0), 2) << "the slot of the same target";
    EXPECT_EQ(p.ecs.storeAssignment(0, 7, 0, 3, true, 0), ECS2_c::kNoSlot) << "keep: no rewrite";
}

TEST(EcsLearning, RemovingATargetClosesTheGaps) {
    EcsPart p;
    p.put(0, {1, 5});
    p.put(1, {2, 6});
    p.put(2, {3, 5});
    p.put(3, {4, -5});  // inverted form of the same target
    p.put(4, {5, 7});
    p.put(5, {6, 5, 0, 0, 1});  // another instrument
    // Refused while learning is off, and the table must stay as it was for the second attempt.
    EXPECT_FALSE(p.ecs.removeTarget(0, 5)) << "only while On/Off is on";
    p.setMode(ECS2_c::kModeLearn);
    // Slots 0, 2 and 3 go, the last one because -5 is target 5 inverted. The others move down in
    // their old order: target 6 to slot 0, target 7 to slot 1 and instrument 1's target 5 to slot
    // 2.
    EXPECT_TRUE(p.ecs.removeTarget(0, 5));
    EXPECT_EQ(p.slot(0).controller, 2);
    EXPECT_EQ(p.slot(1).controller, 5);
    EXPECT_EQ(p.slot(2).controller, 6);
    EXPECT_EQ(p.slot(2).instrument, 1);
    EXPECT_EQ(p.slot(3).mode, 0);
    // Closing gaps shifts the table, so its last slot must end up unused rather than keep old
    // contents.
    EXPECT_EQ(p.slot(127).mode, 0);
}

TEST(EcsLearning, ClearModeRemovesTheTouchedControl) {
    EcsPart p;
    p.put(0, {1, 5});
    p.put(1, {2, 6});
    p.setMode(ECS2_c::kModeClear);
    EXPECT_TRUE(p.ecs.isClearMode());
    // In this mode a touch removes the control's assignment at once instead of waiting for a
    // controller. Target 6 moves down from slot 1, and no learn target may remain, or the next
    // controller would be learned.
    EXPECT_TRUE(p.ecs.setLearnTarget(0, 5));
    EXPECT_EQ(p.slot(0).target, 6);
    EXPECT_EQ(p.slot(1).mode, 0);
    EXPECT_FALSE(p.ecs.hasLearnTarget());
}

TEST(EcsLearning, ClearAllResetsSlotsAndLearning) {
    EcsPart p;
    p.put(3, {1, 5});
    p.setMode(ECS2_c::kModeLearn);
    p.ecs.setLearnTarget(0, 9);
    // Besides the slots, this switches learning off and forgets the waiting target.
    p.ecs.clearAll();
    EXPECT_FALSE(p.ecs.isOn());
    EXPECT_FALSE(p.ecs.hasLearnTarget());
    const EcsAssignment_c a = p.slot(3);
    EXPECT_EQ(a.mode, 0);
    EXPECT_EQ(a.maxCc, 127);
    EXPECT_FLOAT_EQ(a.maxPar, 1.0f);
}

TEST(EcsLearning, FactorySnapshotComesBack) {
    EcsPart p;
    p.put(0, {74, 11});
    p.setRanges(0, 0, 100, 0.0f, 0.5f);
    // The snapshot must be taken while the table is filled; it keeps the ranges as well as the
    // numbers.
    p.ecs.snapshotFactory();
    p.ecs.clearAll();
    p.put(1, {1, 2});
    p.ecs.restoreFactory();
    EXPECT_EQ(p.slot(0).controller, 74);
    EXPECT_EQ(p.slot(0).maxCc, 100);
    // Restoring replaces the whole table, so the assignment added after the snapshot disappears.
    EXPECT_EQ(p.slot(1).mode, 0);
}

TEST(EcsQueries, AssignmentsOfATarget) {
    EcsPart p;
    p.put(0, {10, 5, 2});
    p.put(1, {11, 6});
    p.put(2, {12, -5, 3});
    int32_t channel = -1, number = -1, slot = -1;
    // The third argument counts the matches from 0: match 0 of target 5 is slot 0, match 1 is slot
    // 2, where it is stored inverted, and there is no match 2.
    ASSERT_TRUE(p.ecs.findAssignmentOfTarget(0, 5, 0, &channel, &number, &slot));
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(number, 10);
    EXPECT_EQ(slot, 0);
    ASSERT_TRUE(p.ecs.findAssignmentOfTarget(0, 5, 1, &channel, &number, &slot));
    EXPECT_EQ(slot, 2);
    EXPECT_FALSE(p.ecs.findAssignmentOfTarget(0, 5, 2, &channel, &number, &slot));
    EXPECT_FALSE(p.ecs.findAssignmentOfTarget(1, 5, 0, &channel, &number, &slot));
    int32_t instrument = -1, target = -1;
    EXPECT_TRUE(p.ecs.getAssignmentInfo(2, &channel, &number, &instrument, &target));
    EXPECT_EQ(target, 5);
    // Slot 3 lies inside the table but is unused, which also counts as having no information.
    EXPECT_FALSE(p.ecs.getAssignmentInfo(3, &channel, &number, &instrument, &target));
}

// --- relative controllers on the settable clock -----------------------------------------

class EcsTiming : public ::testing::Test {
protected:
    // Runs after failed tests too, so a set clock never leaks into the next test.
    void TearDown() override { clearTestClock(); }
};

TEST_F(EcsTiming, AccelerationGrowsAsMessagesComeCloser) {
    struct Case {
        int32_t gapMs;
        float expected;
    };
    // Gaps up to 25 ms give full acceleration and 500 ms gives none; in between it falls steeply,
    // to under 5 percent at 100 ms.
    const Case cases[] = {{10, 1.0f}, {25, 1.0f}, {100, 0.04432f}, {500, 0.0f}, {2000, 0.0f}};
    for (const Case& c : cases) {
        setTestClockMs(50000);
        EcsPart p;
        // The first message has no predecessor and so no gap; it only sets the starting time. A
        // new part in each round keeps the previous round's time out.
        EXPECT_EQ(p.ecs.getRelativeAcceleration(0, 4, ECS2_c::kTypeIncrement), 0.0f) << "first";
        advanceTestClockMs(c.gapMs);
        EXPECT_NEAR(p.ecs.getRelativeAcceleration(0, 4, ECS2_c::kTypeIncrement), c.expected, 1e-4f)
            << c.gapMs << " ms";
    }
}

TEST_F(EcsTiming, AccelerationNeedsTheSameTargetAndARelativeType) {
    setTestClockMs(1000);
    EcsPart p;
    p.ecs.getRelativeAcceleration(0, 4, ECS2_c::kTypeIncrement);
    advanceTestClockMs(5);
    // All gaps here are 5 ms, short enough for full acceleration, so each 0 comes from the changed
    // target, the changed instrument or the absolute type.
    EXPECT_EQ(p.ecs.getRelativeAcceleration(0, 5, ECS2_c::kTypeDecrement), 0.0f);
    advanceTestClockMs(5);
    EXPECT_EQ(p.ecs.getRelativeAcceleration(1, 5, ECS2_c::kTypeDecrement), 0.0f);
    advanceTestClockMs(5);
    EXPECT_EQ(p.ecs.getRelativeAcceleration(1, 5, ECS2_c::kTypeAbsolute), 0.0f);
    // Same instrument and target as before, so acceleration is back. The earlier relative message
    // was a decrement, which shows that the direction need not match.
    EXPECT_EQ(p.ecs.getRelativeAcceleration(1, 5, ECS2_c::kTypeIncrement), 1.0f);
}

// The millisecond clock wraps after 2^32 ms and reads negative after 2^31 ms; ages are
// differences across the wrap.
TEST_F(EcsTiming, AgesAreMeasuredAcrossTheClockWrap) {
    struct Case {
        int32_t start;
        int32_t gapMs;
        float expected;
    };
    // In the second case the clock passes the largest int32_t and reads negative after 10 ms.
    // Comparing the two readings directly would give a huge negative age, whereas their difference
    // modulo 2^32 is still 10. The third case goes from -200 through zero to 500, an age of 700
    // ms.
    const Case cases[] = {
        {std::numeric_limits<int32_t>::max() - 300, 600, 0.0f},
        {std::numeric_limits<int32_t>::max() - 5, 10, 1.0f},
        {-200, 700, 0.0f},
    };
    for (const Case& c : cases) {
        setTestClockMs(c.start);
        EcsPart p;
        p.ecs.getRelativeAcceleration(0, 4, ECS2_c::kTypeIncrement);
        advanceTestClockMs(c.gapMs);
        EXPECT_NEAR(p.ecs.getRelativeAcceleration(0, 4, ECS2_c::kTypeIncrement), c.expected, 1e-6f)
            << c.start << " + " << c.gapMs;
    }
}

}  // namespace

// Part rows: registration binds the parts of a row to the plug-in (owner, one shared
// parameter set, the row's number as the set's version), rows are found by part, and a
// parameter change reaches exactly the parts of the row playing the changed set.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/hostparams_fixture.h"

namespace {
using namespace hp;

// An opened plug-in gets new rows, and the tests read back both sides of the binding: what the
// parts know and what the table answers. The plug-in's own rows come first in the table, so a row
// number is taken from the registration or checked, not assumed. A row can arrive complete or
// start with slot 0 and be filled through setRowInstance; binding waits for the last slot. Later
// changes travel from a part through its owner to the row's parts, which log them as recalcs.
class RowsTest : public ::testing::Test {
protected:
    RecordingHost host;
    ParamSynth synth{host};
    void SetUp() override {
        synth.open();
        ASSERT_TRUE(synth.isOpened());
    }
};

TEST_F(RowsTest, RowIsBoundOnlyWhenItsLastSlotIsFilled) {
    FilterPart parts[16];
    int32_t row = -1;
    // Only slot 0 gets its part here; 16 is the number of slots the row needs, and setRowInstance
    // has to supply 1 to 15.
    synth.registerPartRow(&row, &parts[0], 77, 16, kRowKindInstrument);
    ASSERT_GE(row, 0);
    for (int32_t v = 1; v < 15; ++v) {
        ASSERT_TRUE(synth.setRowInstance(row, v, &parts[v]));
    }
    // Fifteen of sixteen slots: nothing is bound yet.
    for (const FilterPart& p : parts) {
        EXPECT_EQ(p.getOwner(), nullptr);
        EXPECT_EQ(p.getParaSet(), nullptr);
    }
    ASSERT_TRUE(synth.setRowInstance(row, 15, &parts[15]));
    ParaSet_c* shared = parts[0].getParaSet();
    ASSERT_NE(shared, nullptr);
    // The part in slot 0 owns the set and the other fifteen only point to it, so the loop below
    // starts at 1.
    EXPECT_TRUE(parts[0].ownsParaSet());
    EXPECT_EQ(shared->getVersion(), 77);
    EXPECT_EQ(shared->getNumSets(), 2);  // one per instrument set
    for (int32_t v = 1; v < 16; ++v) {
        EXPECT_EQ(parts[v].getOwner(), &synth);
        EXPECT_EQ(parts[v].getParaSet(), shared);
        EXPECT_FALSE(parts[v].ownsParaSet());
    }
    const PartRow_c* r = synth.getPartRow(row);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->typeCode, kFilterCode);
    EXPECT_EQ(r->paraSet, shared);
    EXPECT_EQ(synth.getRowSlotCount(row), 16);
    EXPECT_EQ(synth.getRowInstance(row, 15), &parts[15]);
    EXPECT_EQ(synth.getRowInstance(row, 16), nullptr);
}

TEST_F(RowsTest, ArrayRegistrationBindsEveryElementAndKindsFollowTheRow) {
    GlobalPart globals[3];
    int32_t row = -1;
    // The array fills all three slots in one call, so the row is bound on return; 5 is the version
    // and 3 the count.
    synth.registerParts(&row, globals, 5, 3, kRowKindGlobal);
    ASSERT_GE(row, 0);
    for (const GlobalPart& g : globals) {
        EXPECT_EQ(g.getOwner(), &synth);
        EXPECT_EQ(g.getParaSet(), globals[0].getParaSet());
    }
    EXPECT_EQ(globals[0].getParaSet()->getNumSets(), 1);  // a global row has one set
    EXPECT_EQ(synth.getPartRowKind(globals[0].getParaSet()), kRowKindGlobal);
    EXPECT_EQ(synth.getPartRowKind(synth.filters[0].getParaSet()), kRowKindInstrument);
    // A set that no row holds counts as an instrument part's.
    ParaSet_c loose(kOscCode, 1, 1);
    EXPECT_EQ(synth.getPartRowKind(&loose), kRowKindInstrument);
}

TEST_F(RowsTest, RefusedRegistrationsLeaveTheTableAlone) {
    FilterPart part;
    const int32_t before = synth.getRowCount();
    // No registration hands out -5, so finding it again proves that a refused call leaves the
    // caller's number unwritten.
    int32_t row = -5;
    synth.registerPartArray(&row, nullptr, 8, 1, 0, kRowKindInstrument);
    synth.registerPartArray(&row, &part, 0, 1, 0, kRowKindInstrument);
    synth.registerPartArray(&row, &part, 8, 0, 0, kRowKindInstrument);
    synth.registerPartRow(&row, &part, 0, 0, kRowKindInstrument);
    EXPECT_EQ(row, -5);
    EXPECT_EQ(synth.getRowCount(), before);

    struct Refusal {
        int32_t row, index;
        Part_c* part;
    };
    int32_t open = -1;
    FilterPart a, b;
    synth.registerPartRow(&open, &a, 0, 3, kRowKindInstrument);
    // The row has slots 0 to 2, and 1 and 2 are still empty. In order: one slot too far, a
    // negative slot, no part, the first row number not in use, a negative row.
    const Refusal refusals[] = {
        {open, 3, &b}, {open, -1, &b}, {open, 1, nullptr}, {synth.getRowCount(), 1, &b}, {-1, 1, &b},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(synth.setRowInstance(r.row, r.index, r.part)) << r.row << " " << r.index;
    }
    EXPECT_EQ(a.getOwner(), nullptr);  // the row is still incomplete
}

TEST_F(RowsTest, TableHoldsAtMost1024Rows) {
    std::unique_ptr<FilterPart[]> parts(new FilterPart[Synth::kMaxPartRows]);
    FilterPart part;
    int32_t row = -1;
    // The plug-in's own rows count towards the limit, so the loop runs on the table's count and i
    // only picks the next new part.
    for (int32_t i = 0; synth.getRowCount() < Synth::kMaxPartRows; ++i) {
        const int32_t before = synth.getRowCount();
        synth.registerPartArray(&row, &parts[i], sizeof(FilterPart), 0, 1, kRowKindInstrument);
        ASSERT_EQ(synth.getRowCount(), before + 1);
    }
    EXPECT_EQ(row, Synth::kMaxPartRows - 1);
    row = -7;
    synth.registerPartArray(&row, &part, sizeof(FilterPart), 0, 1, kRowKindInstrument);
    synth.registerPartRow(&row, &part, 0, 1, kRowKindInstrument);
    EXPECT_EQ(row, -7);
    EXPECT_EQ(synth.getRowCount(), Synth::kMaxPartRows);
    // Closing drops the whole table, so even row 0 can no longer be fetched.
    synth.close();
    EXPECT_EQ(synth.getRowCount(), 0);
    EXPECT_EQ(synth.getPartRow(0), nullptr);
}

TEST_F(RowsTest, SlotZeroMatchesWinWhenAPartIsInTwoRows) {
    // Rows up to 4 exist after the fixture's; the part goes to slot 3 of row 5 and to slot 0
    // of row 7.
    FilterPart fillers[6];
    FilterPart shared;
    FilterPart others[3];
    int32_t used = 0;
    // Fills the table up to row 4 so that the next registration gets number 5. At most five
    // fillers go here and one more becomes row 6.
    while (synth.getRowCount() < 5) {
        synth.registerPartRow(nullptr, &fillers[used++], 0, 1, kRowKindInstrument);
    }
    int32_t row5 = -1;
    synth.registerPartRow(&row5, &others[0], 0, 4, kRowKindInstrument);
    synth.setRowInstance(row5, 1, &others[1]);
    synth.setRowInstance(row5, 2, &others[2]);
    synth.setRowInstance(row5, 3, &shared);
    synth.registerPartRow(nullptr, &fillers[used++], 0, 1, kRowKindInstrument);
    int32_t row7 = -1;
    synth.registerPartRow(&row7, &shared, 0, 1, kRowKindInstrument);
    ASSERT_EQ(row5, 5);
    ASSERT_EQ(row7, 7);
    // Row 5 holds this part too and comes first, but only in slot 3; the match in slot 0 of row 7
    // takes precedence. Without a slot 0 match, as for others[2], a later slot decides.
    EXPECT_EQ(synth.findRowOfPart(&shared), 7);
    EXPECT_EQ(synth.findRowOfPart(&others[2]), 5);
    FilterPart stranger;
    EXPECT_EQ(synth.findRowOfPart(&stranger), -1);
    EXPECT_EQ(synth.findRowOfPart(nullptr), -1);
}

TEST(Rows, ChangeReachesOnlyThePartsOfTheRowPlayingThatSet) {
    RecordingHost host;
    Config two;
    two.instruments = 2;
    ParamSynth synth(host, two);
    synth.open();
    ASSERT_TRUE(synth.isOpened());
    // Filters 0 and 2 end up playing set 0, filters 1 and 3 set 1. The logs are emptied afterwards
    // so that only the changes below show up.
    playAll(synth, 0);
    synth.filters[1].play(1);
    synth.filters[3].play(1);
    for (FilterPart& f : synth.filters) {
        f.takeRecalcs();
    }
    synth.osc.takeRecalcs();

    // A part's own change goes through its owner to its row.
    synth.filters[2].setNormalised(0, FilterPart::kCutoff, 0.25f);
    const std::vector<Recalc> expected = {{kRecalcParamChanged, 0, FilterPart::kCutoff}};
    EXPECT_EQ(synth.filters[0].takeRecalcs(), expected);
    EXPECT_TRUE(synth.filters[1].takeRecalcs().empty());
    EXPECT_EQ(synth.filters[2].takeRecalcs(), expected);
    EXPECT_TRUE(synth.filters[3].takeRecalcs().empty());
    EXPECT_TRUE(synth.osc.takeRecalcs().empty());  // another row

    // Filter 0 writes to set 1 while it plays set 0, so the writer itself gets no recalc: the set
    // being played decides, not who made the change.
    synth.filters[0].setNormalised(1, FilterPart::kReso, 0.5f);
    const std::vector<Recalc> set1 = {{kRecalcParamChanged, 1, FilterPart::kReso}};
    EXPECT_TRUE(synth.filters[0].takeRecalcs().empty());
    EXPECT_EQ(synth.filters[1].takeRecalcs(), set1);
    EXPECT_EQ(synth.filters[3].takeRecalcs(), set1);
    // Every part of the row reads the new value: they share one set.
    EXPECT_FLOAT_EQ(synth.filters[3].getNormalised(1, FilterPart::kReso), 0.5f);
}

TEST_F(RowsTest, WalkStopsAtAnEmptySlotAndChecksTheSet) {
    FilterPart a, b;
    int32_t row = -1;
    synth.registerPartRow(&row, &a, 0, 3, kRowKindInstrument);
    synth.setRowInstance(row, 2, &b);  // slot 1 stays empty
    a.play(0);
    b.play(0);
    Part_c* found = nullptr;
    int32_t slot = 0;
    EXPECT_TRUE(synth.nextRowInstanceWithSet(0, &found, row, &slot));
    EXPECT_EQ(found, &a);
    // The part in slot 2 plays set 0 as well, but the walk continues from slot and ends at the
    // empty slot 1 before reaching it.
    EXPECT_FALSE(synth.nextRowInstanceWithSet(0, &found, row, &slot));

    PartRowCursor_c cursor;
    EXPECT_FALSE(synth.nextInstanceLike(cursor, 1, &a, &found));  // set beyond the instruments
    PartRowCursor_c negative;
    EXPECT_FALSE(synth.nextInstanceLike(negative, -1, &a, &found));
}

}  // namespace

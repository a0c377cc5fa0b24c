/*
 * Checks how the patch bay gives parts their pair of output buses. Routes name a row of the part
 * table; those without a condition or a set range are bound as soon as they are connected, while
 * the others are stored and tested when a set is dispatched. A condition compares a switch of the
 * settings part, in the dispatched set, with the route's value. Dispatching a whole set lets the
 * last matching route win, dispatching for one sender the first. A part must already be playing
 * the set, so the tests call startOn before they dispatch.
 */
#include "host/patchbay/AudioPatchBay.h"
#include "host/patchbay/PartRowTable.h"

#include "foundation/parts/Part.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Valid sets are 0 to 3; the tests use set 3 as the last one.
constexpr int32_t kSets = 4;
constexpr int32_t kParamRoute = 1;

// A part with one switch that the routes can ask.
class RoutedPart : public Part_c {
public:
    // The override is called from the constructor, which works because RoutedPart's own version is
    // already in place there. The pointer is filled through the address, so parts given the same
    // address share one parameter set.
    explicit RoutedPart(ParaSet_c** shared) { defineParameters(shared, kSets); }
    int32_t getTypeCode() const override { return makeTypeCode('T', 'P', 'B', '0'); }
    void defineParameters(ParaSet_c** perType, int32_t sets) override
    {
        // Parts that share a parameter set all come through here, so the definitions run only when
        // beginDefinition asks for them.
        if (beginDefinition(perType, sets, 2)) {
            defParam(0)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
            defParam(kParamRoute)->defineSwitch("Route", 0);
            // Has to follow both definitions, as it copies what set 0 holds by then.
            paraSet->copyFirstSetToAll();
        }
    }
    // Marks the set as the one this part is playing, which the dispatch calls compare with their
    // own set.
    void startOn(int32_t set) { startNote(set, Note_c(), false); }
};

class FakeRows : public PartRowTable_i {
public:
    std::vector<std::vector<Part_c*>> rows;
    int32_t getRowSlotCount(int32_t row) const override
    {
        // A row outside the table counts as empty, and the lookup below relies on that.
        return (row >= 0 && row < static_cast<int32_t>(rows.size()))
                   ? static_cast<int32_t>(rows[static_cast<size_t>(row)].size())
                   : 0;
    }
    Part_c* getRowInstance(int32_t row, int32_t slot) const override
    {
        // Also covers bad rows: their slot count is 0, so every slot is refused before the vectors
        // are indexed.
        if (slot < 0 || slot >= getRowSlotCount(row))
            return nullptr;
        return rows[static_cast<size_t>(row)][static_cast<size_t>(slot)];
    }
};

// Bus identities only: the patch bay never looks inside a bus.
InBuffer2_c* bus(int i)
{
    // Static, so the same number gives the same address in every call. The number must stay within
    // 0 to 15.
    static char storage[16];
    return reinterpret_cast<InBuffer2_c*>(&storage[i]);
}

// Row 0 holds both oscillators, row 1 the filter, and row 2 is empty on purpose. The oscillators
// share one parameter set, while the settings part has its own, so changing its switch does not
// touch the routed parts.
class PatchBayTest : public ::testing::Test {
protected:
    PatchBayTest()
        : settings(&sharedSettings), oscA(&sharedOsc), oscB(&sharedOsc), filter(&sharedFilter)
    {
        rows.rows = {{&oscA, &oscB}, {&filter}, {}};
    }
    // Declared before the parts because members are initialised in that order: the part
    // constructors write through these pointers, and a later initialiser would set them back to
    // null.
    ParaSet_c* sharedSettings = nullptr;
    ParaSet_c* sharedOsc = nullptr;
    ParaSet_c* sharedFilter = nullptr;
    RoutedPart settings;
    RoutedPart oscA;
    RoutedPart oscB;
    RoutedPart filter;
    FakeRows rows;
    // Keeps the address of rows, so rows is declared first and outlives it.
    AudioPatchBay_c bay{AudioPatchBay_c::kDefaultCapacity, AudioPatchBay_c::kDefaultCapacity,
                        &rows};
};

TEST_F(PatchBayTest, UnconditionalRouteReachesEveryPartAtOnce)
{
    ASSERT_TRUE(bay.isValid());
    EXPECT_EQ(bay.connectUnranged("Osc", 0, bus(1), bus(2), nullptr, -1, -1), 0);
    // The argument true asks for the first bus of the route and false for the second. No dispatch
    // has been needed to get here.
    for (RoutedPart* p : {&oscA, &oscB}) {
        EXPECT_EQ(p->getOutputBy(true), bus(1));
        EXPECT_EQ(p->getOutputBy(false), bus(2));
        EXPECT_TRUE(p->areOutputsBound());
    }
    EXPECT_EQ(filter.getOutputBy(true), nullptr);
    EXPECT_EQ(bay.getUnconditionalCount(), 1);
    EXPECT_EQ(bay.getConditionalCount(), 0);
}

TEST_F(PatchBayTest, SimilarEntriesAreRefused)
{
    // These two differ only in the switch value and the second bus. The value alone makes them
    // distinct, so both are stored.
    bay.connectUnranged("on 0", 0, bus(1), bus(2), &settings, kParamRoute, 0);
    bay.connectUnranged("on 1", 0, bus(1), bus(3), &settings, kParamRoute, 1);
    EXPECT_EQ(bay.getConditionalCount(), 2);
    // Same row, output and condition: the name and the second output do not count.
    bay.connectUnranged("again 0", 0, bus(1), bus(4), &settings, kParamRoute, 0);
    EXPECT_EQ(bay.getConditionalCount(), 2);
    // Another first output, another row, or a range apart from the unranged entry: new.
    bay.connectUnranged("other bus", 0, bus(5), bus(6), &settings, kParamRoute, 0);
    bay.connectUnranged("other row", 1, bus(1), bus(2), &settings, kParamRoute, 0);
    bay.connect("ranged", 0, 0, 1, bus(1), bus(2), &settings, kParamRoute, 0);
    EXPECT_EQ(bay.getConditionalCount(), 5);
    // Overlapping ranges are alike, ranges apart are not.
    bay.connect("overlap", 0, 1, 3, bus(1), bus(2), &settings, kParamRoute, 0);
    EXPECT_EQ(bay.getConditionalCount(), 5);
    // Sets 2 to 3 miss the stored range 0 to 1. They would meet the refused range 1 to 3, but that
    // one was never stored and so blocks nothing.
    bay.connect("apart", 0, 2, 3, bus(1), bus(2), &settings, kParamRoute, 0);
    EXPECT_EQ(bay.getConditionalCount(), 6);
    // Unconditional duplicates too.
    bay.connectUnranged("u", 1, bus(7), bus(8), nullptr, -1, -1);
    bay.connectUnranged("u again", 1, bus(7), bus(9), nullptr, -1, -1);
    EXPECT_EQ(bay.getUnconditionalCount(), 1);
}

TEST_F(PatchBayTest, NoteStartBindsTheRouteTheSettingSelects)
{
    bay.connectUnranged("to A", 0, bus(1), bus(2), &settings, kParamRoute, 0);
    bay.connectUnranged("to B", 0, bus(3), bus(4), &settings, kParamRoute, 1);
    // Only set 2 selects the second route; the other sets keep the switch at 0.
    settings.setValue(2, kParamRoute, 1);

    oscA.startOn(2);
    bay.dispatchToSender(&oscA, 2);
    EXPECT_EQ(oscA.getOutputBy(true), bus(3));
    EXPECT_EQ(oscA.getOutputBy(false), bus(4));
    // A part of another row is left alone, and so is a part of the row playing another set.
    bay.dispatchToSender(&filter, 2);
    EXPECT_EQ(filter.getOutputBy(true), nullptr);
    oscB.startOn(1);
    // The sender is in the right row but plays set 1, so a dispatch for set 2 must not bind it.
    bay.dispatchToSender(&oscB, 2);
    EXPECT_EQ(oscB.getOutputBy(true), nullptr);
    // In set 1 the switch is off: the first route.
    bay.dispatchToSender(&oscB, 1);
    EXPECT_EQ(oscB.getOutputBy(true), bus(1));
    // A null sender does nothing.
    bay.dispatchToSender(nullptr, 2);
}

TEST_F(PatchBayTest, RangeLimitsTheSets)
{
    // There is no condition part, yet the range 0 to 0 is enough to make the route conditional: it
    // is stored and waits for a dispatch.
    bay.connect("inst 0", 0, 0, 0, bus(1), bus(2), nullptr, -1, -1);
    EXPECT_EQ(bay.getConditionalCount(), 1);
    oscA.startOn(0);
    oscB.startOn(1);
    bay.dispatchToSender(&oscA, 0);
    bay.dispatchToSender(&oscB, 1);
    EXPECT_EQ(oscA.getOutputBy(true), bus(1));
    EXPECT_EQ(oscB.getOutputBy(true), nullptr);
}

TEST_F(PatchBayTest, DispatchAfterProgramLoadLetsLaterEntriesWin)
{
    // Both routes hold in set 3, so the bus that ends up bound shows the order in which the list
    // is used: 5 if the last one wins, 1 if the first does.
    bay.connectUnranged("any", 0, bus(1), bus(2), &settings, kParamRoute, 0);
    bay.connect("inst 3", 0, 3, 3, bus(5), bus(6), &settings, kParamRoute, 0);
    oscA.startOn(3);
    oscB.startOn(3);
    filter.startOn(3);
    bay.dispatch(3);
    EXPECT_EQ(oscA.getOutputBy(true), bus(5));
    EXPECT_EQ(oscB.getOutputBy(true), bus(5));
    EXPECT_EQ(filter.getOutputBy(true), nullptr);
    // For the note-start dispatch the first entry that holds wins.
    bay.dispatchToSender(&oscA, 3);
    EXPECT_EQ(oscA.getOutputBy(true), bus(1));
}

TEST_F(PatchBayTest, HostileEntriesAndFullLists)
{
    // A condition parameter without a part would be read through null at note start.
    bay.connectUnranged("no part", 0, bus(1), bus(2), nullptr, kParamRoute, 1);
    EXPECT_EQ(bay.getConditionalCount(), 0);
    // Rows that do not exist or are empty take routes without effect.
    bay.connectUnranged("empty row", 2, bus(1), bus(2), nullptr, -1, -1);
    bay.connectUnranged("no row", 99, bus(1), bus(2), nullptr, -1, -1);
    bay.connectUnranged("negative", -1, bus(1), bus(2), nullptr, -1, -1);
    bay.dispatch(0);

    // Room for two unconditional routes and one conditional route.
    AudioPatchBay_c small(2, 1, &rows);
    EXPECT_EQ(small.connectUnranged("a", 0, bus(1), bus(2), nullptr, -1, -1), 0);
    EXPECT_EQ(small.connectUnranged("b", 1, bus(1), bus(2), nullptr, -1, -1), 0);
    // Refused only because the list is full; row 2 itself would be accepted. The non-zero result
    // reports the full list.
    EXPECT_EQ(small.connectUnranged("c", 2, bus(1), bus(2), nullptr, -1, -1), 2);
    EXPECT_EQ(small.getUnconditionalCount(), 2);
    EXPECT_EQ(small.connect("d", 0, 0, 0, bus(1), bus(2), nullptr, -1, -1), 0);
    // Set 1 is apart from the stored range 0 to 0, so this is not refused as a duplicate but for
    // lack of room.
    EXPECT_EQ(small.connect("e", 0, 1, 1, bus(1), bus(2), nullptr, -1, -1), 1);
    EXPECT_EQ(small.getConditionalCount(), 1);

    // Without a row table the bay is invalid: connecting stores nothing but still returns 0, so
    // the result alone does not tell that a route was taken. Both dispatch calls must simply
    // return.
    AudioPatchBay_c noRows(10, 10, nullptr);
    EXPECT_FALSE(noRows.isValid());
    EXPECT_EQ(noRows.connectUnranged("a", 0, bus(1), bus(2), nullptr, -1, -1), 0);
    EXPECT_EQ(noRows.getUnconditionalCount(), 0);
    noRows.dispatch(0);
    noRows.dispatchToSender(&oscA, 0);
}

}  // namespace

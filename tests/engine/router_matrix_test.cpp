// The modulation router: list order by depth, per-block and per-step classification, the
// per-step restart from the block snapshot, the list formulas, and hostile matrix rows.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cmath>
#include <vector>

#include "tone_support.h"

namespace {

using tonetest::FakeOwner;
using tonetest::MatrixPart;

// Source and destination ids of the fixture's voice.
enum : int32_t {
    kSrcBlockA = 0,  // per block
    kSrcLfo = 1,     // per step, bipolar
    kSrcBlockB = 2,  // per block
    kSrcEnv = 3,     // per step
    // Highest source id the registry takes, since 48 is already refused in the id cases below.
    // SetUp leaves it unregistered, so a slot on it reads a constant 1 and counts as per step.
    kSrcUnregistered = 47,
};
enum : int32_t {
    kDestAmp = 0,     // scales
    kDestPitch = 1,   // adds
    kDestCutoff = 2,  // adds
    kDestAmount0 = 10,  // amounts of slots 0, 1, 2 (add)
    kDestUnregisteredLow = 23,  // still at the private dummy
    kDestUnregisteredHigh = 24, // never registered: null
};
// Slots that startAndBuild routes and beginBlock reloads; the two must agree, or a routed slot
// would keep a stale amount.
constexpr int32_t kSlotCount = 7;
// Only slots 0 to 2 have a destination for their own depth, so slots 3 to 6 cannot be modulated by
// another slot.
constexpr int32_t kAmountDests = 3;

// One matrix slot: source, amount and destination.
struct Slot {
    int32_t source;
    float amount;
    int32_t destination;
};

// Fixture for most router tests. A test writes matrix rows, calls startAndBuild, then beginBlock
// once per block and applyStepModulation once per step. The voice holds pointers to the source
// members and to live, so a test drives a source by assigning to the member and reads the result
// straight from live.
class RouterTest : public ::testing::Test {
protected:
    // With bipolar left false, a bipolar source on a scaling destination goes to the plain
    // multiply list; the bipolar scale formula is tested separately with its own voice.
    explicit RouterTest(bool bipolar = false) : voice(bipolar) {}

    void SetUp() override
    {
        // The two flags are per block and bipolar, in that order.
        voice.registerSource(kSrcBlockA, &blockA, true, false);
        voice.registerSource(kSrcLfo, &lfo, false, true);
        voice.registerSource(kSrcBlockB, &blockB, true, false);
        voice.registerSource(kSrcEnv, &env, false, false);
        // The two flags here are adds and fast. False for the first makes the amp a scaling
        // destination.
        voice.registerDestination(kDestAmp, &live[0], false, false);
        voice.registerDestination(kDestPitch, &live[1], true, false);
        voice.registerDestination(kDestCutoff, &live[2], true, false);
        // A slot's amount is itself registered as a destination, which is how one slot can
        // modulate the depth of another.
        for (int32_t m = 0; m < kAmountDests; ++m)
            voice.registerDestination(kDestAmount0 + m, voice.getSlotAmountPtr(m), true, false);
        // Both sizes are in bytes: 12 for the three floats of live and 12 for the first three slot
        // amounts. The voice needs them to put these values back at each step, so saved must be as
        // large as live.
        voice.attach(&owner, &matrix, 0, saved, live, static_cast<int32_t>(sizeof live), kAmountDests * 4);
        voice.setSampleRate(44100.0f);
    }

    // Fills the first slots of set 0 in order.
    void setSlots(const std::vector<Slot>& slots)
    {
        // Slots beyond the given list keep the matrix default of -1 and stay off.
        for (size_t j = 0; j < slots.size(); ++j)
            matrix.setSlot(0, static_cast<int32_t>(j), slots[j].source, slots[j].amount,
                           slots[j].destination);
    }

    // Call this after the matrix rows are written: the lists are built from the rows as they stand
    // now, and later edits do not show until the next call.
    void startAndBuild(int32_t set = 0)
    {
        voice.startVoice(set, NoteC_c(60, 100, 0), false, false);
        voice.buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, MatrixPart::kDest,
                              kDestAmount0, kSlotCount, kAmountDests);
    }

    // What the owning voice does at the start of every block: amounts from the rows, base
    // control values, then the per-block modulation.
    void beginBlock(float amp, float pitch, float cutoff)
    {
        // Modulation of a depth adds into the amount itself, so it has to be reloaded from the row
        // or it would pile up from block to block. The rows are read from set 0, whichever set the
        // voice was started with.
        for (int32_t j = 0; j < kSlotCount; ++j)
            *voice.getSlotAmountPtr(j) = matrix.getFloat(0, MatrixPart::kAmount + j);
        live[0] = amp;
        live[1] = pitch;
        live[2] = cutoff;
        // Has to come last, because it modulates the base values just written, and its results are
        // what each step then starts from.
        voice.applyBlockModulation();
    }

    // Which list holds the entry of matrix slot j (found by its amount pointer).
    struct Where {
        int timing = -1;
        int kind = -1;
        int index = -1;
        int count = 0;  // entries of slot j in all lists
    };
    // A slot's amount pointer is unique to it, so it identifies the entry in whichever list it
    // landed. If a slot were listed twice, the position would be that of the last match and count
    // would be 2, which the timing tests check for.
    Where find(int32_t slot)
    {
        Where w;
        const float* amount = voice.getSlotAmountPtr(slot);
        for (int t = 0; t < Tone_c::kTimings; ++t)
            for (int k = 0; k < Tone_c::kKinds; ++k) {
                const Tone_c::ModList_c& l =
                    voice.getList(static_cast<Tone_c::Timing>(t), static_cast<Tone_c::Kind>(k));
                // Walks to the null source that ends the list instead of using count. An
                // unregistered source does not stop the walk, as it points at a constant and is
                // not null.
                for (int i = 0; l.source[i] != nullptr; ++i)
                    if (l.amount[i] == amount) {
                        w.timing = t;
                        w.kind = k;
                        w.index = i;
                        ++w.count;
                    }
            }
        return w;
    }
    // Sums the counts over all timings, the fast one included, so a zero here means nothing at all
    // was routed.
    int totalEntries()
    {
        int n = 0;
        for (int t = 0; t < Tone_c::kTimings; ++t)
            for (int k = 0; k < Tone_c::kKinds; ++k)
                n += voice.getList(static_cast<Tone_c::Timing>(t), static_cast<Tone_c::Kind>(k)).count;
        return n;
    }

    Tone_c voice;
    FakeOwner owner;
    MatrixPart matrix;
    // Targets of the voice in the order amp, pitch, cutoff. The amp starts at 1 because it is
    // scaled; the other two are added to.
    float live[3] = {1.0f, 0.0f, 0.0f};
    // Storage for the voice's block snapshot of live; the tests do not read it.
    float saved[3] = {};
    float blockA = 0.0f;
    float lfo = 0.0f;
    float blockB = 0.0f;
    float env = 0.0f;
};

// --- depth ordering ---------------------------------------------------------------------

struct OrderCase {
    const char* name;
    std::vector<Slot> slots;
    std::vector<int32_t> perStepAddOrder;  // slots in the order the per-step add list holds them
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }


// Adds the parameter interface to the existing fixture. TestWithParam would not do, as it brings
// in a second Test base.
class RouterOrder : public RouterTest, public ::testing::WithParamInterface<OrderCase> {};

// Only the per-step add list is examined, so each case uses adding destinations and slots that end
// up per step.
TEST_P(RouterOrder, ModulatorOfAnAmountRunsBeforeTheSlotItModulates)
{
    const OrderCase& c = GetParam();
    setSlots(c.slots);
    startAndBuild();
    const Tone_c::ModList_c& l = voice.getList(Tone_c::kPerStep, Tone_c::kAdd);
    // An assertion and not an expectation, because the loop below indexes the list by the expected
    // size.
    ASSERT_EQ(l.count, static_cast<int32_t>(c.perStepAddOrder.size()));
    for (size_t i = 0; i < c.perStepAddOrder.size(); ++i)
        EXPECT_EQ(l.amount[i], voice.getSlotAmountPtr(c.perStepAddOrder[i])) << "entry " << i;
    // The entry after the last one must have a null source, which is the end mark that find relies
    // on.
    EXPECT_EQ(l.source[l.count], nullptr);
}

// In chainDown, slot 2 writes slot 1's amount and slot 1 writes slot 0's amount. Running them as
// 2, 1, 0 lets a single step carry the envelope through the whole chain; in slot order, slot 0
// would use its depth before it had been modulated.
INSTANTIATE_TEST_SUITE_P(
    Matrices, RouterOrder,
    ::testing::Values(
        // An LFO on slot 0's depth makes slot 0 per step, applied after slot 1.
        OrderCase{"lfoOnDepth",
                  {{kSrcBlockB, 0.5f, kDestPitch}, {kSrcLfo, 0.25f, kDestAmount0}},
                  {1, 0}},
        // A chain 2 -> depth 1 -> depth 0 -> pitch runs from the top of the chain down.
        OrderCase{"chainDown",
                  {{kSrcEnv, 0.5f, kDestPitch}, {kSrcEnv, 0.5f, kDestAmount0}, {kSrcEnv, 0.5f, kDestAmount0 + 1}},
                  {2, 1, 0}},
        // The same chain with the slots the other way round.
        OrderCase{"chainUp",
                  {{kSrcEnv, 0.5f, kDestAmount0 + 1}, {kSrcEnv, 0.5f, kDestAmount0 + 2}, {kSrcEnv, 0.5f, kDestPitch}},
                  {0, 1, 2}},
        // Independent slots keep slot order.
        OrderCase{"independent",
                  {{kSrcEnv, 0.1f, kDestPitch}, {kSrcLfo, 0.2f, kDestCutoff}, {kSrcEnv, 0.3f, kDestCutoff}},
                  {0, 1, 2}},
        // A slot on its own depth settles at the top level and is applied once.
        OrderCase{"selfDepth",
                  {{kSrcEnv, 0.5f, kDestAmount0}, {kSrcEnv, 0.5f, kDestPitch}},
                  {0, 1}}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

// Slot 0 has a per-block source but a depth moved by the LFO, so it must be applied again in each
// step, after slot 1.
TEST_F(RouterTest, DepthModulationTakesEffectWithinTheSameStep)
{
    matrix.setSlot(0, 0, kSrcBlockB, 0.5f, kDestPitch);
    matrix.setSlot(0, 1, kSrcLfo, 0.25f, kDestAmount0);
    startAndBuild();
    blockB = 1.0f;
    beginBlock(1.0f, 0.0f, 0.0f);
    // With a base depth of 0.5 these give depths of 0.6, 0.4 and 0.75. Each starts from 0.5 again
    // and not from the previous depth.
    const float lfoSteps[] = {0.4f, -0.4f, 1.0f};
    for (float x : lfoSteps) {
        lfo = x;
        voice.applyStepModulation();
        const float depth = 0.5f + x * 0.25f;
        EXPECT_FLOAT_EQ(*voice.getSlotAmountPtr(0), depth);
        // The source is 1, so the pitch equals the depth. If slot 0 ran before slot 1, the first
        // step would give 0.5 instead of 0.6.
        EXPECT_FLOAT_EQ(live[1], 1.0f * depth);
    }
}

// --- per block or per step -----------------------------------------------------------------

struct TimingCase {
    const char* name;
    std::vector<Slot> slots;
    std::vector<int> timings;  // expected timing per slot (Tone_c::Timing), -1 = no entry
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }


class RouterTiming : public RouterTest, public ::testing::WithParamInterface<TimingCase> {};

// Looks each slot up in the lists and checks both its timing and that it is listed exactly once,
// or not at all when it is off.
TEST_P(RouterTiming, SlotIsPerBlockOnlyWhenNothingMovesIt)
{
    const TimingCase& c = GetParam();
    setSlots(c.slots);
    startAndBuild();
    for (size_t j = 0; j < c.timings.size(); ++j) {
        const Where w = find(static_cast<int32_t>(j));
        EXPECT_EQ(w.timing, c.timings[j]) << "slot " << j;
        EXPECT_EQ(w.count, c.timings[j] < 0 ? 0 : 1) << "slot " << j;
    }
}

// Plain int copies of the enumerators, to match the timings vector and keep the table below short.
constexpr int B = Tone_c::kPerBlock;
constexpr int S = Tone_c::kPerStep;

// In perStepDepthTwoLevelsUp the LFO moves slot 1's depth, which makes slot 1 per step; slot 1
// moves slot 0's depth, so slot 0 becomes per step as well, although both have per-block sources.
INSTANTIATE_TEST_SUITE_P(
    Matrices, RouterTiming,
    ::testing::Values(
        TimingCase{"perBlockSource", {{kSrcBlockA, 0.5f, kDestPitch}}, {B}},
        TimingCase{"perStepSource", {{kSrcEnv, 0.5f, kDestPitch}}, {S}},
        TimingCase{"unregisteredSourceIsPerStep", {{kSrcUnregistered, 0.5f, kDestPitch}}, {S}},
        TimingCase{"perStepDepth", {{kSrcBlockA, 0.5f, kDestPitch}, {kSrcLfo, 0.1f, kDestAmount0}}, {S, S}},
        TimingCase{"perBlockDepth", {{kSrcBlockA, 0.5f, kDestPitch}, {kSrcBlockB, 0.1f, kDestAmount0}}, {B, B}},
        // A per-step slot on the depth keeps slot 0 per step even when a later per-block
        // slot modulates the same depth.
        TimingCase{"perStepThenPerBlockDepth",
                   {{kSrcBlockA, 0.5f, kDestPitch}, {kSrcLfo, 0.1f, kDestAmount0}, {kSrcBlockB, 0.1f, kDestAmount0}},
                   {S, S, B}},
        TimingCase{"perStepDepthTwoLevelsUp",
                   {{kSrcBlockA, 0.5f, kDestPitch}, {kSrcBlockB, 0.1f, kDestAmount0}, {kSrcLfo, 0.1f, kDestAmount0 + 1}},
                   {S, S, S}},
        // A slot that is off does not count as a modulator.
        TimingCase{"offSlotOnDepth", {{kSrcBlockA, 0.5f, kDestPitch}, {-1, 0.1f, kDestAmount0}}, {B, -1}},
        TimingCase{"selfDepthPerBlock", {{kSrcBlockA, 0.5f, kDestAmount0}}, {B}},
        // Slots past the amount destinations cannot be modulated and keep their source's timing.
        TimingCase{"slotWithoutDepthDestination",
                   {{-1, 0.0f, -1}, {-1, 0.0f, -1}, {-1, 0.0f, -1}, {kSrcBlockA, 0.5f, kDestPitch}},
                   {-1, -1, -1, B}}),
    [](const ::testing::TestParamInfo<TimingCase>& i) { return std::string(i.param.name); });

// --- per-step restart --------------------------------------------------------------------

TEST_F(RouterTest, EveryStepStartsAgainFromTheBlockValues)
{
    matrix.setSlot(0, 0, kSrcBlockA, 0.5f, kDestPitch);   // per block, adds
    matrix.setSlot(0, 1, kSrcEnv, 0.25f, kDestPitch);     // per step, adds
    matrix.setSlot(0, 2, kSrcLfo, 0.5f, kDestAmp);        // per step, scales
    matrix.setSlot(0, 3, kSrcBlockB, 0.5f, kDestAmp);     // per block, scales
    startAndBuild();

    // Two blocks with different values show that the snapshot is taken anew: the block pitch is
    // 0.1 + 0.2 * 0.5 = 0.2 first, then 0.1 - 0.6 * 0.5 = -0.2.
    const float blockValues[] = {0.2f, -0.6f};
    for (float a : blockValues) {
        blockA = a;
        blockB = 1.0f;
        beginBlock(1.0f, 0.1f, 0.0f);
        const float blockPitch = 0.1f + a * 0.5f;
        // The multiply formula, target * (source * amount + 1), gives 1.5 here.
        const float blockAmp = 1.0f * (1.0f * 0.5f + 1.0f);
        EXPECT_FLOAT_EQ(live[1], blockPitch);
        EXPECT_FLOAT_EQ(live[0], blockAmp);
        // Step 1 of the first block has env 0.1 and lfo -0.5, so pitch is 0.2 + 0.025 = 0.225 and
        // amp is 1.5 * 0.75 = 1.125. Anything carried over from an earlier step would show as
        // drift.
        for (int step = 0; step < 32; ++step) {
            env = 0.1f * static_cast<float>(step);
            // The factors alternate between 1.25 and 0.75. Their product is 0.9375, so accumulated
            // scaling would not cancel out over a pair of steps.
            lfo = step % 2 == 0 ? 0.5f : -0.5f;
            voice.applyStepModulation();
            EXPECT_FLOAT_EQ(live[1], blockPitch + env * 0.25f) << "step " << step;
            EXPECT_FLOAT_EQ(live[0], blockAmp * (lfo * 0.5f + 1.0f)) << "step " << step;
        }
    }
}

// The block part of the depth, 0.5 + 0.2 * 1 = 0.7, must survive the restart, while the step part
// of 0.1 must be added only once. Without the restore the depth would read 0.9 at the second step.
TEST_F(RouterTest, DepthsAreRestoredEveryStep)
{
    matrix.setSlot(0, 0, kSrcEnv, 0.5f, kDestCutoff);
    matrix.setSlot(0, 1, kSrcBlockA, 1.0f, kDestAmount0);  // per block on slot 0's depth
    matrix.setSlot(0, 2, kSrcLfo, 0.1f, kDestAmount0);     // per step on slot 0's depth
    startAndBuild();
    blockA = 0.2f;
    beginBlock(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(*voice.getSlotAmountPtr(0), 0.7f);
    env = 1.0f;
    for (int step = 0; step < 8; ++step) {
        lfo = 1.0f;
        voice.applyStepModulation();
        EXPECT_FLOAT_EQ(*voice.getSlotAmountPtr(0), 0.8f) << "step " << step;
        EXPECT_FLOAT_EQ(live[2], 0.8f) << "step " << step;
    }
}

// --- formulas ----------------------------------------------------------------------------

struct FormulaCase {
    const char* name;
    int32_t source;
    float sourceValue;
    float amount;
    int32_t destination;
    float expected;  // from a target value of 2
};
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.name; }


// Builds its own voice instead of using RouterTest, because the bipolar scale list needs a voice
// constructed with true.
class RouterFormula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(RouterFormula, ListAppliesItsFormula)
{
    const FormulaCase& c = GetParam();
    Tone_c voice(true);
    FakeOwner owner;
    MatrixPart matrix;
    float source = c.sourceValue;
    float scaled = 2.0f;
    float added = 2.0f;
    // Both ids point at the same float and differ only in the bipolar flag, so a case picks the
    // polarity by its source id.
    voice.registerSource(0, &source, true, false);  // unipolar
    voice.registerSource(1, &source, true, true);   // bipolar
    voice.registerDestination(0, &scaled, false, false);
    voice.registerDestination(1, &added, true, false);
    // No snapshot memory is given, which is enough here because only block modulation is applied.
    voice.attach(&owner, &matrix, 0, nullptr, nullptr, 0, 0);
    matrix.setSlot(0, 0, c.source, c.amount, c.destination);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    // Base 10, seven slots and three amounts, as in the fixture. The amount is then stored by
    // hand, the job beginBlock does there.
    voice.buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, MatrixPart::kDest, 10, 7, 3);
    *voice.getSlotAmountPtr(0) = c.amount;
    voice.applyBlockModulation();
    EXPECT_FLOAT_EQ(c.destination == 0 ? scaled : added, c.expected);
}

// The multiply case gives 2 * (1 + 0.5 * 0.5) = 2.5. Bipolar scaling with amount 0.5 leaves the
// target at 2 when the source is 1 and takes it to 0 when the source is -1. With amount -0.5 and
// source 0.5 the result is 2 * 0.75 = 1.5.
INSTANTIATE_TEST_SUITE_P(
    Lists, RouterFormula,
    ::testing::Values(
        FormulaCase{"add", 0, 0.5f, 0.5f, 1, 2.0f + 0.25f},
        FormulaCase{"addBipolarSource", 1, -0.5f, 0.5f, 1, 2.0f - 0.25f},
        FormulaCase{"multiply", 0, 0.5f, 0.5f, 0, 2.0f * 1.25f},
        FormulaCase{"multiplyNegative", 0, 1.0f, -1.0f, 0, 0.0f},
        FormulaCase{"bipolarScalePositiveAmount", 1, -1.0f, 0.5f, 0, 2.0f * (1.0f - 2.0f * 0.5f)},
        FormulaCase{"bipolarScaleFullSource", 1, 1.0f, 0.5f, 0, 2.0f},
        FormulaCase{"bipolarScaleNegativeAmount", 1, 0.5f, -0.5f, 0, 2.0f * (1.0f - 0.25f)}),
    [](const ::testing::TestParamInfo<FormulaCase>& i) { return std::string(i.param.name); });

// Source -1 with amount 0.5 gives 2 * (1 - 0.5) = 1 through the multiply list. The same input
// gives 0 in the bipolar scale case above, so the two formulas cannot be confused.
TEST(RouterLists, WithoutBipolarScaleListsBipolarSourcesMultiply)
{
    Tone_c voice(false);
    FakeOwner owner;
    MatrixPart matrix;
    float source = -1.0f;
    float target = 2.0f;
    voice.registerSource(1, &source, true, true);
    voice.registerDestination(0, &target, false, false);
    voice.attach(&owner, &matrix, 0, nullptr, nullptr, 0, 0);
    matrix.setSlot(0, 0, 1, 0.5f, 0);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    voice.buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, MatrixPart::kDest, 10, 7, 3);
    EXPECT_EQ(voice.getList(Tone_c::kPerBlock, Tone_c::kBipolarScale).count, 0);
    EXPECT_EQ(voice.getList(Tone_c::kPerBlock, Tone_c::kMultiply).count, 1);
    *voice.getSlotAmountPtr(0) = 0.5f;
    voice.applyBlockModulation();
    EXPECT_FLOAT_EQ(target, 2.0f * 0.5f);
}

// --- hostile matrix rows and registrations ----------------------------------------------

struct IdCase {
    const char* name;
    int32_t source;
    int32_t destination;
    bool entry;       // an entry is built
    float pitch;      // pitch after one block from 0 (amount 0.5, source value 0.5)
};
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }


class RouterIds : public RouterTest, public ::testing::WithParamInterface<IdCase> {};

// Rows that must not be routed are checked twice: no list has an entry, and running a block and a
// step leaves the targets at their base values.
TEST_P(RouterIds, OnlyRegisteredIdsInRangeAreRouted)
{
    const IdCase& c = GetParam();
    blockA = 0.5f;
    matrix.setSlot(0, 0, c.source, 0.5f, c.destination);
    startAndBuild();
    EXPECT_EQ(totalEntries(), c.entry ? 1 : 0);
    beginBlock(1.0f, 0.0f, 0.0f);
    // The step is needed for the unregistered source, which is per step and has not reached the
    // pitch after the block alone.
    voice.applyStepModulation();
    EXPECT_FLOAT_EQ(live[0], 1.0f);
    EXPECT_FLOAT_EQ(live[1], c.pitch);
    EXPECT_FLOAT_EQ(live[2], 0.0f);
}

// A registered source gives 0.5 * 0.5 = 0.25 and the constant 1 gives 0.5. The ids sit on the
// edges: source 47 is routed and 48 is not, destination 23 still gets an entry while 24 does not,
// and 63 and 64 lie on either side of the registry's end.
INSTANTIATE_TEST_SUITE_P(
    Rows, RouterIds,
    ::testing::Values(
        IdCase{"registered", kSrcBlockA, kDestPitch, true, 0.25f},
        IdCase{"unregisteredSourceReadsOne", kSrcUnregistered, kDestPitch, true, 0.5f},
        IdCase{"sourcePastRegistry", 48, kDestPitch, false, 0.0f},
        IdCase{"sourceHighestSixBitId", 63, kDestPitch, false, 0.0f},
        IdCase{"sourceFarOut", 200, kDestPitch, false, 0.0f},
        IdCase{"sourceOff", -1, kDestPitch, false, 0.0f},
        IdCase{"destinationOff", kSrcBlockA, -1, false, 0.0f},
        IdCase{"unregisteredLowDestinationWritesDummy", kSrcBlockA, kDestUnregisteredLow, true, 0.0f},
        IdCase{"unregisteredHighDestination", kSrcBlockA, kDestUnregisteredHigh, false, 0.0f},
        IdCase{"lastDestinationUnregistered", kSrcBlockA, 63, false, 0.0f},
        IdCase{"destinationPastRegistry", kSrcBlockA, 64, false, 0.0f},
        IdCase{"destinationFarOut", kSrcBlockA, 200, false, 0.0f}),
    [](const ::testing::TestParamInfo<IdCase>& i) { return std::string(i.param.name); });

TEST_F(RouterTest, RegistrationsOutsideTheRegistriesChangeNothing)
{
    float stray = 0.75f;
    float strayTarget = 0.0f;
    // Source ids run from 0 to 47, so all of these fall outside.
    for (int32_t id : {-1, 48, 50, 63, 64, 1000})
        voice.registerSource(id, &stray, false, true);
    // Destination ids run from 0 to 63, a wider range than the sources have.
    for (int32_t id : {-1, 64, 1000})
        voice.registerDestination(id, &strayTarget, true, true);
    // Id 5 is in range, but a null pointer makes the call a no-op: the per-block flag passed here
    // must not stick, as the timing check below shows.
    voice.registerSource(5, nullptr, true, true);
    // Would turn the pitch into a fast, scaling destination if the flags were taken despite the
    // null pointer.
    voice.registerDestination(kDestPitch, nullptr, false, true);

    // The registered ids keep their pointers and flags.
    matrix.setSlot(0, 0, kSrcBlockA, 0.5f, kDestPitch);
    matrix.setSlot(0, 1, 5, 0.5f, kDestCutoff);
    startAndBuild();
    EXPECT_EQ(find(0).timing, Tone_c::kPerBlock);
    EXPECT_EQ(find(0).kind, Tone_c::kAdd);
    EXPECT_EQ(find(1).timing, Tone_c::kPerStep);  // source 5 still reads the constant
    blockA = 0.5f;
    beginBlock(1.0f, 0.0f, 0.0f);
    voice.applyStepModulation();
    EXPECT_FLOAT_EQ(live[1], 0.25f);
    // The constant 1 times the amount 0.5.
    EXPECT_FLOAT_EQ(live[2], 0.5f);
    EXPECT_FLOAT_EQ(strayTarget, 0.0f);
    EXPECT_EQ(voice.getDestinationPtr(0, kDestPitch), &live[1]);
    EXPECT_EQ(voice.getDestinationPtr(0, 64), nullptr);
    EXPECT_EQ(voice.getDestinationPtr(0, -1), nullptr);
    EXPECT_EQ(voice.getSlotAmountPtr(-1), nullptr);
    // There are 24 slot amounts, 0 to 23, more than the seven slots the fixture routes.
    EXPECT_EQ(voice.getSlotAmountPtr(24), nullptr);
    EXPECT_NE(voice.getSlotAmountPtr(23), nullptr);
}

TEST_F(RouterTest, OversizedCountsAreBounded)
{
    // Fills all 24 slots of the row, so a correct limit and a count that is too low can be told
    // apart.
    for (int32_t j = 0; j < 24; ++j)
        matrix.setSlot(0, j, kSrcEnv, 0.01f, kDestPitch);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    voice.buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, MatrixPart::kDest, kDestAmount0,
                          100, 100);
    EXPECT_EQ(voice.getList(Tone_c::kPerStep, Tone_c::kAdd).count, 24);
    // Adding a slot number to a base of INT_MAX would overflow an int. The slots must still all be
    // listed, just without depth modulation.
    voice.buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, MatrixPart::kDest, INT_MAX, 24,
                          INT_MAX);
    EXPECT_EQ(voice.getList(Tone_c::kPerStep, Tone_c::kAdd).count, 24);
    // Bases that reach past the row read nothing.
    voice.buildModRouting(MatrixPart::kParams, MatrixPart::kAmount, MatrixPart::kDest,
                          kDestAmount0, 24, 3);
    // kParams is the first index past the row. The zero also shows that the 24 entries of the
    // previous build were dropped.
    EXPECT_EQ(totalEntries(), 0);
    voice.buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, INT_MAX, kDestAmount0, 24, 3);
    EXPECT_EQ(totalEntries(), 0);
    // A negative base must void the whole build, not just the rows below zero. Slots 9 to 23 would
    // land on rows 4 to 18, which hold valid sources, and would otherwise give 15 entries.
    voice.buildModRouting(-5, MatrixPart::kAmount, MatrixPart::kDest, kDestAmount0, 24, 3);
    EXPECT_EQ(totalEntries(), 0);
}

// The fast flag of the destination outranks the source's timing: the source is per block, yet the
// entry goes to the fast list, which neither the block nor the step call applies.
TEST_F(RouterTest, FastDestinationsAreListedButNotApplied)
{
    float fast = 0.0f;
    voice.registerDestination(5, &fast, true, true);
    matrix.setSlot(0, 0, kSrcBlockA, 1.0f, 5);
    startAndBuild();
    EXPECT_EQ(find(0).timing, Tone_c::kFast);
    blockA = 1.0f;
    beginBlock(1.0f, 0.0f, 0.0f);
    voice.applyStepModulation();
    EXPECT_FLOAT_EQ(fast, 0.0f);
}

TEST_F(RouterTest, SetWithoutRowBuildsNothingAndOldListsDoNotSurvive)
{
    matrix.setSlot(0, 0, kSrcBlockA, 0.5f, kDestPitch);
    startAndBuild(0);
    EXPECT_EQ(totalEntries(), 1);
    // Runs straight after a build with one entry, so the zero below proves that the old lists were
    // emptied and not merely left unfilled.
    startAndBuild(MatrixPart::kSets + 3);  // no such row
    EXPECT_EQ(voice.getGlobalRow(), nullptr);
    EXPECT_EQ(totalEntries(), 0);
    EXPECT_FALSE(voice.isPerBlockSlot(0, MatrixPart::kSrc, MatrixPart::kDest, kSlotCount,
                                      kDestAmount0, 0, kAmountDests));
    // A matrix edited between notes takes effect at the next note.
    startAndBuild(0);
    EXPECT_EQ(totalEntries(), 1);
    // Clearing the rows does not touch the lists already built; the rebuild that follows is what
    // removes the entry.
    matrix.clearMatrix(0);
    startAndBuild(0);
    EXPECT_EQ(totalEntries(), 0);
    blockA = 1.0f;
    // With the source at 1 a leftover entry would move the pitch to 0.5.
    beginBlock(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(live[1], 0.0f);
}

} // namespace

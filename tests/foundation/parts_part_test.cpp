// Parts and part groups: broadcasts to children, note start, key and velocity factors, tuning
// lookups, owner calls, linked parameters, enabling and disabling.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/parts/Part.h"
#include "foundation/parts/PartTypeCodes.h"
#include "foundation/runtime/Clock.h"

namespace {

// Drives parts and part groups through a recording subclass that logs the calls reaching it, so a
// test can compare their exact order. The fixture gives two such parts one shared parameter set, a
// fake owner that stores broadcasts and routing requests, and a fake tuning table. Tests change
// state through one part and look for the effect in the set, the other part, the log or the owner.
// Parameters have to be defined before values are read or set, which the fixture does before each
// of its tests. The tests after the fixture cover the bounded wait on disabling and small helpers
// for samples, division, type codes and notes.
constexpr int32_t kTestCode = makeTypeCode('T', 'P', 'R', '0');
// The enumerators double as positions in a parameter row, and kParams, being last, is the row
// length of 5. A new parameter goes before it.
enum { kVersion, kCutoff, kOn, kA, kB, kParams };

// A part type with a few parameters that records what reaches it.
class RecordingPart : public Part_c {
public:
    int32_t getTypeCode() const override { return kTestCode; }

    void defineParameters(ParaSet_c** perType, int32_t sets) override
    {
        // A false answer ends the method, so the definitions below are written only after
        // beginDefinition has agreed.
        if (!beginDefinition(perType, sets, kParams))
            return;
        defParam(kVersion)->defineNumeric("Version", "", 0, 100, 9900, 2, 100);
        // Later tests lean on these numbers: over the range 0 to 1000 a normalised 0.5 gives 500,
        // and the last argument, 500, is the value a reset returns to.
        defParam(kCutoff)->defineNumeric("Cutoff", "Hz", 0, 0, 1000, 0, 500);
        defParam(kOn)->defineSwitch("On", 1);
        defParam(kA)->defineNumeric("A", "", 0, 0, 100, 0, 1);
        defParam(kB)->defineNumeric("B", "", 0, 0, 100, 0, 2);
        // The definitions above are made once; this spreads them over the remaining sets, so set
        // 439 starts with the same values as set 0.
        paraSet->copyFirstSetToAll();
    }

    void setSampleRate(float rate) override { log.push_back("rate"); Part_c::setSampleRate(rate); }
    // Logged before forwarding, so whatever the base call triggers comes later in the log: on a
    // ready part "suspend" is followed by "clear".
    void suspend() override { log.push_back("suspend"); Part_c::suspend(); }
    void reset() override { log.push_back("reset"); Part_c::reset(); }
    void noteOn(int32_t set, Note_c n, bool k, bool l) override
    {
        log.push_back("on " + std::to_string(n.key));
        Part_c::noteOn(set, n, k, l);
    }
    void noteOff(int32_t set, Note_c n) override { log.push_back("off"); Part_c::noteOff(set, n); }
    void quickRelease() override { log.push_back("quick"); Part_c::quickRelease(); }
    void parameterChanged(int32_t set, int32_t param) override
    {
        log.push_back("changed " + std::to_string(set) + " " + std::to_string(param));
        Part_c::parameterChanged(set, param);
    }
    // Kept in a list of its own and not in the log, so comparisons of the log are not disturbed by
    // recalculations. The call is not forwarded to the base class.
    void recalc(int32_t reason, int32_t set, int32_t param) override
    {
        recalcs.push_back({reason, set, param});
    }
    void clearState() override { log.push_back("clear"); }
    // Gives tests access to the flag that decides whether a note start asks the owner for outputs.
    void setRouted(bool on) { routed = on; }

    struct Recalc {
        int32_t reason, set, param;
    };
    std::vector<std::string> log;
    std::vector<Recalc> recalcs;
};

class FakeOwner : public PartOwner_i {
public:
    // Stores the arguments in the same triple that recalc uses and remembers the sender
    // separately, so a test can check which of the two parts spoke.
    void broadcastParamChange(int32_t reason, int32_t set, Part_c* part, int32_t param) override
    {
        broadcasts.push_back({reason, set, param});
        lastPart = part;
    }
    // Answers within the call by binding the fake bus for the requested set, so the part already
    // has its output when its noteOn returns.
    void dispatchRoutesFrom(Part_c* part, int32_t set) override
    {
        routes.push_back(set);
        part->setOutputsForSet(set, bus, nullptr);
    }
    std::vector<RecordingPart::Recalc> broadcasts;
    std::vector<int32_t> routes;
    Part_c* lastPart = nullptr;
    InBuffer2_c* bus = reinterpret_cast<InBuffer2_c*>(&routes); // never dereferenced
};

// 129 entries of twelve-tone equal temperament.
class FakeTable : public FreqTable_i {
public:
    // Entry 0 is about 8.176 Hz and each step multiplies by the twelfth root of 2, so entry 69 is
    // 8.176 * 2^(69/12) = 440 Hz.
    FakeTable()
    {
        for (int i = 0; i < kEntries; ++i)
            f[i] = static_cast<float>(8.175798915643707 * std::pow(2.0, i / 12.0));
    }
    // Clearing bound turns the table into one that has no data to give, while the part stays
    // attached to it.
    const float* getFrequencyTable() const override { return bound ? f : nullptr; }
    int32_t getNotesPerOctave() const override { return 12; }
    float getStepSize() const override { return 1.0f; }
    float f[kEntries];
    bool bound = true;
};

TEST(PartGroup, PassesCallsToChildren)
{
    PartGroup_c group;
    RecordingPart a, b, c;
    group.addChild(0, &a);
    group.addChild(2, &b);
    // An index past the last slot is clamped: 80 lands in slot 63. The child count is then 64,
    // since empty slots below the highest one count too.
    group.addChild(80, &c);
    EXPECT_EQ(group.getChild(63), &c);
    EXPECT_EQ(group.getChildCount(), 64);
    EXPECT_EQ(group.getChild(1), nullptr);
    // A disabled child still gets sample rate, suspend, reset and refresh calls, so its state
    // stays current; note calls and quickRelease pass it by.
    b.disable();

    group.setSampleRate(48000.0f);
    group.suspend();
    group.reset();
    // Arrives at the children as a parameter change with index -1, which stands for the whole set
    // instead of one parameter.
    group.refreshSet(3);
    group.noteOn(0, Note_c(64, 100), false, false);
    group.noteOff(0, Note_c(64, 0));
    group.quickRelease();

    // The sample rate makes the parts ready, so suspend then clears their running state.
    const std::vector<std::string> all = {"rate", "suspend", "clear", "reset", "changed 3 -1",
                                          "on 64", "off", "quick"};
    const std::vector<std::string> disabled = {"rate", "suspend", "clear", "reset", "changed 3 -1"};
    EXPECT_EQ(a.log, all);
    EXPECT_EQ(b.log, disabled);
    EXPECT_EQ(c.log, all);
    EXPECT_FLOAT_EQ(group.getSampleRateInv(), 1.0f / 48000.0f);
}

TEST(PartGroup, ZeroSampleRateGivesSafeInverse)
{
    PartGroup_c group;
    group.setSampleRate(0.0f);
    // A plain division would give infinity here, which would spread through later arithmetic; the
    // inverse is held at 1e9.
    EXPECT_EQ(group.getSampleRateInv(), 1e9f);
}

// A voice: a part with module children, all sharing one set per type.
class PartFixture : public ::testing::Test {
protected:
    // Both parts are handed the same pointer slot. The first call fills it and the second finds it
    // filled, so the order decides which part owns the set. With 440 sets the valid indices are 0
    // to 439.
    void SetUp() override
    {
        part.defineParameters(&perType, 440);
        other.defineParameters(&perType, 440);
        part.attach(&owner, &table);
        other.attach(&owner, &table);
    }
    ParaSet_c* perType = nullptr;
    // Members are destroyed in reverse order of declaration, so part, which owns the shared set,
    // outlives other, which merely borrows it.
    RecordingPart part, other;
    FakeOwner owner;
    FakeTable table;
};

TEST_F(PartFixture, FirstPartOwnsTheSharedSet)
{
    ASSERT_NE(perType, nullptr);
    EXPECT_EQ(part.getParaSet(), perType);
    EXPECT_EQ(other.getParaSet(), perType);
    // Exactly one of the sharing parts may answer true here, because ownership decides who is
    // responsible for the set.
    EXPECT_TRUE(part.ownsParaSet());
    EXPECT_FALSE(other.ownsParaSet());
    EXPECT_TRUE(perType->isDefined());
    EXPECT_EQ(perType->getTypeCode(), kTestCode);
    EXPECT_EQ(part.getName(0, kCutoff), "Cutoff");
}

TEST_F(PartFixture, StartNoteTakesRowAndFactors)
{
    // Before the first note there is no current set, shown as -1, and both factors are a neutral
    // 1.
    EXPECT_EQ(part.getCurrentSet(), -1);
    EXPECT_EQ(part.getKeyFactor(), 1.0f);
    EXPECT_EQ(part.getVelocityFactor(), 1.0f);

    perType->setValue(439, kCutoff, 77);
    // Set 500 is clamped to 439, the last one, which is why the value was written there. The
    // current row then points straight into the shared set.
    part.noteOn(500, Note_c(72, 127), false, false);
    EXPECT_EQ(part.getCurrentSet(), 439);
    EXPECT_EQ(part.getCurrentRow(), perType->getRow(439));
    EXPECT_EQ(part.getCurrentRow()[kCutoff].getValue(), 77);
    // Key 72 is 12 keys above 60, where the factor is 0, and 12 / 96 = 0.125. With full tracking
    // that octave doubles 100 to 200.
    EXPECT_FLOAT_EQ(part.getKeyFactor(), 0.125f);
    // The velocity factor runs from about a quarter at velocity 1 through about 1 at velocity 64
    // to about 4 at velocity 127.
    EXPECT_NEAR(part.getVelocityFactor(), 4.024f, 0.002f);
    EXPECT_TRUE(part.isNoteHeld());
    EXPECT_FLOAT_EQ(part.applyKeyTracking(100.0f, 1.0f), 200.0f);

    // Out-of-range input is clamped and still starts a note: set -3 becomes 0, key 300 becomes 127
    // and velocity -5 becomes 0.
    part.noteOn(-3, Note_c(300, -5), false, false);
    EXPECT_EQ(part.getCurrentSet(), 0);
    EXPECT_EQ(part.getLastNote().key, 127);
    EXPECT_EQ(part.getLastNote().velocity, 0);

    part.noteOn(0, Note_c(60, 1), false, false);
    EXPECT_NEAR(part.getVelocityFactor(), 0.256f, 0.002f);
    part.noteOn(0, Note_c(60, 64), false, false);
    EXPECT_NEAR(part.getVelocityFactor(), 1.011f, 0.002f);
    EXPECT_EQ(part.getKeyFactor(), 0.0f);
    part.noteOff(0, Note_c(60, 0));
    EXPECT_FALSE(part.isNoteHeld());
}

TEST_F(PartFixture, VelocityScaling)
{
    part.noteOn(0, Note_c(60, 127), false, false);
    const float vf = part.getVelocityFactor();
    // An amount of 1 multiplies by the velocity factor and an amount of -1 divides by it, so
    // opposite amounts undo each other.
    EXPECT_FLOAT_EQ(part.applyVelocityScaling(1.0f, 1.0f), vf);
    EXPECT_NEAR(part.applyVelocityScaling(1.0f, -1.0f), 1.0f / vf, 1e-6f);
    // The result is kept within 0 and 1e9: a negative product and NaN both give 0, and 1e12 times
    // about 4 is cut to 1e9.
    EXPECT_EQ(part.applyVelocityScaling(-5.0f, 1.0f), 0.0f);
    EXPECT_EQ(part.applyVelocityScaling(std::nanf(""), 1.0f), 0.0f);
    EXPECT_EQ(part.applyVelocityScaling(1e12f, 1.0f), 1e9f);
    EXPECT_NEAR(part.applyVelocityScaling(4.02f, -1.0f), 1.0f, 0.01f);
    // Soft notes with a strongly negative amount: the divisor turns negative, the result is 0.
    part.noteOn(0, Note_c(60, 1), false, false);
    EXPECT_EQ(part.applyVelocityScaling(1.0f, -3.0f), 0.0f);
}

TEST_F(PartFixture, KeyCentreIsClamped)
{
    // The centre is held within 24 and 96, so 100 becomes 96 and 10 becomes 24.
    part.setKeyCentre(100);
    EXPECT_EQ(part.getKeyCentre(), 96);
    part.setKeyCentre(10);
    EXPECT_EQ(part.getKeyCentre(), 24);
}

TEST_F(PartFixture, NoteFrequency)
{
    EXPECT_NEAR(part.getNoteFrequency(69.0f), 440.0f, 0.01f);
    // Fractional notes are interpolated in a straight line between neighbouring entries, so 60.5
    // gives the mean of entries 60 and 61.
    EXPECT_FLOAT_EQ(part.getNoteFrequency(60.5f), (table.f[60] + table.f[61]) * 0.5f);
    // Beyond 0..127 the neighbouring entries are extrapolated.
    EXPECT_FLOAT_EQ(part.getNoteFrequency(128.0f), table.f[126] + (table.f[127] - table.f[126]) * 2.0f);
    // Half a step below the table: 8.176 - 0.5 * 0.486 is about 7.93 Hz.
    EXPECT_FLOAT_EQ(part.getNoteFrequency(-0.5f), table.f[0] - (table.f[1] - table.f[0]) * 0.5f);
    // Far below, or with a broken table, the result stays finite and positive.
    const float odd[] = {-1000.0f, std::nanf(""), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::infinity(), 1e30f};
    // Straight extrapolation to note -1000 would give roughly 8.2 - 486, a negative frequency, so
    // the result needs a lower bound as well as the NaN and infinity handling.
    for (float n : odd) {
        const float f = part.getNoteFrequency(n);
        EXPECT_TRUE(std::isfinite(f) && f > 0.0f) << n;
    }
    // The spoiled entries are reached directly by notes 10 and 20, and as one of two neighbours by
    // 10.5 and 19.5.
    table.f[10] = std::nanf("");
    table.f[20] = -5.0f;
    for (float n : {10.0f, 10.5f, 20.0f, 19.5f}) {
        const float f = part.getNoteFrequency(n);
        EXPECT_TRUE(std::isfinite(f) && f > 0.0f) << n;
    }
    // With no table data the note number no longer matters: the answer is a fixed 440, also for a
    // part that was never attached.
    table.bound = false;
    EXPECT_EQ(part.getNoteFrequency(69.0f), 440.0f);
    RecordingPart untuned;
    EXPECT_EQ(untuned.getNoteFrequency(10.0f), 440.0f);
}

TEST_F(PartFixture, ChangesReachTheOwnerWhenActive)
{
    part.setValue(2, kCutoff, 900);
    EXPECT_TRUE(owner.broadcasts.empty()); // not ready yet
    // Makes the part active. Earlier changes are not announced, which is why the broadcast list
    // starts with the value set after this call.
    part.prepare(kRecalcSampleRate);
    ASSERT_TRUE(part.isActive());
    part.setValue(2, kCutoff, 901);
    part.setNormalised(2, kCutoff, 0.5f);
    part.setSwitch(2, kOn, false);
    part.setMax(2, kCutoff, 800); // range changes do not notify
    ASSERT_EQ(owner.broadcasts.size(), 3u);
    EXPECT_EQ(owner.broadcasts[0].reason, kRecalcParamChanged);
    EXPECT_EQ(owner.broadcasts[0].set, 2);
    EXPECT_EQ(owner.broadcasts[0].param, kCutoff);
    EXPECT_EQ(owner.broadcasts[2].param, kOn);
    EXPECT_EQ(owner.lastPart, &part);
    // The normalised 0.5 was applied while the maximum was still 1000, giving 500, and the later
    // maximum of 800 leaves that alone. The other part reads the same number from the shared set.
    EXPECT_EQ(part.getValue(2, kCutoff), 500);
    EXPECT_EQ(other.getValue(2, kCutoff), 500);
}

TEST_F(PartFixture, RoutedPartsAskTheOwnerAtNoteStart)
{
    part.noteOn(3, Note_c(60, 100), false, false);
    EXPECT_TRUE(owner.routes.empty());
    // Without this flag the note above started and the owner was not asked. With it the note start
    // requests routes for its own set, 3.
    part.setRouted(true);
    part.noteOn(3, Note_c(60, 100), false, false);
    ASSERT_EQ(owner.routes, std::vector<int32_t>{3});
    EXPECT_EQ(part.getOutputBy(true), owner.bus);
    part.setOutputsForSet(4, nullptr, nullptr); // another set: ignored
    EXPECT_EQ(part.getOutputBy(true), owner.bus);
    // Binding counts as done even with null outputs, so the next note start does not ask the owner
    // again.
    part.setOutputs(nullptr, nullptr);
    EXPECT_TRUE(part.areOutputsBound());
    part.noteOn(3, Note_c(60, 100), false, false);
    EXPECT_EQ(owner.routes.size(), 1u); // bound once and for all
}

TEST_F(PartFixture, ResetSetsNotifiesEachSet)
{
    perType->setValue(1, kCutoff, 3);
    perType->setValue(2, kCutoff, 3);
    // Writing to the set directly bypasses the part, and clearing the log leaves just the
    // notifications that resetSets sends.
    part.log.clear();
    // The end is exclusive: sets 1 and 2 are reset, and each is reported with parameter -1 for the
    // whole set.
    part.resetSets(1, 3);
    EXPECT_EQ(perType->getValue(1, kCutoff), 500);
    EXPECT_EQ(perType->getValue(2, kCutoff), 500);
    const std::vector<std::string> expected = {"changed 1 -1", "changed 2 -1"};
    EXPECT_EQ(part.log, expected);
    part.log.clear();
    part.resetSets(5, 3); // resets and notifies set 2 only
    EXPECT_EQ(part.log, std::vector<std::string>{"changed 2 -1"});
    part.log.clear();
    part.resetSets(0, 2147483647); // every set once, not two billion notifications
    EXPECT_EQ(part.log.size(), 440u);
}

TEST_F(PartFixture, LinkedPairs)
{
    // Each entry names the first parameter of a pair and its partner is the next index, so kA
    // links A with B. The -1 ends the list.
    const int32_t links[] = {kA, -1};
    part.setLinkList(links);
    perType->setValue(0, kA, 10);
    perType->setValue(0, kB, 20);
    // True copies from the first of the pair to the second, and false copies back.
    part.copyLinked(0, true);
    EXPECT_EQ(perType->getValue(0, kB), 10);
    perType->setValue(0, kB, 30);
    part.copyLinked(0, false);
    EXPECT_EQ(perType->getValue(0, kA), 30);
    // B is 30 at this point, so the restore below undoes the 40 written in between.
    part.saveLinked(0, true);
    perType->setValue(0, kB, 40);
    part.restoreLinked(0, true);
    EXPECT_EQ(perType->getValue(0, kB), 30);
    // A list naming a pair beyond the row changes nothing and does not crash.
    const int32_t outside[] = {kParams - 1, 1000, -1};
    // Index 4 is inside the row of 5 but its partner, 5, is not; 1000 is far outside. Both pairs
    // have to be skipped before the row is touched.
    part.setLinkList(outside);
    part.copyLinked(0, true);
    part.saveLinked(0, false);
    part.restoreLinked(0, false);
}

TEST_F(PartFixture, NotifyNormalisedFilters)
{
    perType->setValue(0, kCutoff, 250);
    // The changed parameter differs from the watched one, so nothing is passed on and A keeps its
    // default of 1.
    part.notifyNormalised(0, kOn, kCutoff, &other, kA);
    EXPECT_EQ(perType->getValue(0, kA), 1);
    // 250 of 1000 is a normalised 0.25, which in A's range of 0 to 100 becomes 25. A null target,
    // tried last, is simply passed over.
    part.notifyNormalised(0, kCutoff, kCutoff, &other, kA);
    EXPECT_EQ(perType->getValue(0, kA), 25);
    part.notifyNormalised(0, kCutoff, kCutoff, nullptr, kA);
}

TEST_F(PartFixture, CreateSecondFormSet)
{
    RecordingPart p, q;
    ParaSet_c* shared = nullptr;
    // True means that this call created the set; false means that an existing one was taken over,
    // as q does through the same slot.
    EXPECT_TRUE(p.createParaSetMCFACT(&shared, 2, kParams));
    EXPECT_FALSE(q.createParaSetMCFACT(&shared, 2, kParams));
    EXPECT_EQ(q.getParaSet(), shared);
    EXPECT_TRUE(p.ownsParaSet());
    EXPECT_NE(dynamic_cast<ParaSetMCFACT_c*>(shared), nullptr);
}

TEST(PartDisable, WaitIsBounded)
{
    RecordingPart p;
    p.enable();
    ASSERT_EQ(p.recalcs.size(), 1u);
    EXPECT_EQ(p.recalcs[0].reason, kRecalcEnabled);

    // With the test clock set, sleeping advances the clock instead of waiting, so the timeout is
    // measured without costing real time.
    setTestClockMs(1000);
    p.disable(); // idle: returns at once
    EXPECT_FALSE(p.isEnabled());
    EXPECT_EQ(getTimeMs(), 1000);

    // Busy on another thread that never finishes: the wait ends after its bound.
    std::thread renderer([&] { p.setBusy(true); });
    // Joining first makes sure the busy mark is in place before disable looks at it. The mark
    // comes from a thread other than this one, so disable waits.
    renderer.join();
    p.disable();
    EXPECT_GE(clockDiffMs(getTimeMs(), 1000), Part_c::kDisableWaitMs);
    // The few extra milliseconds leave room for the last sleep step to pass the bound.
    EXPECT_LE(clockDiffMs(getTimeMs(), 1000), Part_c::kDisableWaitMs + 5);

    // Called from the rendering thread itself: no wait.
    setTestClockMs(5000);
    // Now this thread set the mark itself. Waiting would mean waiting for its own work to end, so
    // disable returns with the clock unmoved.
    p.setBusy(true);
    p.disable();
    EXPECT_EQ(getTimeMs(), 5000);
    p.setBusy(false);
    // The test clock is shared by the whole process, so leaving it set would freeze time for tests
    // that run later.
    clearTestClock();
}

TEST(PartMisc, AllocZeroedWordsAndSamples)
{
    // The block has at least 16 zeroed words beyond the 100 asked for, and the loop checks those
    // as well. The caller releases it with delete[].
    float* w = Part_c::allocZeroedWords(100);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 116; ++i)
        ASSERT_EQ(w[i], 0.0f);
    float* cursor = w;
    Part_c::addSample(cursor, 1.5f);
    Part_c::addSample(cursor, 2.0f);
    // A second pass over the same words shows the difference: addSample sums, 1.5 + 1.0 = 2.5,
    // while storeSample overwrites the 2.0 with 7.0. Both move the cursor on by one.
    cursor = w;
    Part_c::addSample(cursor, 1.0f);
    Part_c::storeSample(cursor, 7.0f);
    EXPECT_EQ(w[0], 2.5f);
    EXPECT_EQ(w[1], 7.0f);
    EXPECT_EQ(cursor, w + 2);
    delete[] w;
    EXPECT_EQ(Part_c::allocZeroedWords(-1), nullptr);
}

TEST(PartMisc, SafeDivision)
{
    // A divisor of zero or NaN gives a large finite number instead of infinity or NaN; the double
    // version has its own limit.
    EXPECT_EQ(safeDiv(1.0f, 0.0f), 1e9f);
    EXPECT_EQ(safeDiv(1.0f, std::nanf("")), 1e9f);
    EXPECT_EQ(safeDivD(1.0, 0.0), 999999999.9);
    EXPECT_EQ(safeDiv(6.0f, 3.0f), 2.0f);
}

TEST(PartMisc, TypeCodes)
{
    EXPECT_EQ(kTypeFilter, 0x56465330);
    uint8_t b[4];
    // Little-endian order writes the lowest byte first, so the code's characters appear reversed
    // in memory.
    writeLE32(b, kTypeTuning);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), "0NUT");
    RecordingPart p;
    // The qualified name bypasses virtual dispatch, so the base class answers with 0 and not with
    // the test part's code.
    EXPECT_EQ(static_cast<const Part_c&>(p).Part_c::getTypeCode(), 0);
}

TEST(Note, ValidityAndClamping)
{
    Note_c n;
    EXPECT_EQ(n.key, -1);
    // A key of -1 marks an empty note, which is not valid even as a note off.
    EXPECT_FALSE(n.isValidNoteOff());
    n.set(200, -4);
    EXPECT_EQ(n.key, 127);
    EXPECT_EQ(n.velocity, 0);
    // Velocity 0 is allowed for a note off but not for a note on, so clampNoteOn raises it to 1.
    EXPECT_TRUE(n.isValidNoteOff());
    EXPECT_FALSE(n.isValidNoteOn());
    n.clampNoteOn();
    EXPECT_EQ(n.velocity, 1);
    n.setWithChannel(1, 2, 3); // no channel: ignored
    EXPECT_EQ(n.key, 127);

    NoteC_c c;
    c.setWithChannel(60, 100, 20);
    // Channels run from 0 to 15, so 20 is clamped to 15.
    EXPECT_EQ(c.channel, 15);
    EXPECT_TRUE(c.isValidNoteOn());
    // A direct assignment goes past the clamping, so the validity check has to test the channel
    // itself.
    c.channel = 16;
    EXPECT_FALSE(c.isValidNoteOn());
    c.clear();
    EXPECT_EQ(c.key, -1);
    EXPECT_EQ(c.velocity, -1);
    EXPECT_EQ(c.channel, -1);
}

} // namespace

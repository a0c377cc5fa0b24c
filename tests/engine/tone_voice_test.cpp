// The voice: note start (key and velocity factors, pressure, bend ranges), the note calls
// that reach its modules, the control-step bookkeeping of a block, and a small voice with
// an envelope and a logging module played through its whole life.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/modules/base/Modulator.h"
#include "tone_support.h"

namespace {

using tonetest::FakeOwner;
using tonetest::LoggingModule;
using tonetest::MatrixPart;

// Notes reach the voice through two logging children, so the tests can check both the arguments
// each module got and the order of the calls. The log is declared ahead of the modules because
// members are constructed in declaration order and both modules are built from it.
class VoiceStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        voice.addChild(0, &first);
        voice.addChild(1, &second);
        // Null buffers go with a size of 0; with a size above 0 the attach would be refused, as
        // VoiceAttach shows. Index 3 is read back in a later test.
        voice.attach(&owner, &matrix, 3, nullptr, nullptr, 0, 0);
    }
    // Every note started here is on channel 2, with neither the keep nor the legato flag set;
    // tests that need other values call startVoice themselves.
    void start(int key, int velocity, int set = 1)
    {
        voice.startVoice(set, NoteC_c(key, velocity, 2), false, false);
    }

    std::vector<std::string> log;
    LoggingModule first{log, "a"};
    LoggingModule second{log, "b"};
    Tone_c voice{false};
    FakeOwner owner;
    MatrixPart matrix;
};

struct KeyCase {
    int key;
    // Linear over the keyboard, 2 * key / 127 - 1: key 96 gives 192 / 127 - 1 = 0.5118.
    float position;
    // Meets the position at both ends, -1 and 1, but follows another curve between them: -0.0061
    // against -0.0551 at key 60.
    float scale;
    // Distance from key 60 in units of 48 semitones: key 96 gives 36 / 48 = 0.75, and key 0 gives
    // -60 / 48 = -1.25.
    float follow;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase; without it a failing case would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "key " << c.key; }


class VoiceKeys : public VoiceStart, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(VoiceKeys, KeyFactors)
{
    const KeyCase& c = GetParam();
    start(c.key, 100);
    EXPECT_NEAR(voice.getKeyPosition(), c.position, 1e-4);
    EXPECT_NEAR(voice.getKeyScale(), c.scale, 1e-4);
    EXPECT_NEAR(voice.getKeyFollow(), c.follow, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Keys, VoiceKeys,
                         ::testing::Values(KeyCase{60, -0.0551f, -0.0061f, 0.0f},
                                           KeyCase{127, 1.0f, 1.0f, 1.396f},
                                           KeyCase{0, -1.0f, -1.0f, -1.25f},
                                           KeyCase{96, 0.5118f, 0.5239f, 0.75f},
                                           // keys from outside are clamped first
                                           KeyCase{300, 1.0f, 1.0f, 1.396f},
                                           KeyCase{-7, -1.0f, -1.0f, -1.25f}));

struct VelocityCase {
    // Blends from velocity / 127 at 0 to a steeper curve at 1. Velocity 107 at 0.5 gives 0.5 *
    // 0.36788 + 0.5 * 0.84252 = 0.6052. Both curves reach 1 at velocity 127, so the setting makes
    // no difference there. A setting of 7 acts as 1, and NaN acts as 0.
    float curve;
    int velocity;
    float unipolar;
};
void PrintTo(const VelocityCase& c, std::ostream* os) { *os << "curve " << c.curve << " velocity " << c.velocity; }


class VoiceVelocity : public VoiceStart, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(VoiceVelocity, VelocityCurve)
{
    const VelocityCase& c = GetParam();
    owner.velocityCurve = c.curve;
    start(60, c.velocity);
    EXPECT_NEAR(voice.getVelocityUnipolar(), c.unipolar, 1e-4);
    // The bipolar value is the unipolar one stretched to -1..1, which doubles its error too, hence
    // the tolerance twice as wide.
    EXPECT_NEAR(voice.getVelocityBipolar(), 2.0f * c.unipolar - 1.0f, 2e-4);
}

INSTANTIATE_TEST_SUITE_P(Curves, VoiceVelocity,
                         ::testing::Values(VelocityCase{0.0f, 127, 1.0f}, VelocityCase{1.0f, 127, 1.0f},
                                           VelocityCase{0.5556f, 127, 1.0f},
                                           VelocityCase{1.0f, 107, 0.36788f},
                                           VelocityCase{0.0f, 64, 64.0f / 127.0f},
                                           VelocityCase{0.5f, 107, 0.5f * 0.36788f + 0.5f * 107.0f / 127.0f},
                                           // a curve setting outside 0..1 or not a number
                                           VelocityCase{7.0f, 107, 0.36788f},
                                           VelocityCase{NAN, 64, 64.0f / 127.0f},
                                           VelocityCase{0.0f, 500, 1.0f}));

struct BendCase {
    int up;
    // Given as a positive number of steps; -1 links it to the upward range, so up 2 and down -1
    // bend by 2 / 48 both ways. 0 is a real setting and means no downward bend.
    int down;
    // Semitones per step, so a range comes out as steps * step / 48: 12 steps of 0.5 give 6 / 48 =
    // 0.125. NaN counts as 1.
    float step;
    float bendUp;
    float bendDown;
};
void PrintTo(const BendCase& c, std::ostream* os) { *os << "up " << c.up << " down " << c.down << " step " << c.step; }


class VoiceBend : public VoiceStart, public ::testing::WithParamInterface<BendCase> {};

TEST_P(VoiceBend, BendRangesInPitchUnits)
{
    const BendCase& c = GetParam();
    owner.bendUp = c.up;
    owner.bendDown = c.down;
    owner.stepSize = c.step;
    start(60, 100);
    EXPECT_NEAR(voice.getBendUp(), c.bendUp, 1e-6);
    EXPECT_NEAR(voice.getBendDown(), c.bendDown, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Ranges, VoiceBend,
                         ::testing::Values(BendCase{2, -1, 1.0f, 2 / 48.0f, 2 / 48.0f},    // linked
                                           BendCase{2, 12, 1.0f, 2 / 48.0f, 12 / 48.0f},
                                           BendCase{24, 0, 1.0f, 0.5f, 0.0f},
                                           BendCase{12, -1, 0.5f, 0.125f, 0.125f},       // 24 steps per octave
                                           BendCase{12, 12, NAN, 0.25f, 0.25f}));

TEST_F(VoiceStart, NoteReachesEveryEnabledModuleClamped)
{
    // A disabled child is skipped without a log line, so the single entry expected below comes
    // from the first module.
    second.disable();
    start(200, -5, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "a on 1 127 0");
    EXPECT_EQ(voice.getNote().key, 127);
    EXPECT_EQ(voice.getNote().channel, 2);
    EXPECT_EQ(voice.getVoiceSet(), 1);
    EXPECT_EQ(voice.getVoiceIndex(), 3);
    EXPECT_EQ(owner.lastSet, 1);
    EXPECT_EQ(voice.getInstrument(), &owner.instrument);
    EXPECT_NE(voice.getGlobalRow(), nullptr);

    // The log is not cleared, so the second note's lines follow at index 1 and 2, in child order.
    second.enable();
    voice.startVoice(0, NoteC_c(64, 90, 0), true, true);
    EXPECT_EQ(log[1], "a on 0 64 90 keep legato");
    EXPECT_EQ(log[2], "b on 0 64 90 keep legato");
}

TEST_F(VoiceStart, NoteOffAndQuickReleaseReachTheModules)
{
    Voice_i& v = voice;
    v.voiceNoteOff(60, 40);  // before the first note: nothing
    EXPECT_TRUE(log.empty());
    start(60, 100, 1);
    log.clear();
    // The call carries no parameter set, yet the modules are told set 1: the voice remembers the
    // set from the note start.
    v.voiceNoteOff(60, 40);
    v.voiceQuickRelease();
    v.voiceSetSampleRate(48000.0f);
    // Each call runs through all children before the next call begins, so the lines come in pairs,
    // a before b.
    const std::vector<std::string> expected = {"a off 1 60 40", "b off 1 60 40", "a quick",
                                               "b quick",       "a rate 48000",  "b rate 48000"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(v.render(64));  // the base voice has nothing to render
}

TEST(VoiceAttach, StartWithoutOwnerOrWithBadAttachDoesNothing)
{
    std::vector<std::string> log;
    LoggingModule module(log, "a");
    FakeOwner owner;
    MatrixPart matrix;
    // Four floats are the 16 bytes passed as the size in the calls below.
    float block[4] = {};
    Tone_c voice(false);
    voice.addChild(0, &module);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    // Each of these four calls lacks one required pointer. A refused attach must leave nothing
    // behind: the owner stays null, the set stays -1, and the start that follows reaches no
    // module.
    voice.attach(nullptr, &matrix, 0, block, block, 16, 12);
    voice.attach(&owner, nullptr, 0, block, block, 16, 12);
    voice.attach(&owner, &matrix, 0, nullptr, block, 16, 12);
    voice.attach(&owner, &matrix, 0, block, nullptr, 16, 12);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(voice.getVoiceOwner(), nullptr);
    EXPECT_EQ(voice.getVoiceSet(), -1);

    // Missing buffers are accepted once the size is 0. The child added before any attach is still
    // in place and gets the note.
    voice.attach(&owner, &matrix, 0, nullptr, nullptr, 0, 12);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(VoiceStart, PressureStartsAtTheChannelPressureAndIsSmoothedEvery64Samples)
{
    voice.setSampleRate(44100.0f);
    owner.channelPressure = 0.5f;
    start(60, 100);
    EXPECT_FLOAT_EQ(voice.getChannelPressure(), 0.5f);
    EXPECT_FLOAT_EQ(voice.getPolyPressure(), 0.0f);
    // The smoothed value begins at the target instead of gliding up from 0, so a note started
    // under held pressure sounds right from its first step.
    EXPECT_FLOAT_EQ(voice.getPressureSmoothed(), 0.5f);

    voice.setPolyPressure(0.25f);
    // The target is the sum of channel and poly pressure, 0.5 + 0.25.
    EXPECT_FLOAT_EQ(voice.getPressureTarget(), 0.75f);
    const float c = voice.getPressureCoefficient();
    float expected = 0.5f;
    for (int step = 0; step < 24; ++step) {
        // A step is 8 samples, so every eighth call smooths. The pressure moves on the first step
        // of each group, the owner is counted on the last. With c = 1400 / 44100 = 0.0317 the
        // first move goes from 0.5 to about 0.5079.
        if (step % 8 == 0)
            expected = (1.0f - c) * expected + c * 0.75f;
        voice.smoothControllers();
        EXPECT_FLOAT_EQ(voice.getPressureSmoothed(), expected) << "step " << step;
        EXPECT_EQ(owner.smoothingSteps, (step + 1) / 8) << "step " << step;
    }
    voice.setChannelPressure(0.0f);
    EXPECT_FLOAT_EQ(voice.getPressureTarget(), 0.25f);

    // A new note starts the 64-sample phase again.
    start(62, 100);
    owner.smoothingSteps = 0;
    for (int step = 0; step < 7; ++step)
        voice.smoothControllers();
    EXPECT_EQ(owner.smoothingSteps, 0);
    voice.smoothControllers();
    EXPECT_EQ(owner.smoothingSteps, 1);
}

// A voice whose sample counter can be moved on to where a long note takes it.
class LongNoteVoice : public Tone_c {
public:
    LongNoteVoice() : Tone_c(false) {}
    void setSmoothCounter(int32_t c) { smoothCounter = c; }
};

TEST(VoiceLongNote, SmoothingCounterNeverOverflows)
{
    LongNoteVoice voice;
    FakeOwner owner;
    MatrixPart matrix;
    voice.attach(&owner, &matrix, 0, nullptr, nullptr, 0, 0);
    voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    // After about 13.5 hours at 44.1 kHz a plain sample counter would leave the int32 range.
    voice.setSmoothCounter(INT32_MAX / 64 * 64 - 64);
    // The counter starts at 2147483520 and a step adds 8 samples, so without a wrap the 16th step
    // would reach 2147483648, one past INT32_MAX. The owner's count must stay in groups of eight
    // across the wrap, so the wrap has to keep the phase within 64 samples.
    for (int step = 0; step < 64; ++step) {
        voice.smoothControllers();
        ASSERT_GE(voice.getSmoothCounter(), 0) << step;
        EXPECT_EQ(owner.smoothingSteps, (step + 1) / 8) << step;
    }
}

TEST(VoiceLongNote, BatchedSmoothingMatchesSingleSteps)
{
    // Counter at the start, steps per batch: on and off the 64-sample phase, batches
    // shorter and longer than the distance to the next boundary, across the wrap, and a
    // counter that is off the 8-sample grid.
    struct Case {
        // In samples, while the batch length is in steps of 8. From 24, a batch of 13 steps
        // crosses 64 on its 5th step and lands on 128 with its last.
        int32_t counter;
        int32_t steps;
    } cases[] = {{0, 1}, {0, 8}, {0, 32}, {8, 7}, {56, 1}, {56, 2}, {24, 13},
                 {(1 << 30) - 16, 5}, {(1 << 30) - 64, 32}, {-24, 9}, {3, 20}, {0, 0}};
    for (const Case& c : cases) {
        LongNoteVoice single;
        LongNoteVoice batched;
        // Each voice has its own owner, so the smoothing calls of the two can be counted apart.
        FakeOwner singleOwner;
        FakeOwner batchedOwner;
        MatrixPart matrix;
        single.attach(&singleOwner, &matrix, 0, nullptr, nullptr, 0, 0);
        batched.attach(&batchedOwner, &matrix, 0, nullptr, nullptr, 0, 0);
        for (LongNoteVoice* v : {&single, &batched}) {
            v->setSampleRate(44100.0f);
            v->startVoice(0, NoteC_c(60, 100, 0), false, false);
            // Moves the target away from the level the note started at; otherwise smoothing would
            // change nothing and a missed step would go unseen.
            v->setPolyPressure(0.75f);
            v->setSmoothCounter(c.counter);
        }
        singleOwner.smoothingSteps = batchedOwner.smoothingSteps = 0;
        // Two batches in a row, so the second starts where the first left off.
        for (int32_t round = 0; round < 2; ++round) {
            for (int32_t s = 0; s < c.steps; ++s)
                single.smoothControllers();
            batched.smoothControllersFor(c.steps);
            EXPECT_EQ(batched.getSmoothCounter(), single.getSmoothCounter()) << c.counter << "+" << c.steps;
            // Compared exactly, not within a tolerance: a batch has to give the same float result
            // as the single steps, rounding included.
            EXPECT_EQ(batched.getPressureSmoothed(), single.getPressureSmoothed()) << c.counter << "+" << c.steps;
            EXPECT_EQ(batchedOwner.smoothingSteps, singleOwner.smoothingSteps) << c.counter << "+" << c.steps;
        }
    }
}

TEST(VoiceRates, PressureCoefficientAndZoneWeightAreClamped)
{
    struct Case {
        float rate;
        // 1400 / rate, held to 0.0025..0.25: 1000 Hz would give 1.4 and is cut to 0.25, 1 MHz
        // would give 0.0014 and is raised to 0.0025. A rate of 0 or NaN ends at the upper limit, a
        // negative one at the lower.
        float coefficient;
    };
    const Case cases[] = {{44100.0f, 1400.0f / 44100.0f}, {1000.0f, 0.25f}, {1e6f, 0.0025f},
                          {0.0f, 0.25f},                  {-5.0f, 0.0025f}, {NAN, 0.25f}};
    for (const Case& c : cases) {
        Tone_c voice(false);
        voice.setSampleRate(c.rate);
        EXPECT_FLOAT_EQ(voice.getPressureCoefficient(), c.coefficient) << c.rate;
    }
    Tone_c voice(false);
    EXPECT_FLOAT_EQ(voice.getZoneWeight(), 1.0f);
    // Weights are held to 0..1, and NaN becomes 0, so a bad weight silences the zone rather than
    // spreading NaN.
    const float weights[][2] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
    for (const auto& w : weights) {
        voice.setZoneWeight(w[0]);
        EXPECT_FLOAT_EQ(voice.getZoneWeight(), w[1]);
    }
}

// --- control steps of a block -------------------------------------------------------------

TEST(VoiceSteps, ThirteenFrameBlocksStretchSegmentsOnceTheSurplusPassesAStep)
{
    Tone_c voice(false);
    ModSegment_c segments[2];
    segments[0].steps = 10;
    segments[0].increment = 0.1f;
    segments[0].value = 0.0f;  // ends at 1.0
    segments[1] = ModSegment_c();  // forever
    struct Expect {
        int steps;
        int surplus;
        int segmentSteps;
    };
    // 13 frames need 2 steps, or 16 samples, 3 more than asked for. The surplus adds up over the
    // blocks: 3, 6, then 9, which is a whole step of 8 plus 1. That step is given to the running
    // segment, which grows from 10 to 11 steps.
    const Expect expected[] = {{2, 3, 10}, {2, 6, 10}, {2, 1, 11}, {2, 4, 11}};
    for (const Expect& e : expected) {
        EXPECT_EQ(voice.beginBlockSteps(13, segments, 2), e.steps);
        EXPECT_EQ(voice.getFrameSurplus(), e.surplus);
        EXPECT_EQ(segments[0].steps, e.segmentSteps);
    }
    // The increment shrinks as the segment is stretched, from 0.1 to about 0.0909, so the ramp
    // still ends at 1.0.
    EXPECT_NEAR(segments[0].increment * static_cast<float>(segments[0].steps), 1.0f, 1e-6);
    // An endless segment has no end to shift and must keep its marker value.
    EXPECT_EQ(segments[1].steps, ModSegment_c::kForever);
    EXPECT_EQ(segments[1].increment, 0.0f);

    // Frames are rounded up to whole steps, with at most 32 steps per call: 1000 frames would need
    // 125. Zero or negative counts give no steps.
    const int frames[][2] = {{256, 32}, {1, 1}, {8, 1}, {0, 0}, {-3, 0}, {1000, 32}};
    for (const auto& f : frames)
        EXPECT_EQ(voice.beginBlockSteps(f[0], nullptr, 0), f[1]) << f[0];
}

TEST(VoiceSteps, StepsUntilSegmentEndIsAtLeastOne)
{
    ModSegment_c segs[3];
    segs[0].steps = 5;
    segs[1].steps = 9;
    segs[2].steps = ModSegment_c::kForever;
    // The answer is the smallest of the remaining steps and all segment lengths, so no segment
    // ends inside a run.
    EXPECT_EQ(Tone_c::stepsUntilSegmentEnd(32, segs, 3), 5);
    EXPECT_EQ(Tone_c::stepsUntilSegmentEnd(3, segs, 3), 3);
    segs[1].steps = 0;
    // Lengths of 0 or below still give 1, since a caller that advances by the answer would
    // otherwise loop forever.
    EXPECT_EQ(Tone_c::stepsUntilSegmentEnd(32, segs, 3), 1);
    segs[1].steps = -4;
    EXPECT_EQ(Tone_c::stepsUntilSegmentEnd(32, segs, 3), 1);
    EXPECT_EQ(Tone_c::stepsUntilSegmentEnd(0, nullptr, 0), 1);
}

// --- a small voice through its life --------------------------------------------------------

// An envelope: attack to 1 over 4 steps, sustain, release to 0 over 2 steps, then rest.
// With `zeroSteps` it answers segments of 0 steps, which must not stall the voice.
class RampEnvelope : public Modulator_c {
public:
    enum { kIdle, kAttack, kSustain, kRelease };
    void startNote(int32_t set, Note_c note, bool keepLevel) override
    {
        // The base call comes first; the lines after it then set this envelope's own state, and
        // clearing the finished flag lets an ended voice be used again.
        Modulator_c::startNote(set, note, keepLevel);
        finished = 0;
        segmentState = kAttack;
        *valueOut = 0.0f;
        *incrementOut = 0.25f;
        *stepsOut = 4;
    }
    void noteOff(int32_t set, Note_c note) override
    {
        // The release starts from the level reached so far, not from 1: half of it comes off in
        // each of two steps, so a note let go at 0.5 falls by 0.25 per step.
        Modulator_c::noteOff(set, note);
        segmentState = kRelease;
        *incrementOut = -*valueOut / 2.0f;
        *stepsOut = 2;
    }
    void nextSegment() override
    {
        ++segmentCalls;
        // Entered when the current segment has run out. The end levels are written outright, so
        // rounding from the added increments does not carry over into sustain or rest.
        if (segmentState == kAttack) {
            segmentState = kSustain;
            *valueOut = 1.0f;
            *incrementOut = 0.0f;
            *stepsOut = zeroSteps ? 0 : ModSegment_c::kForever;
        } else if (segmentState == kRelease || segmentState == kQuickReleaseState) {
            segmentState = kIdle;
            // This flag is what render returns as the end of the voice; a quick release ends here
            // as well as a normal one.
            finished = 1;
            *valueOut = 0.0f;
            *incrementOut = 0.0f;
            *stepsOut = ModSegment_c::kForever;
        } else if (zeroSteps) {
            *stepsOut = 0;
        }
    }
    bool zeroSteps = false;
    int segmentCalls = 0;
};

// Registers the envelope as source 13 (per step) and the amplitude and pitch as
// destinations 0 (scales) and 1 (adds), like the product's voice; renders the amplitude
// of every step into `ampSteps`.
class SmallVoice : public Tone_c {
public:
    explicit SmallVoice(std::vector<std::string>& log) : Tone_c(false), osc(log, "osc")
    {
        addChild(0, &envelope);
        addChild(1, &osc);
        // Must happen before the first note: the envelope writes its value, increment and step
        // count through the pointers it gets here.
        envelope.connect(&segment);
        registerSource(13, &segment.value, false, true);
        registerDestination(0, &live[0], false, false);
        registerDestination(1, &live[1], true, false);
        // The amount of slot 0 is itself a destination, so modulation may overwrite it; render
        // therefore reloads the amounts in every block.
        registerDestination(10, getSlotAmountPtr(0), true, false);
    }
    void startVoice(int set, const NoteC_c& n, bool keepLevel, bool legato) override
    {
        // The base start comes first because it takes over the set and the global row; the routing
        // is then built for this note.
        Tone_c::startVoice(set, n, keepLevel, legato);
        buildModRouting(MatrixPart::kSrc, MatrixPart::kAmount, MatrixPart::kDest, 10, 7, 3);
    }
    bool render(int frames) override
    {
        // Before the first note there is no row to read amounts from.
        if (globalRow == nullptr)
            return envelope.isFinished();
        for (int32_t j = 0; j < 7; ++j)
            *getSlotAmountPtr(j) = globalPart->getFloat(voiceSet, MatrixPart::kAmount + j);
        // Neutral starting values: 1 for the destination that is scaled, 0 for the one that is
        // added to.
        live[0] = 1.0f;
        live[1] = 0.0f;
        applyBlockModulation();
        // Has to run before the segment length is read, as it may stretch the segment by a step.
        const int32_t steps = beginBlockSteps(frames, &segment, 1);
        int32_t done = 0;
        while (done < steps) {
            const int32_t u = stepsUntilSegmentEnd(steps - done, &segment, 1);
            for (int32_t k = 0; k < u && done < steps; ++k) {
                // Added before the output is taken, so an attack gives 0.25, 0.5, 0.75, 1.0 and
                // its fourth step is already at full level.
                segment.value += segment.increment;
                // Starts again from the block's own values on each call. If it added to the
                // previous step, the second pitch would be 0.125 + 0.25 = 0.375 instead of 0.25.
                applyStepModulation();
                ampSteps.push_back(live[0] * segment.value);
                pitchSteps.push_back(live[1]);
                ++done;
            }
            // The endless marker is not a count and must not run down.
            if (segment.steps != ModSegment_c::kForever)
                segment.steps -= u;
            if (segment.steps <= 0) {
                if (rawSegments)
                    envelope.nextSegment();  // no guard of the module base in between
                else
                    envelope.requestSegment();
            }
        }
        return envelope.isFinished();
    }

    RampEnvelope envelope;
    LoggingModule osc;
    bool rawSegments = false;
    ModSegment_c segment;
    // The test fixture hands this and the saved copy to attach, with the size in bytes; both must
    // be equally long.
    float live[2] = {};
    float saved[2] = {};
    std::vector<float> ampSteps;
    std::vector<float> pitchSteps;
};

class VoiceLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        voice.attach(&owner, &matrix, 0, voice.saved, voice.live,
                     static_cast<int32_t>(sizeof voice.live), 12);
        voice.setSampleRate(44100.0f);
        // Written to set 1, so only notes started with set 1 get this routing.
        matrix.setSlot(1, 0, 13, 0.5f, 1);  // envelope -> pitch, per step
    }
    // Renders blocks until the voice reports its end; the number of blocks, or -1.
    int renderUntilEnd(Voice_i& v, int frames, int limit)
    {
        // The limit keeps a voice that never ends from hanging the test.
        for (int i = 0; i < limit; ++i)
            if (v.render(frames))
                return i + 1;
        return -1;
    }

    std::vector<std::string> log;
    SmallVoice voice{log};
    FakeOwner owner;
    MatrixPart matrix;
};

TEST_F(VoiceLife, StartSustainReleaseEnd)
{
    Voice_i& v = voice;
    v.setZoneWeight(0.5f);
    v.startVoice(1, NoteC_c(60, 100, 0), false, false);
    EXPECT_FALSE(voice.envelope.isFinished());
    EXPECT_FALSE(v.render(16));  // two steps of the attack
    // Of these four steps the first two finish the attack at 0.75 and 1.0; the envelope then moves
    // to sustain within the block, and the last two stay at 1.0.
    EXPECT_FALSE(v.render(32));  // two more, then sustain
    const std::vector<float> amp = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
    ASSERT_GE(voice.ampSteps.size(), amp.size());
    for (size_t i = 0; i < amp.size(); ++i) {
        EXPECT_FLOAT_EQ(voice.ampSteps[i], amp[i]) << i;
        EXPECT_FLOAT_EQ(voice.pitchSteps[i], 0.5f * amp[i]) << i;  // per step, from 0 each step
    }
    EXPECT_FALSE(v.render(256));
    v.voiceNoteOff(60, 30);
    // The first block falls to 0.5, the second to 0. The segment runs out in that same block, so
    // render reports the end at once.
    EXPECT_EQ(renderUntilEnd(v, 8, 10), 2);  // one step per block; the release lasts two
    EXPECT_FLOAT_EQ(voice.ampSteps.back(), 0.0f);
    EXPECT_FLOAT_EQ(v.getZoneWeight(), 0.5f);
    const std::vector<std::string> expected = {"osc rate 44100", "osc on 1 60 100", "osc off 1 60 30"};
    EXPECT_EQ(log, expected);

    // The voice is reused for the next note.
    v.startVoice(1, NoteC_c(72, 80, 0), false, false);
    EXPECT_FALSE(v.render(8));
    EXPECT_FLOAT_EQ(voice.ampSteps.back(), 0.25f);
}

TEST_F(VoiceLife, QuickReleaseEndsTheVoiceWithinFiveMilliseconds)
{
    Voice_i& v = voice;
    v.startVoice(1, NoteC_c(60, 100, 0), false, false);
    EXPECT_FALSE(v.render(64));
    v.voiceQuickRelease();
    EXPECT_EQ(voice.envelope.getSegmentState(), Modulator_c::kQuickReleaseState);
    // 28 control steps at 44.1 kHz: the fourth block of 8 steps ends the voice.
    EXPECT_EQ(renderUntilEnd(v, 64, 10), 4);
    // The fourth block holds steps 25 to 32. The fifth value from the end is step 28, the last of
    // the ramp, which may miss 0 by rounding; the four after it are at rest.
    EXPECT_NEAR(voice.ampSteps[voice.ampSteps.size() - 5], 0.0f, 1e-6);
    v.startVoice(1, NoteC_c(60, 100, 0), true, false);
    EXPECT_EQ(log.back(), "osc on 1 60 100 keep");
}

TEST_F(VoiceLife, SegmentsOfZeroStepsDoNotStallTheStepLoop)
{
    voice.envelope.zeroSteps = true;
    voice.rawSegments = true;
    Voice_i& v = voice;
    v.startVoice(1, NoteC_c(60, 100, 0), false, false);
    EXPECT_FALSE(v.render(256));
    EXPECT_EQ(voice.ampSteps.size(), 32u);
    // The attack takes four steps and one call, then each of the other 28 steps ends with a call
    // of its own: 29 in all. The run length of at least 1 keeps the loop moving.
    EXPECT_LE(voice.envelope.segmentCalls, 32);
}

} // namespace

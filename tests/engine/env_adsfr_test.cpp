// The envelope module: stage levels and lengths over time, as the voice drives it.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/modules/base/ModSegment.h"
#include "engine/modules/envelope/EnvADSFR.h"
#include "host/synth/AudioGlobals.h"

namespace {

class EnvFixture : public ::testing::Test {
protected:
    ParaSet_c* set = nullptr;
    EnvADSFR_c env;
    ModSegment_c seg;
    int64_t step = 0; // control steps since note-on

    void SetUp() override
    {
        env.defineParameters(&set, 2);
        env.connect(&seg);
        env.setSampleRate(44100.0f);
        // Straight stages unless a test asks for curves.
        setValue(EnvADSFR_c::kLogDecay, 0);
    }
    void TearDown() override { gHostTempoInv.store(1.0 / 120.0); gHostTempo.store(120.0); }

    void setValue(int32_t p, int32_t v) { env.setValue(0, p, v); }
    void noteOn(int key = 60, int velocity = 100, bool keep = false, bool legato = false)
    {
        env.noteOn(0, Note_c(key, velocity), keep, legato);
        step = 0;
    }
    // Advances n control steps as the voice does.
    void run(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i, ++step)
            if (seg.step())
                env.requestSegment();
    }
};

TEST_F(EnvFixture, OneSecondStraightAttack)
{
    setValue(EnvADSFR_c::kATime, 1000);
    noteOn();
    EXPECT_EQ(seg.steps, 5512); // int(5512.5)
    EXPECT_FLOAT_EQ(seg.increment, 1.0f / 5512.0f);
    EXPECT_EQ(seg.value, 0.0f);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kAttack);
    EXPECT_FALSE(env.isFinished());
}

TEST_F(EnvFixture, CurvedAttackPublishesItsFirstPiece)
{
    setValue(EnvADSFR_c::kATime, 1000);
    setValue(EnvADSFR_c::kLogDecay, 1);
    noteOn();
    EXPECT_EQ(env.getCurve().getPieceCount(), 32);
    EXPECT_TRUE(seg.steps == 172 || seg.steps == 173);
    run(5512);
    EXPECT_NEAR(seg.value, 1.0f, 1e-4);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kDecay);
}

TEST_F(EnvFixture, LevelsThroughAttackDecayHoldAndRelease)
{
    setValue(EnvADSFR_c::kATime, 100);  // 0.1 s: 551 steps
    setValue(EnvADSFR_c::kDTime, 200);  // 0.2 s: 1102 steps
    setValue(EnvADSFR_c::kSLevel, 500); // 0.5
    setValue(EnvADSFR_c::kRTime, 300);  // 0.3 s: 1653 steps
    noteOn();
    run(275);
    EXPECT_NEAR(seg.value, 275.0f / 551.0f, 1e-5);
    run(551 - 275);
    EXPECT_NEAR(seg.value, 1.0f, 1e-5);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kDecay);
    run(551);
    EXPECT_NEAR(seg.value, 0.75f, 1e-3);
    run(551 + 5000);
    EXPECT_NEAR(seg.value, 0.5f, 1e-4);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kFade);
    // "F Time" 0 holds the sustain level (a 99,999 s segment).
    EXPECT_GT(seg.steps, 500000000);
    EXPECT_NEAR(seg.increment, 0.0f, 1e-9);

    env.noteOff(0, Note_c(60, 0));
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kRelease);
    EXPECT_EQ(seg.steps, 1653);
    EXPECT_NEAR(seg.increment, -0.5f / 1653.0f, 1e-7);
    run(1652);
    EXPECT_FALSE(env.isFinished());
    run(1);
    EXPECT_TRUE(env.isFinished());
    EXPECT_EQ(seg.value, 0.0f);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kEnded);
    EXPECT_EQ(seg.steps, ModSegment_c::kForever);
}

TEST_F(EnvFixture, FadeDirections)
{
    // Under "Sync" the direction and the length come from "FSync" and "F Time" is not read.
    struct Case {
        bool sync;
        int32_t fTime;   // stored, 2 decimals
        int32_t fSync;   // stored, 2 decimals (sixteenths)
        int32_t sLevel;  // stored, 3 decimals
        float level;     // level 0.02 s into the fade
        bool endsHeld;   // ends with the key held
    };
    const Case cases[] = {
        {false, 1000, 0, 500, 1.0f, false},  // +10.00: to full level in 0.01 s, then held
        {false, -1000, 0, 500, 0.0f, true},  // -10.00: to silence in 0.01 s, ends
        {false, 0, 0, 0, 0.0f, true},        // sustain 0 and hold: ends at the start of the fade
        {false, 0, 0, 300, 0.3f, false},     // hold the sustain level
        {true, 0, 4, 0, 1.0f, false},        // from silence up to full level in 0.01 s
        {true, 0, 4, 500, 1.0f, false},
        {true, 1000, -4, 500, 0.0f, true},   // down to silence in 0.01 s, ends
        {true, 1000, 0, 0, 0.0f, true},      // sustain 0 and hold: ends at once
        {true, -1000, 0, 300, 0.3f, false},  // holds the sustain level
    };
    for (const Case& c : cases) {
        setValue(EnvADSFR_c::kSync, c.sync ? 1 : 0);
        // Attack and decay of 5 steps each; under sync of one step each ("ASync" 0).
        setValue(EnvADSFR_c::kATime, 1);
        setValue(EnvADSFR_c::kDTime, 1);
        setValue(EnvADSFR_c::kASync, 0);
        setValue(EnvADSFR_c::kDSync, 0);
        setValue(EnvADSFR_c::kFTime, c.fTime);
        setValue(EnvADSFR_c::kFSync, c.fSync);
        setValue(EnvADSFR_c::kSLevel, c.sLevel);
        noteOn();
        run((c.sync ? 1 + 1 : 5 + 5) + 110); // then 0.02 s of fade
        const std::string name = std::string(c.sync ? "sync, FSync " + std::to_string(c.fSync) : "F Time ") +
                                 (c.sync ? "" : std::to_string(c.fTime)) + ", S Level " + std::to_string(c.sLevel);
        EXPECT_NEAR(seg.value, c.level, 1e-4) << name;
        EXPECT_EQ(env.isFinished(), c.endsHeld) << name;
    }
}

TEST_F(EnvFixture, SlowFadeFallsOverTenSeconds)
{
    setValue(EnvADSFR_c::kFTime, -1); // -0.01: (10.01 - 0.01) = 10 s
    noteOn();
    run(10);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kFade);
    EXPECT_EQ(seg.steps, 55125);
    run(55125 / 2);
    EXPECT_NEAR(seg.value, 0.5f, 1e-3);
    // The float sum of 55,125 increments misses 0 by more than the 0.0001 that ends the
    // envelope; the fade's end lands on its target, so the envelope ends all the same.
    run(55125 - 55125 / 2);
    EXPECT_TRUE(env.isFinished());
}

TEST_F(EnvFixture, ReleaseDuringTheAttackKeepsTheFullSlope)
{
    setValue(EnvADSFR_c::kATime, 1000);
    setValue(EnvADSFR_c::kRTime, 1000);
    noteOn();
    run(2756);
    ASSERT_NEAR(seg.value, 0.5f, 1e-3);
    env.noteOff(0, Note_c(60, 0));
    EXPECT_NEAR(seg.value, 0.5f, 1e-3);
    EXPECT_NEAR(seg.increment, -1.0f / 5512.0f, 1e-9); // the slope of a full release
    EXPECT_NEAR(seg.steps, 2756, 1);                    // half of "R Time"

    // The same with curves: the release is re-entered at the level it starts from.
    setValue(EnvADSFR_c::kLogDecay, 1);
    noteOn();
    run(1000);
    float level = seg.value;
    env.noteOff(0, Note_c(60, 0));
    EXPECT_FLOAT_EQ(seg.value, level);
    EXPECT_LT(seg.increment, 0.0f);
    int64_t steps = 0;
    while (!env.isFinished() && steps < 10000) {
        run(1);
        ++steps;
    }
    EXPECT_TRUE(env.isFinished());
    EXPECT_LT(steps, 5512);
}

TEST_F(EnvFixture, VelocityAttackOnlyResetsTheGainAtTheDecay)
{
    setValue(EnvADSFR_c::kATime, 1000);
    setValue(EnvADSFR_c::kDTime, 1000);
    setValue(EnvADSFR_c::kRTime, 1000);
    setValue(EnvADSFR_c::kVelocityScale, 100);
    setValue(EnvADSFR_c::kVelocityAttack, 1);
    noteOn(60, 127);
    float vg = env.getVelocityGain();
    EXPECT_NEAR(vg, 4.02f, 0.02f);
    EXPECT_NEAR(seg.steps, 5512.5 / vg, 1.0); // attack shortened
    run(10);
    env.noteOff(0, Note_c(60, 0));
    // Release during the attack: still multiplied by the velocity gain.
    EXPECT_NEAR(seg.increment, -1.0f / static_cast<float>(int(5512.5f * vg)), 1e-8);

    noteOn(60, 127);
    run(seg.steps);
    ASSERT_EQ(env.getSegmentState(), EnvADSFR_c::kDecay);
    EXPECT_EQ(env.getVelocityGain(), 1.0f);
    EXPECT_EQ(seg.steps, 5512);
}

TEST_F(EnvFixture, SyncedTimesIgnoreKeyAndVelocity)
{
    setValue(EnvADSFR_c::kSync, 1);
    setValue(EnvADSFR_c::kASync, 100); // one sixteenth
    setValue(EnvADSFR_c::kPitchScale, 100);
    setValue(EnvADSFR_c::kVelocityScale, 100);
    noteOn(84, 127);
    EXPECT_EQ(seg.steps, 1378); // 0.25 s at 120 beats per minute
    gHostTempo.store(60.0);
    gHostTempoInv.store(1.0 / 60.0);
    noteOn(30, 1);
    EXPECT_EQ(seg.steps, 2756);
}

TEST_F(EnvFixture, PitchScalingHalvesTimesPerOctave)
{
    setValue(EnvADSFR_c::kATime, 1000);
    setValue(EnvADSFR_c::kPitchScale, 100);
    noteOn(72);
    EXPECT_FLOAT_EQ(env.getKeyTrackGain(), 0.5f);
    EXPECT_EQ(seg.steps, 2756);
    noteOn(48);
    EXPECT_EQ(seg.steps, 11025);
}

TEST_F(EnvFixture, EndedEnvelopeOnlyHoldsOnNoteOff)
{
    setValue(EnvADSFR_c::kSLevel, 0);
    noteOn();
    run(20);
    ASSERT_TRUE(env.isFinished());
    seg.steps = 7;
    env.noteOff(0, Note_c(60, 0));
    EXPECT_EQ(seg.steps, ModSegment_c::kForever);
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kEnded);
}

TEST_F(EnvFixture, QuickReleaseDuringACurvedDecayEndsAfterFiveMilliseconds)
{
    setValue(EnvADSFR_c::kLogDecay, 1);
    setValue(EnvADSFR_c::kDTime, 3000);
    setValue(EnvADSFR_c::kSLevel, 200);
    noteOn();
    run(100);
    ASSERT_EQ(env.getSegmentState(), EnvADSFR_c::kDecay);
    env.quickRelease();
    EXPECT_EQ(seg.steps, 28);
    run(27);
    EXPECT_FALSE(env.isFinished());
    run(1);
    EXPECT_TRUE(env.isFinished());
}

TEST_F(EnvFixture, LongHoldAtHighSampleRatesStaysInRange)
{
    // 99,999 s at 192 kHz is about 2.4e9 control steps.
    env.setSampleRate(192000.0f);
    noteOn();
    run(60);
    ASSERT_EQ(env.getSegmentState(), EnvADSFR_c::kFade);
    EXPECT_EQ(seg.steps, ModSegment_c::kForever);
    EXPECT_FLOAT_EQ(seg.value, 1.0f);
    // And a 10 s release at 192 kHz is still exact.
    setValue(EnvADSFR_c::kRTime, 10000);
    env.noteOff(0, Note_c(60, 0));
    EXPECT_EQ(seg.steps, 240000);
}

TEST_F(EnvFixture, NotANumberInTheSegmentIsReset)
{
    setValue(EnvADSFR_c::kATime, 100);
    noteOn();
    run(10);
    seg.value = std::nanf("");
    run(600);
    EXPECT_TRUE(std::isfinite(seg.value));
    EXPECT_EQ(env.getSegmentState(), EnvADSFR_c::kFade);
}

TEST_F(EnvFixture, LegatoKeepsTheRunningSegment)
{
    setValue(EnvADSFR_c::kATime, 1000);
    noteOn();
    run(1000);
    float v = seg.value;
    int32_t s = seg.steps;
    env.noteOn(0, Note_c(64, 100), true, true);
    EXPECT_FLOAT_EQ(seg.value, v);
    EXPECT_EQ(seg.steps, s);
    // keepLevel without legato restarts the attack from the current value.
    env.noteOn(0, Note_c(64, 100), true, false);
    EXPECT_FLOAT_EQ(seg.value, v);
    EXPECT_EQ(seg.steps, 5512);
    EXPECT_NEAR(seg.increment, (1.0f - v) / 5512.0f, 1e-9);
}

} // namespace

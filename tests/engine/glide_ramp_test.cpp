// The glide ramp of a note start, by mode.
#include <gtest/gtest.h>

#include "engine/modules/glide/GlideRamp.h"

namespace {

// Checks the pure calculation behind a glide: start value, step count and increment for a given
// mode, note pair and control rate. A table covers the modes, one test walks a ramp step by step,
// and another pushes the time to both extremes. Offsets are fractions of 48 semitones, and the
// ramp must land on 0 after its last step.
constexpr float kRate44 = 5512.5f;

// Inputs first, then the expected value and steps. A previous note of -1 means the slot has not
// played yet.
struct GlideCase {
    const char* what;
    int32_t mode;
    bool constantRate;
    float bend;
    int32_t previous;
    bool held;
    int32_t note;
    float current;
    bool keepLevel;
    float value;
    int32_t steps;
};

TEST(GlideRamp, StartValueAndLengthByMode)
{
    // At 0.03 s a full ramp is int(165.375 + 0.5) = 165 steps. Constant rate scales that by the
    // interval: 12 of 48 semitones give 41 steps, and no interval still gives 1. Bend keeps the
    // full length even with constant rate set, and modes that start at 0 keep it too.
    const GlideCase cases[] = {
        {"on, octave up", kGlideOn, false, 0, 60, false, 72, 0, false, -0.25f, 165},
        {"on, constant rate", kGlideOn, true, 0, 60, false, 72, 0, false, -0.25f, 41},
        {"held after a released key", kGlideHeld, false, 0, 60, false, 72, 0, false, 0.0f, 165},
        {"held with a key down", kGlideHeld, false, 0, 60, true, 48, 0, false, 0.25f, 165},
        {"held, constant rate, no interval", kGlideHeld, true, 0, 60, true, 60, 0, false, 0.0f, 1},
        {"bend +12 whatever came before", kGlideBend, true, 12, 30, true, 90, 0, false, 0.25f, 165},
        {"first note of a slot", kGlideOn, false, 0, -1, true, 72, 0, false, 0.0f, 165},
        {"off", kGlideOff, false, 0, 60, true, 72, 0, false, 0.0f, 165},
        {"interval beyond 48 semitones", kGlideOn, false, 0, 0, false, 100, 0, false, -1.0f, 165},
        {"keepLevel adds the running offset", kGlideOn, false, 0, 60, false, 67, 0.1f, true,
         0.1f - 7.0f / 48.0f, 165},
        {"keepLevel ignored by Off", kGlideOff, false, 0, 60, false, 67, 0.1f, true, 0.0f, 165},
    };
    for (const GlideCase& c : cases) {
        GlideSettings_c s;
        s.mode = c.mode;
        s.constantRate = c.constantRate;
        s.bendSemitones = c.bend;
        s.timeSeconds = 0.03f;
        GlideSegment_c g =
            computeGlideStart(s, c.previous, c.held, c.note, c.current, c.keepLevel, kRate44);
        EXPECT_NEAR(g.value, c.value, 1e-6) << c.what;
        EXPECT_EQ(g.steps, c.steps) << c.what;
        // The ramp ends at 0.
        EXPECT_NEAR(g.value + g.increment * g.steps, 0.0f, 1e-6) << c.what;
    }
}

TEST(GlideRamp, PitchOverTimeIsAStraightLineToZero)
{
    GlideSettings_c s;
    s.mode = kGlideOn;
    s.timeSeconds = 0.1f;
    GlideSegment_c g = computeGlideStart(s, 72, false, 60, 0.0f, false, kRate44);
    ASSERT_EQ(g.steps, 551); // int(0.1 x 5512.5 + 0.5)
    float v = g.value;
    for (int32_t step = 0; step < g.steps; ++step) {
        // The check comes before the addition, so v holds exactly 275 increments here.
        if (step == 275) {
            EXPECT_NEAR(v, 0.25f * (1.0f - 275.0f / 551.0f), 1e-5);
        }
        v += g.increment;
    }
    EXPECT_NEAR(v, 0.0f, 1e-5);
}

TEST(GlideRamp, ExtremeTimesStayWithinTheStepRange)
{
    GlideSettings_c s;
    s.mode = kGlideOn;
    s.timeSeconds = 1e12f;
    // 1e12 s at 24000 steps per second is far beyond a 32-bit count, so the length has to be
    // limited before it becomes an integer.
    GlideSegment_c g = computeGlideStart(s, 60, false, 61, 0.0f, false, 24000.0f);
    EXPECT_GT(g.steps, 2000000000);
    s.timeSeconds = 0.0f;
    g = computeGlideStart(s, 60, false, 61, 0.0f, false, 24000.0f);
    // One step is the minimum, which keeps the increment finite when the time is zero.
    EXPECT_EQ(g.steps, 1);
}

} // namespace

// The LFO wave segments: breakpoint shapes, random waveforms, phase and rate changes.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/modules/lfo/LfoRate.h"
#include "engine/modules/lfo/LfoWave.h"

namespace {

// Checks how the LFO wave is cut into straight segments, each with a start value, an increment and
// a whole number of control steps. The caller owns the breakpoint index and the target and passes
// them back on each request, while the wave object keeps the current value and the step fraction
// carried over. Before asking for the next segment the caller must advance the value to the end of
// the current one. Random waveforms use the same scheme with a byte table in place of breakpoints,
// and the last test covers the conversion of tempo values to Hz.
constexpr float kRate44 = 5512.5f;

LfoTiming_c timing(int32_t waveform, float hz, float symmetry = 0.5f)
{
    LfoTiming_c t;
    t.controlRate = kRate44;
    t.frequency = hz;
    t.symmetry = symmetry;
    t.waveform = waveform;
    return t;
}

// One recorded segment: the breakpoint it belongs to, the levels it runs between and its length in
// control steps.
struct Segment {
    int32_t index;
    float start;
    float target;
    int32_t steps;
};

// Runs the shape from its first breakpoint for `count` segments, as the modulator does.
std::vector<Segment> runShape(LfoWave_c& w, const LfoTiming_c& t, int count)
{
    std::vector<Segment> out;
    int32_t state = -1;
    float target = 0.0f;
    // Loads the first segment; the loop records a segment before it fetches the following one, so
    // one more is computed than returned.
    w.nextShapeSegment(0, t, state, target);
    for (int i = 0; i < count; ++i) {
        out.push_back({state, w.waveValue, target, w.waveSteps});
        // Moves to the end of the segment in one go instead of stepping. Without it the next
        // segment would start from the old level and its slope would be wrong.
        w.waveValue += w.waveIncrement * w.waveSteps;
        w.nextShapeSegment(state + 1, t, state, target);
    }
    return out;
}

TEST(LfoWave, TriangAtOneHertzCarriesTheFractionalSteps)
{
    LfoWave_c w;
    w.initShapes();
    std::vector<Segment> s = runShape(w, timing(kLfoTriang, 1.0f), 16);
    // Each breakpoint lasts 1378.125 steps: 1378, and 1379 every eighth segment.
    int32_t total = 0;
    int longOnes = 0;
    for (const Segment& seg : s) {
        EXPECT_TRUE(seg.steps == 1378 || seg.steps == 1379);
        longOnes += seg.steps == 1379;
        total += seg.steps;
    }
    // The 0.125 step left over by each segment adds up to a whole step after eight, so 16 segments
    // contain two long ones. Dropping the remainder would make the LFO run slow.
    EXPECT_EQ(longOnes, 2);
    EXPECT_EQ(total, 4 * 5512 + 2); // four cycles of 5512.5 steps
    const float targets[] = {1.0f, 0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].index, i);
        EXPECT_FLOAT_EQ(s[i].target, targets[i]);
    }
    EXPECT_FLOAT_EQ(s[0].start, 0.0f);
    EXPECT_NEAR(s[2].start, 0.0f, 1e-5);
}

TEST(LfoWave, SawtoothAndSquareJumpOverTheirZeroLengthBreakpoints)
{
    LfoWave_c w;
    w.initShapes();
    std::vector<Segment> saw = runShape(w, timing(kLfoSawtooth, 1.0f), 4);
    // Breakpoint 0 has no length: it only sets the level to +1, and the first segment returned is
    // already breakpoint 1.
    EXPECT_EQ(saw[0].index, 1);
    EXPECT_FLOAT_EQ(saw[0].start, 1.0f); // the jump to +1
    EXPECT_FLOAT_EQ(saw[0].target, 0.0f);
    EXPECT_FLOAT_EQ(saw[1].target, -1.0f);
    EXPECT_EQ(saw[2].index, 1); // next cycle: jump again
    EXPECT_FLOAT_EQ(saw[2].start, 1.0f);

    // A new object, so that no step fraction or level from the sawtooth run leaks into the square.
    LfoWave_c q;
    q.initShapes();
    std::vector<Segment> sq = runShape(q, timing(kLfoSquare, 1.0f), 4);
    EXPECT_EQ(sq[0].index, 1);
    EXPECT_FLOAT_EQ(sq[0].start, 1.0f);
    EXPECT_FLOAT_EQ(sq[0].target, 1.0f);
    // Breakpoint 2 is the jump to -1 and is passed over like breakpoint 0, leaving two flat
    // segments of about 2756 steps each.
    EXPECT_EQ(sq[1].index, 3);
    EXPECT_FLOAT_EQ(sq[1].start, -1.0f);
    EXPECT_FLOAT_EQ(sq[1].target, -1.0f);
    EXPECT_NEAR(sq[0].steps + sq[1].steps, 5512.5, 1.0);
}

TEST(LfoWave, SymmetryStretchesTheHalves)
{
    LfoWave_c w;
    w.initShapes();
    std::vector<Segment> s = runShape(w, timing(kLfoTriang, 1.0f, 0.25f), 4);
    // First half 12.5 % per breakpoint, second half 37.5 %.
    EXPECT_NEAR(s[0].steps, 0.125 * 5512.5, 1.0);
    // Symmetry 0.25 gives the first half a quarter of the cycle, split over two breakpoints: about
    // 689 steps each, against about 2067 in the second half.
    EXPECT_NEAR(s[1].steps, 0.125 * 5512.5, 1.0);
    EXPECT_NEAR(s[2].steps, 0.375 * 5512.5, 1.0);
    EXPECT_NEAR(s[3].steps, 0.375 * 5512.5, 1.0);
    // 0.499..0.501 counts as 0.5.
    LfoWave_c w2;
    w2.initShapes();
    std::vector<Segment> even = runShape(w2, timing(kLfoTriang, 1.0f, 0.5005f), 2);
    // Taken literally, 0.5005 would give 0.25025 x 5512.5 = 1379.5 steps, so 1378 shows that the
    // value was snapped to 0.5.
    EXPECT_EQ(even[0].steps, 1378);
}

TEST(LfoWave, WaveformChangeWithTheOldIndexPastTheNewListEnds)
{
    // A sine runs at breakpoint 13; the waveform becomes Square and every breakpoint is
    // shorter than a step (a very high rate). The skip loop must end.
    LfoWave_c w;
    w.initShapes();
    // At this rate a cycle lasts about 0.0055 steps, so no breakpoint can ever fill a whole step.
    LfoTiming_c t = timing(kLfoSquare, 1000000.0f);
    int32_t state = 13;
    float target = 0.0f;
    w.nextShapeSegment(0, t, state, target);
    // With nothing long enough to play, the result is a flat segment of 8 steps, after which the
    // caller asks again.
    EXPECT_EQ(w.waveSteps, 8);
    EXPECT_EQ(w.waveIncrement, 0.0f);
    EXPECT_GE(state, 0);
    // The same from any stale index, also negative ones.
    const int32_t stale[] = {-5, 3, 4, 99, 2147483000};
    // The values lie below, around and far above the list; the largest is just 647 short of the
    // int32 maximum. The search must end without relying on meeting the old index.
    for (int32_t old : stale) {
        state = old;
        w.nextShapeSegment(2, t, state, target);
        EXPECT_EQ(w.waveSteps, 8) << old;
    }
}

TEST(LfoWave, PhaseOfHalfACycleOnSineStartsFallingFromZero)
{
    LfoWave_c w;
    w.initShapes();
    int32_t state = 0;
    float target = 0.0f;
    w.setShapePhase(0.5f, timing(kLfoSine, 1.0f), state, target);
    // x = 0.5 is where breakpoint 6 (level 0) ends and breakpoint 7 (-0.6) begins; the summed
    // fractions may put it on either side, the wave is the same.
    EXPECT_NEAR(w.waveValue, 0.0f, 1e-6);
    // If rounding left the phase on breakpoint 6, a single step remains there; play it and move on
    // so that both outcomes meet the same checks below.
    if (state == 6) {
        EXPECT_EQ(w.waveSteps, 1);
        w.waveValue += w.waveIncrement * w.waveSteps;
        w.nextShapeSegment(state + 1, timing(kLfoSine, 1.0f), state, target);
    }
    EXPECT_EQ(state, 7);
    EXPECT_FLOAT_EQ(target, -0.6f);
    EXPECT_LT(w.waveIncrement, 0.0f);
    EXPECT_NEAR(w.waveSteps, 0.1 * 5512.5, 2.0);

    // Mid-breakpoint: a quarter into the first triangle segment.
    w.setShapePhase(0.0625f, timing(kLfoTriang, 1.0f), state, target);
    // A phase of 0.0625 is a quarter of the first breakpoint's 0.25 cycle, so the level is 0.25
    // and three quarters of the steps remain to reach 1.0.
    EXPECT_EQ(state, 0);
    EXPECT_NEAR(w.waveValue, 0.25f, 1e-6);
    EXPECT_NEAR(w.waveSteps, 0.75 * 1378, 1.0);
    EXPECT_NEAR(w.waveValue + w.waveIncrement * w.waveSteps, 1.0f, 1e-5);
}

TEST(LfoWave, NoiseGlidesAndSampleHoldJumpsEveryEighthCycle)
{
    LfoWave_c w;
    w.initShapes();
    // Byte i holds the value i, so an expected level follows directly from the table index.
    for (int i = 0; i < 256; ++i)
        w.setRandomByte(i, static_cast<uint8_t>(i));
    LfoTiming_c t = timing(kLfoNoise, 1.0f);
    int32_t state = 9;
    float target = 0.0f;
    w.waveValue = 0.0f;
    w.nextRandomSegment(false, t, state, target);
    // The index advances before the table is read: from 9 it goes to 10, whose level is 20/255 -
    // 1, about -0.92.
    EXPECT_EQ(state, 10);
    EXPECT_FLOAT_EQ(target, 10.0f / 255.0f * 2.0f - 1.0f);
    EXPECT_EQ(w.waveSteps, 689); // int(5512.5 / 8)
    EXPECT_NEAR(w.waveValue + w.waveIncrement * w.waveSteps, target, 1e-5);
    w.nextRandomSegment(true, t, state, target);
    EXPECT_EQ(state, 11);
    // With the hold flag the level jumps to the target at once and stays there, where noise would
    // ramp towards it.
    EXPECT_FLOAT_EQ(w.waveValue, target);
    EXPECT_EQ(w.waveIncrement, 0.0f);
    state = 255;
    w.nextRandomSegment(true, t, state, target);
    // The index wraps after the last of the 256 entries.
    EXPECT_EQ(state, 0);

    // A phase halfway between entries 127 and 128.
    w.setRandomPhase(127.5 / 255.999999999744, true, t, state, target);
    // The index names the entry being approached. The level is midway between bytes 127 and 128,
    // which is 0, and half of the 689 steps remain.
    EXPECT_EQ(state, 128);
    EXPECT_NEAR(w.waveValue, (127.5f / 255.0f) * 2.0f - 1.0f, 1e-5);
    EXPECT_EQ(w.waveSteps, 344); // int(5512.5 x 0.5 / 8)
}

TEST(LfoWave, RateModulationShortensTheRemainderAndKeepsItsEnd)
{
    LfoWave_c w;
    w.waveValue = 0.2f;
    w.waveSteps = 1000;
    w.waveIncrement = 0.0008f; // ends at 1.0
    float rateMod = 0.0f;
    // The second argument holds the modulation already applied and is updated by the call; only
    // the difference between the two changes the length.
    w.rescaleWaveRate(0.0f, rateMod); // unchanged
    EXPECT_EQ(w.waveSteps, 1000);
    // A rise of 0.5 doubles the speed: the remaining 0.8 is covered in 500 steps, with the
    // increment doubled to 0.0016.
    w.rescaleWaveRate(0.5f, rateMod);
    EXPECT_EQ(w.waveSteps, 500);
    EXPECT_FLOAT_EQ(rateMod, 0.5f);
    EXPECT_NEAR(w.waveValue + w.waveIncrement * w.waveSteps, 1.0f, 1e-6);
    w.rescaleWaveRate(-1.0f, rateMod); // 2^3 slower
    // From 0.5 to -1 is a drop of 1.5 at two octaves per unit, so 500 steps become 500 x 8.
    EXPECT_EQ(w.waveSteps, 4000);
}

TEST(LfoWave, BrokenStateIsReset)
{
    LfoWave_c w;
    w.initShapes();
    w.waveValue = std::nanf("");
    // An infinite carry would spoil the step count, and a NaN level would spread into every later
    // increment.
    w.stepCarry = INFINITY;
    int32_t state = 0;
    float target = 0.0f;
    w.nextShapeSegment(1, timing(kLfoTriang, 1.0f), state, target);
    EXPECT_TRUE(std::isfinite(w.waveValue));
    EXPECT_TRUE(std::isfinite(w.waveIncrement));
    // The plain length of 1378.125 steps cut to a whole number, so nothing of the bad carry is
    // left.
    EXPECT_EQ(w.waveSteps, 1378);
}

TEST(LfoRate, TempoValuesAndTheirFloor)
{
    EXPECT_FLOAT_EQ(lfoFrequency(3.0f, 7, 120.0, true), 2.0f); // " 1/4 " at 120
    EXPECT_FLOAT_EQ(lfoFrequency(3.0f, kLfoTempoOff, 120.0, true), 3.0f);
    EXPECT_FLOAT_EQ(lfoFrequency(3.0f, 7, 5.0, true), 3.0f); // host tempo below 6
    // The last argument switches the floor on; with false even 5 beats per minute counts, giving
    // 5/60 Hz.
    EXPECT_NEAR(lfoFrequency(3.0f, 7, 5.0, false), 5.0f / 60.0f, 1e-7);
    // This value spans 96 beats per cycle, and 120 beats per minute are 2 per second, hence 2/96
    // Hz.
    EXPECT_NEAR(lfoFrequency(1.0f, -12, 120.0, true), 2.0f / 96.0f, 1e-7);
    EXPECT_NEAR(lfoFrequency(1.0f, 2, 90.0, true), 1.5f / 2.6666f, 1e-6);
    EXPECT_FLOAT_EQ(lfoTempoBeats(26), 3.75f);
    // 40 lies outside the known values and falls back to one beat.
    EXPECT_FLOAT_EQ(lfoTempoBeats(40), 1.0f);
    // Entries are 5 characters wide without separators, so entry n starts at n x 5. A label of
    // another width would shift those after it.
    EXPECT_EQ(std::string(kLfoSimpTempoList).size(), 40u * 5u);
    EXPECT_EQ(std::string(kLfoTempoList).substr(0, 10), " Off 16/1*");
    EXPECT_EQ(std::string(kLfoSimpTempoList).substr(20 * 5, 5), " 1/4 ");
}

} // namespace

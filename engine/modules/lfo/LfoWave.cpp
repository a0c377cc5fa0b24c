/*
 * Builds an LFO wave one straight segment at a time. Value, increment and step count live here,
 * while the caller holds the list or table position and the target level, which these calls
 * update. initShapes has to run first, since the other calls read the lists and the table it
 * fills. After that the next-segment calls compute the following segment, the phase calls place
 * the wave inside its cycle, and rescaleWaveRate alters the segment in progress. stepCarry links
 * successive shape segments.
 */
#include "engine/modules/lfo/LfoWave.h"

#include "engine/modules/envelope/SegmentMath.h"
#include "foundation/params/SafeDiv.h"
#include "foundation/runtime/Random.h"

namespace {

// The durations of each half add up to 50. The symmetry factors 2s and 2(1 - s) rely on this: they
// stretch one half by what the other loses, so the cycle keeps its length.
struct ShapeList {
    int32_t count;
    LfoBreakpoint_c points[LfoWave_c::kMaxBreakpoints];
};

// (duration %, level x 50, half)
const ShapeList kShapes[4] = {
    {14, {{10, 30, 0}, {8, 45, 0}, {6, 50, 0}, {2, 50, 0}, {6, 45, 0}, {8, 30, 0}, {10, 0, 0},
          {10, -30, 1}, {8, -45, 1}, {6, -50, 1}, {2, -50, 1}, {6, -45, 1}, {8, -30, 1}, {10, 0, 1}}},
    {4, {{25, 50, 0}, {25, 0, 0}, {25, -50, 1}, {25, 0, 1}}},
    {3, {{0, 50, 0}, {50, 0, 0}, {50, -50, 1}}},
    {4, {{0, 50, 0}, {50, 50, 0}, {0, -50, 1}, {50, -50, 1}}},
};

inline float levelOf(const LfoBreakpoint_c& b) { return static_cast<float>(b.level) * 0.02f; }

} // namespace

void LfoWave_c::initShapes()
{
    // Clears all six lists, so the two random waveforms keep a count of 0, which breakpointCount
    // reports and the shape methods take as nothing to do.
    for (int32_t w = 0; w < kShapeCount; ++w) {
        shapeCounts[w] = 0;
        for (int32_t i = 0; i < kMaxBreakpoints; ++i)
            shapes[w][i] = LfoBreakpoint_c();
    }
    for (int32_t w = 0; w < 4; ++w) {
        shapeCounts[w] = kShapes[w].count;
        for (int32_t i = 0; i < kShapes[w].count; ++i)
            shapes[w][i] = kShapes[w].points[i];
    }
    for (int32_t i = 0; i < kRandomSize; ++i)
        randomTable[i] = static_cast<uint8_t>(random15() & 0xff);
}

int32_t LfoWave_c::breakpointCount(int32_t waveform) const
{
    if (waveform < 0 || waveform >= kShapeCount)
        return 0;
    return shapeCounts[waveform];
}

float LfoWave_c::randomLevel(int32_t i) const
{
    return static_cast<float>(randomTable[i & 255]) / 255.0f * 2.0f - 1.0f;
}

void LfoWave_c::sanitize()
{
    // The next segment starts from waveValue, so a NaN left here would spread to every later one.
    if (!isFiniteF(waveValue))
        waveValue = 0.0f;
    if (!isFiniteF(waveIncrement))
        waveIncrement = 0.0f;
    if (!isFiniteF(stepCarry))
        stepCarry = 0.0f;
}

float LfoWave_c::cycleFraction(const LfoTiming_c& t, int32_t i) const
{
    const LfoBreakpoint_c& b = shapes[t.waveform][i];
    float factor = 1.0f;
    // At symmetry 0.75 the factors are 1.5 and 0.5, so Triang's 25 percent pieces last 37.5 and
    // 12.5 percent. Near 0.5 the factor stays exactly 1.
    if (t.symmetry < 0.499f || t.symmetry > 0.501f)
        factor = b.half == 0 ? 2.0f * t.symmetry : 2.0f * (1.0f - t.symmetry);
    return static_cast<float>(b.duration) * 0.01f * factor;
}

int32_t LfoWave_c::breakpointSteps(const LfoTiming_c& t, int32_t i)
{
    // With x = 6.6 and n = 6, the remaining 0.6 is added to the next breakpoint's length.
    float x = safeDiv(t.controlRate, t.frequency) * t.rateFactor * t.velocityGain *
                  t.keyTrackGain * cycleFraction(t, i) +
              stepCarry;
    int32_t n = clampStepsOrZero(x);
    // A carry is a fraction of a step; a clamped or broken length carries nothing.
    stepCarry = (n < kForeverSteps && x >= 0.0f) ? x - static_cast<float>(n) : 0.0f;
    if (!isFiniteF(stepCarry))
        stepCarry = 0.0f;
    return n;
}

void LfoWave_c::nextShapeSegment(int32_t index, const LfoTiming_c& t, int32_t& state, float& target)
{
    int32_t count = breakpointCount(t.waveform);
    if (count <= 0 || t.controlRate <= 1.0f)
        return;
    sanitize();
    int32_t held = state;
    state = index;
    // Each pass either ends the search or skips one breakpoint, so `count` passes visit the
    // whole cycle. The bound matters when the waveform changed under a running note: the
    // index held before may lie past the new list, and the wrap test alone would never meet.
    for (int32_t pass = 0;; ++pass) {
        if (state >= count || state < 0) {
            state = 0;
            waveValue = 0.0f;
        }
        // Every cycle starts from level 0, also when the caller passes index 0 itself and the wrap
        // above is not taken.
        if (state == 0)
            waveValue = 0.0f;
        float start = waveValue;
        target = levelOf(shapes[t.waveform][state]);
        int32_t n = breakpointSteps(t, state);
        // Square shows the skip: breakpoint 0 has no length, so the value jumps to 1, and
        // breakpoint 1 then runs flat from 1 to 1 for half a cycle.
        if (n >= 1) {
            // A swing from -1 to 1 in a single step is 2, hence the limit.
            waveIncrement = clampF((target - start) / static_cast<float>(n), -2.0f, 2.0f);
            waveSteps = n;
            return;
        }
        ++state;
        waveValue = target;
        if (state % count == held || pass + 1 >= count) {
            waveIncrement = 0.0f;
            waveSteps = 8;
            return;
        }
    }
}

int32_t LfoWave_c::randomSegmentSteps(const LfoTiming_c& t, float remaining)
{
    // At 100 control steps per second and 1 Hz, with all factors 1, a full entry is 12.5 steps
    // before clamping. No fraction is carried here.
    float x = safeDiv(1.0f, t.frequency) * t.rateFactor * t.velocityGain * t.keyTrackGain *
              t.controlRate * remaining * 0.125f;
    return clampSteps(x);
}

void LfoWave_c::nextRandomSegment(bool hold, const LfoTiming_c& t, int32_t& state, float& target)
{
    if (t.controlRate <= 1.0f)
        return;
    sanitize();
    // Wraps 255 to 0 and also brings a negative state into 0..255.
    state = ((state % 256) + 256 + 1) % 256;
    target = randomLevel(state);
    int32_t n = randomSegmentSteps(t, 1.0f);
    waveSteps = n;
    if (hold) {
        waveValue = target;
        waveIncrement = 0.0f;
    } else {
        waveIncrement = clampF((target - waveValue) / static_cast<float>(n), -2.0f, 2.0f);
    }
}

void LfoWave_c::setRandomPhase(double x, bool interpolate, const LfoTiming_c& t, int32_t& state,
                               float& target)
{
    // The negated test also catches NaN, which would otherwise reach the integer cast.
    if (!(x >= 0.0))
        x = 0.0;
    if (x > 1.0)
        x = 1.0;
    // The factor is just under 256, so x = 1 still lands in entry 255. For x = 0.3, p is about
    // 76.8: entry 76, four fifths of the way to entry 77.
    double p = x * 255.999999999744;
    int32_t i = static_cast<int32_t>(p);
    if (i < 0)
        i = 0;
    if (i > 255)
        i = 255;
    float frac = static_cast<float>(p - i);
    float a = randomLevel(i);
    state = (i + 1) % 256;
    target = randomLevel(state);
    waveValue = interpolate ? a + (target - a) * frac : target;
    // The phase places the wave on the table; rate modulation and the note factors do not
    // enter here.
    float x8 = safeDiv(1.0f, t.frequency) * t.controlRate * (1.0f - frac) * 0.125f;
    int32_t n = clampSteps(x8);
    waveSteps = n;
    waveIncrement =
        interpolate ? clampF((target - waveValue) / static_cast<float>(n), -1.0f, 1.0f) : 0.0f;
}

void LfoWave_c::setShapePhase(float x, const LfoTiming_c& t, int32_t& state, float& target)
{
    x = clampF(isFiniteF(x) ? x : 0.0f, 0.0f, 1.0f);
    int32_t count = breakpointCount(t.waveform);
    if (count <= 0)
        return;
    double a = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        double b = a + static_cast<double>(cycleFraction(t, i));
        // Rounding in the summed fractions could end just below 1 and leave x = 1 without a
        // breakpoint.
        if (i == count - 1)
            b = 1.0;
        // Zero-length breakpoints are passed over, which also keeps the division below from
        // dividing by zero. Triang at x = 0.3 and symmetry 0.5 falls in 0.25..0.5: c = 0.2, and
        // the value is 0.8 on the way from 1 to 0.
        if (b > a && x <= b) {
            float c = clampF(static_cast<float>((x - a) / (b - a)), 0.0f, 1.0f);
            state = i;
            int32_t n = breakpointSteps(t, i);
            int32_t steps = clampSteps((1.0f - c) * static_cast<float>(n));
            float u = i > 0 ? levelOf(shapes[t.waveform][i - 1]) : 0.0f;
            float v = levelOf(shapes[t.waveform][i]);
            target = v;
            waveSteps = steps;
            waveValue = u + (v - u) * c;
            waveIncrement = clampF((v - waveValue) / static_cast<float>(steps), -1.0f, 1.0f);
            return;
        }
        a = b;
    }
}

void LfoWave_c::rescaleWaveRate(float x, float& rateMod)
{
    if (x == rateMod)
        return;
    sanitize();
    // The end level must be taken before waveSteps changes, because the new increment is derived
    // from it.
    float end = clampF(waveValue + static_cast<float>(waveSteps) * waveIncrement, -1.0f, 1.0f);
    // Going from 0 to 0.5 gives a factor of 0.5: 40 remaining steps become 20 and the slope
    // doubles.
    double factor = exp2Exact(2.0 * (static_cast<double>(rateMod) - x));
    waveSteps = clampSteps(static_cast<double>(waveSteps) * factor + 0.5);
    rateMod = x;
    waveIncrement = (end - waveValue) / static_cast<float>(waveSteps);
}

/*
 * Cuts a curved envelope stage into straight pieces and walks through them. build fills the table
 * and returns piece 0 itself, so the first call of next moves to piece 1. resumeAtLevel changes
 * the built table in place and sets the walk to the piece it enters, after which next carries on
 * from there.
 */
#include "engine/modules/envelope/EnvCurve.h"

#include "engine/modules/envelope/SegmentMath.h"

#include <cstring>

// The key leaves out e and k because they follow from curve and n. Slots are refilled in turn, so
// the returned pointer holds only until its slot is reused. An unused slot has count 0 and never
// matches, since build passes n of at least 1.
const float* EnvCurveTable_c::curveValues(float curve, float e, int32_t n, float k)
{
    uint32_t bits;
    std::memcpy(&bits, &curve, sizeof bits);
    for (const CurveValues& c : kept)
        if (c.count == n && c.curveBits == bits)
            return c.value;
    CurveValues& c = kept[nextKept];
    nextKept = (nextKept + 1) % kKeptCurves;
    for (int32_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i + 1) * k;
        c.value[i] = curve > 1.0f ? static_cast<float>(powExact(t, e)) : static_cast<float>(powExact(1.0f - t, e));
    }
    c.curveBits = bits;
    c.count = n;
    return c.value;
}

bool EnvCurveTable_c::build(float start, float target, int32_t steps, float curve,
                            float controlRate, float& firstIncrement, int32_t& firstSteps)
{
    float e = curve > 1.0f ? 1.0f / (2.0f - curve) : 1.0f / curve;
    int32_t m = clampStepsOrZero(controlRate * 0.0125f); // 12.5 ms in control steps
    if (m <= 0) {
        clear();
        return false;
    }
    if (steps < 1)
        steps = 1;
    float d = target - start;
    int32_t n = 1;
    // A change of 0.02 or less gets a single straight piece. Otherwise the count is rounded to the
    // nearest: at 4000 steps per second m is 50, so 1000 steps give 20 pieces.
    if (d > 0.02f || d < -0.02f)
        n = clampStepsOrZero(static_cast<float>(steps) / static_cast<float>(m) + 0.5f);
    if (n < 1)
        n = 1;
    if (n > kMaxPieces)
        n = kMaxPieces;

    float k = 0.999999f / static_cast<float>(n);
    // Piece i's t = (i + 1) k; its t^e or (1 - t)^e.
    const float* values = curveValues(curve, e, n, k);
    int32_t given = 0; // steps dealt out so far
    float previous = start;
    for (int32_t i = 0; i < n; ++i) {
        float level;
        if (curve > 1.0f)
            level = start + d * values[i];
        else
            level = start + d * (1.0f - values[i]);
        // Sharing out what is left among the remaining pieces loses no steps to rounding: 10 steps
        // over 4 pieces give 2, 2, 3 and 3.
        int32_t s = (steps - given) / (n - i);
        if (s < 1)
            s = 1;
        given += s;
        pieces[i].endLevel = level;
        pieces[i].steps = s;
        pieces[i].increment = (level - previous) / static_cast<float>(s);
        previous = level;
    }
    pieceIndex = 0;
    pieceCount = n;
    firstIncrement = pieces[0].increment;
    firstSteps = pieces[0].steps;
    return true;
}

void EnvCurveTable_c::resumeAtLevel(float level, float& value, float& increment, int32_t& steps)
{
    // The lower bound lies above the point where a release to 0 ends, so even a level of 0 finds a
    // piece.
    float a = clampF(level, 0.0001f, 0.9999f);
    float b = 1.0f; // start of the current piece
    for (int32_t i = 0; i < pieceCount; ++i) {
        EnvCurvePiece_c& p = pieces[i];
        float lo = b < p.endLevel ? b : p.endLevel;
        float hi = b < p.endLevel ? p.endLevel : b;
        if (a >= lo && a <= hi) {
            float f;
            // A flat piece would divide by zero below; without a slope it keeps its whole length.
            if (p.endLevel == b) {
                f = (p.increment > 1e-10f || p.increment < -1e-10f) ? 1.0f : 0.0f;
            } else {
                f = (a - b) / (p.endLevel - b);
                if (f > 1.0f)
                    f = 1.0f;
            }
            // Example: a piece from 1.0 to 0.6 in 40 steps, entered at 0.7, has f = 0.75. It drops
            // 30 steps and keeps 10, which at -0.01 each still end at 0.6.
            p.steps -= clampStepsOrZero(static_cast<double>(p.steps) * f);
            if (p.steps < 1)
                p.steps = 1;
            pieceIndex = i;
            value = a;
            increment = p.increment;
            steps = p.steps;
            return;
        }
        b = p.endLevel;
    }
    if (pieceCount > 0) {
        pieceIndex = pieceCount - 1;
        pieces[pieceIndex].steps = 1;
        pieces[pieceIndex].increment = 0.0f;
    }
    value = a;
    increment = 0.0f;
    steps = 1;
}

bool EnvCurveTable_c::next(float& increment, int32_t& steps)
{
    // The index stops at pieceCount, so further calls keep returning false.
    if (pieceIndex < pieceCount)
        ++pieceIndex;
    if (pieceIndex >= pieceCount)
        return false;
    increment = pieces[pieceIndex].increment;
    steps = pieces[pieceIndex].steps;
    return true;
}

/*
 * Connects the piece table to the published segment: pieces start from the running value, and a
 * resumed release writes value, increment and steps back through the published pointers.
 */
#include "engine/modules/envelope/Envelope.h"

#include "engine/modules/envelope/SegmentMath.h"

void Envelope_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    Modulator_c::noteOn(set, note, keepLevel, legato);
    if (!legato)
        curve.clear();
}

void Envelope_c::scaleStageTime(float* time, int32_t index)
{
    if (time == nullptr || index < 0 || index >= kNoteMods)
        return;
    float a = clampF(0.5f * noteMods[index], -1.0f, 1.0f);
    // The clamp lets NaN through; 0 gives a factor of 1.
    if (!isFiniteF(a))
        a = 0.0f;
    // A modulation value of 1 gives a = 0.5 and about 2^-2, a quarter of the time.
    double p = pow2Approx(-static_cast<double>(a));
    double scaled = static_cast<double>(*time) * (p * p * p * p);
    *time = scaled < 0.0 ? 0.0f : static_cast<float>(scaled);
}

bool Envelope_c::buildCurvePieces(float target, int32_t steps, float c, float& increment,
                                  int32_t& firstSteps)
{
    if (!connected)
        return false;
    return curve.build(*valueOut, target, steps, c, getControlRate(), increment, firstSteps);
}

void Envelope_c::resumeAtLevel(float level)
{
    if (!connected)
        return;
    curve.resumeAtLevel(level, *valueOut, *incrementOut, *stepsOut);
}

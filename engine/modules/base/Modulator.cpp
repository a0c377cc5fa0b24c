/*
 * Binds a modulator to the three fields of a segment, writes the quick-release ramp into them and
 * checks what nextSegment computed. connect has to come first: until then quickRelease writes no
 * ramp and requestSegment does nothing.
 */
#include "engine/modules/base/Modulator.h"

#include <cmath>
#include <cstring>

#include "foundation/params/SafeDiv.h"

void Modulator_c::setSampleRate(float rate)
{
    Part_c::setSampleRate(rate * 0.125f);
}

void Modulator_c::connect(float* value, float* increment, int32_t* steps)
{
    if (value == nullptr || increment == nullptr || steps == nullptr)
        return;
    valueOut = value;
    incrementOut = increment;
    stepsOut = steps;
    *valueOut = 0.0f;
    *incrementOut = 0.0f;
    *stepsOut = ModSegment_c::kForever;
    connected = 1;
}

void Modulator_c::connect(ModSegment_c* segment)
{
    if (segment != nullptr)
        connect(&segment->value, &segment->increment, &segment->steps);
}

void Modulator_c::quickRelease()
{
    Part_c::quickRelease();
    if (!connected)
        return;
    segmentState = kQuickReleaseState;
    segmentSub = 0;
    // 5 ms, and at least one step so the ramp ends (and its increment stays finite).
    int32_t steps = static_cast<int32_t>(sampleRate * 0.005f + 0.5f);
    // At 48000 Hz sampleRate holds 6000, so 5 ms is 30 steps; below 800 Hz the count would round
    // to 0.
    if (steps < 1)
        steps = 1;
    *stepsOut = steps;
    *incrementOut = safeDiv(-*valueOut, static_cast<float>(steps));
}

void Modulator_c::requestSegment()
{
    if (!connected)
        return;
    nextSegment();
    if (*stepsOut < 1)
        *stepsOut = 1;
    // step() keeps adding to value, so a NaN would stay in the output from step to step.
    if (!std::isfinite(*valueOut))
        *valueOut = 0.0f;
    if (!std::isfinite(*incrementOut))
        *incrementOut = 0.0f;
}

float Modulator_c::getSegmentSubFloat() const
{
    float x;
    std::memcpy(&x, &segmentSub, sizeof x);
    return x;
}

void Modulator_c::setSegmentSubFloat(float x)
{
    // Copies the bits; a plain conversion to the integer would turn a level of 0.5 into 0.
    std::memcpy(&segmentSub, &x, sizeof x);
}

#pragma once
// ModSegment_c: the output of a modulator, a linear segment that the voice advances once
// per control step (8 samples): `value` moves by `increment` each step while `steps` counts
// down; when it reaches 0 the voice asks the modulator for its next segment
// (Modulator_c::requestSegment). The record lives in the voice; the modulator writes it
// through the pointers bound by Modulator_c::connect.
//
// Every segment lasts at least one step: a modulator that answered 0 steps would have the
// voice ask again at once, for ever, in the same control step.

#include <cstdint>

struct ModSegment_c {
    // Steps of a segment that never ends (2^31 - 1 - 1024).
    static constexpr int32_t kForever = 2147483647 - 1024;

    float value = 0.0f;       // the modulator's output now
    float increment = 0.0f;   // added to value every control step
    int32_t steps = kForever; // control steps left in the segment

    // One control step: value moves on, the count goes down. True when the segment has
    // ended and the next one is due. Audio thread.
    bool step()
    {
        value += increment;
        if (steps != kForever)
            --steps;
        return steps <= 0;
    }
};

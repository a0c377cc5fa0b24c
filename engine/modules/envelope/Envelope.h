#pragma once
// Envelope_c: the base of the envelopes. It owns the table of straight pieces into which a
// curved stage is cut (EnvCurveTable_c) and the operations that build the table from the
// running value and re-enter it at a given level. The voice advances the published segment
// every control step and asks for the next one when its steps run out; a curved stage is
// therefore a chain of short straight segments.
//
// Audio thread (note calls and segments). Fixed storage, nothing allocated.

#include <cstdint>

#include "engine/modules/base/Modulator.h"
#include "engine/modules/envelope/EnvCurve.h"

class Envelope_c : public Modulator_c {
public:
    Envelope_c() = default;
    ~Envelope_c() override = default;

    // The part's note-on; without legato the piece walk starts afresh.
    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;

    // 75: scales a stage time (seconds) by the note's modulation value of the stage:
    // time x P(-a)^4, a = clamp(0.5 x noteMods[index], -1, 1), P the cubic 2^x
    // approximation; never negative. With the values at 0 the factor is 1.
    virtual void scaleStageTime(float* time, int32_t index);

    // Builds the pieces of a stage from the published value to `target` over `steps` control
    // steps with the given curve. True with piece 0's increment and steps; false when the
    // control rate is too low for pieces (the straight segment stays).
    bool buildCurvePieces(float target, int32_t steps, float curve, float& increment,
                          int32_t& firstSteps);
    // Re-enters the pieces of a release built from full level at `level` and publishes the
    // segment to continue with.
    void resumeAtLevel(float level);

    const EnvCurveTable_c& getCurve() const { return curve; }

protected:
    EnvCurveTable_c curve;
    uint8_t releasedEarly = 0; // released during the attack or the decay
};

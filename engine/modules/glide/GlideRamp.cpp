/*
 * Works out the straight pitch ramp of a note start. The mode picks the start offset, the settings
 * and control rate give the length in steps, and the slope is chosen so that the offset reaches 0
 * on the last step.
 */
#include "engine/modules/glide/GlideRamp.h"

#include "engine/modules/envelope/SegmentMath.h"
#include "foundation/params/SafeDiv.h"

namespace {
constexpr float kPerSemitone = 0.020833334f; // 1 / 48
}

GlideSegment_c computeGlideStart(const GlideSettings_c& s, int32_t previousNote, bool keyWasHeld,
                                 int32_t note, float currentValue, bool keepLevel,
                                 float controlRate)
{
    if (!isFiniteF(currentValue))
        currentValue = 0.0f;
    // Moving from note 60 up to 72 gives -12 / 48 = -0.25, so the ramp starts at the old pitch and
    // rises.
    float d = previousNote >= 0 ? static_cast<float>(previousNote - note) * kPerSemitone : 0.0f;
    float value = 0.0f;
    switch (s.mode) {
    case kGlideHeld:
        if (keyWasHeld)
            value = keepLevel ? d + currentValue : d;
        break;
    case kGlideOn:
        value = keepLevel ? d + currentValue : d;
        break;
    case kGlideBend:
        value = s.bendSemitones * kPerSemitone;
        break;
    default:
        break;
    }
    value = clampF(value, -1.0f, 1.0f);

    float t = s.timeSeconds;
    // At constant rate the time scales with the interval: 24 semitones give d = 0.5 and take half
    // of timeSeconds.
    if ((s.mode == kGlideHeld || s.mode == kGlideOn) && s.constantRate)
        t = t * (d < 0.0f ? -d : d);
    GlideSegment_c seg;
    seg.value = value;
    seg.steps = clampSteps(t * controlRate + 0.5f);
    seg.increment = -safeDiv(value, static_cast<float>(seg.steps));
    return seg;
}

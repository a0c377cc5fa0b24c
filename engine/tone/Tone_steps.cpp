// Tone_c: what runs once per control step besides the lists (pressure smoothing and the
// instrument's controller steps), and the step bookkeeping of a block.
//
// The voice renders whole control steps of 8 samples, so a block whose length is not a
// multiple of 8 runs a few frames ahead. Those frames are counted; once more than a step's
// worth has piled up, every running modulator segment is stretched by one step (it ends
// at the same value one step later), so the modulators keep their timing over many blocks
// without ever splitting a step.

#include "engine/tone/Tone.h"
#include "engine/tone/VoiceOwner.h"

namespace {
// smoothCounter wraps here: a multiple of 64, so the 64-sample phase is kept, and far below
// the range of an int32 so a note held for days never overflows it.
constexpr int32_t kSmoothCounterWrap = 1 << 30;
} // namespace

void Tone_c::smoothControllers()
{
    if (smoothCounter % kSmoothingFrames == 0) {
        const float c = pressureCoefficient;
        pressureSmoothed = (1.0f - c) * pressureSmoothed + c * pressureTarget;
    }
    smoothCounter += kStepFrames;
    if (smoothCounter % kSmoothingFrames == 0) {
        if (smoothCounter >= kSmoothCounterWrap)
            smoothCounter = 0;
        if (instrument != nullptr && voiceOwner != nullptr)
            voiceOwner->nextSmoothingStep(instrument);
    }
}

void Tone_c::smoothControllersFor(int32_t steps)
{
    // smoothControllers `steps` times, going from one 64-sample boundary to the next: the
    // pressure moves at the step that starts on a boundary, the controllers at the step
    // that ends on one; the steps between change nothing but the counter.
    int32_t counter = smoothCounter;
    const float c = pressureCoefficient;
    int32_t left = steps;
    while (left > 0) {
        // The counter's place within its 64 samples (0..63, also for a negative counter):
        // both are powers of two.
        static_assert((kSmoothingFrames & (kSmoothingFrames - 1)) == 0 && (kStepFrames & (kStepFrames - 1)) == 0,
                      "powers of two");
        const int32_t phase = static_cast<int32_t>(static_cast<uint32_t>(counter) & (kSmoothingFrames - 1));
        if (phase == 0)
            pressureSmoothed = (1.0f - c) * pressureSmoothed + c * pressureTarget;
        if ((phase & (kStepFrames - 1)) != 0) {  // never on a boundary
            counter += left * kStepFrames;
            break;
        }
        const int32_t toBoundary = (kSmoothingFrames - phase) / kStepFrames;
        if (toBoundary > left) {
            counter += left * kStepFrames;
            break;
        }
        counter += toBoundary * kStepFrames;
        left -= toBoundary;
        if (counter >= kSmoothCounterWrap)
            counter = 0;
        if (instrument != nullptr && voiceOwner != nullptr) {
            smoothCounter = counter;
            voiceOwner->nextSmoothingStep(instrument);
        }
    }
    smoothCounter = counter;
}

int32_t Tone_c::beginBlockSteps(int32_t frames, ModSegment_c* segments, int32_t count)
{
    if (frames < 0)
        frames = 0;
    if (frames > kMaxBlockFrames)
        frames = kMaxBlockFrames;
    const int32_t steps = (frames + kStepFrames - 1) / kStepFrames;
    frameSurplus += steps * kStepFrames - frames;
    if (frameSurplus > kStepFrames) {
        if (segments != nullptr)
            for (int32_t i = 0; i < count; ++i)
                stretchSegment(segments[i]);
        frameSurplus -= kStepFrames;
    }
    return steps;
}

void Tone_c::stretchSegment(ModSegment_c& segment)
{
    const int32_t c = segment.steps;
    if (c < 1 || c >= ModSegment_c::kForever - 1)
        return;
    segment.increment =
        static_cast<float>(static_cast<double>(segment.increment) * c / (static_cast<double>(c) + 1.0));
    segment.steps = c + 1;
}

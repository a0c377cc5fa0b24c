/*
 * Decides when a processor has to render, and gives the per-voice form its panned stereo output.
 * process hands the state of the input bus to processWithTail, which calls render while input
 * lasts and until the tail has run out. running and tailFrames carry that state from one call to
 * the next.
 */
#include "engine/modules/base/VariatorBase.h"

#include "engine/buses/InBuffer2.h"

VariatorBase_c::VariatorBase_c()
{
    routed = true; // the patch bay binds the output buses at every note start
}

bool VariatorBase_c::processWithTail(bool inputActive, int32_t frames)
{
    if (inputActive) {
        // Input that returns during the tail marks no restart, so the processor carries on with
        // the state it has.
        if (!running && tailFrames <= 0)
            markRestart(); // a fresh start after full silence
        running = 1;
        render(frames);
        return true;
    }
    // running is still set only on the first silent call, so the tail is loaded once. At 48000 Hz,
    // 0.1 s is 4800 frames; pieces of 256 render it in 19 calls, the last one running past the
    // end.
    if (running)
        tailFrames = static_cast<int32_t>(getTailSeconds() * sampleRate);
    const bool wasTail = tailFrames > 0;
    if (wasTail) {
        render(frames);
        tailFrames -= frames;
    }
    running = 0;
    return wasTail;
}

void VariatorBase_c::render(int32_t) {}

void VariatorBase_c::process(int32_t frames)
{
    if (input != nullptr)
        processWithTail(input->getWriteState() != InBuffer2_c::kNothingWritten, frames);
}

void VariatorBase_c::passThrough(int32_t frames)
{
    if (input != nullptr && output != nullptr && input->getWriteState() != InBuffer2_c::kNothingWritten)
        output->mixFrom(input, frames, false, nullptr);
}

VariatorInst_c::~VariatorInst_c()
{
    delete meter;
}

void VariatorInst_c::tickMeter(int32_t frames)
{
    if (meter != nullptr)
        meter->tick(frames);
}

void VariatorInst_c::setMeter(LevelMeter_c* m)
{
    // Without this test, setting the same meter again would delete it and keep a dangling pointer.
    if (m == meter)
        return;
    delete meter;
    meter = m;
}

void VariatorTone_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    Part_c::noteOn(set, note, keepLevel, legato);
    recalc(kRecalcNoteOn, set, -1);
}

void VariatorTone_c::startNote(int32_t set, Note_c note, bool keepLevel)
{
    Part_c::startNote(set, note, keepLevel);
    recalc(kRecalcNoteOn, set, -1);
}

void VariatorTone_c::renderOutputStage(int32_t) {}

void VariatorTone_c::outputStage(int32_t frames, const float* levelTargets, const float* panInputs,
                                 float& levelState, float& panState)
{
    if (input == nullptr || output == nullptr || levelTargets == nullptr || panInputs == nullptr)
        return;
    const float* in = nullptr;
    if (!input->getMonoRead(&in, false))
        return;
    float* left = nullptr;
    float* right = nullptr;
    if (!output->beginStereoWrite(&left, &right))
        return;
    float level = levelState;
    float p = panState;
    float step = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        if ((i & 7) == 0) {
            const float x = panInputs[i >> 3];
            const float t = levelTargets[i >> 3];
            // p settles at x + 1: centre gives 1 and equal gains, x = -1 tends to 0 and leaves
            // only the left.
            p = (x + 1.0f) * 0.25f + p * 0.75f;
            p = p > 0.00001f ? (p < 1.99999f ? p : 1.99999f) : 0.00001f; // NaN -> 0.00001
            // An eighth of the distance per frame lands on the target after 8 frames: from 0 to
            // 0.8 in steps of 0.1.
            step = (t - level) * 0.125f;
        }
        level += step;
        left[i] += (2.0f - p) * level * in[i];
        right[i] += level * p * in[i];
    }
    output->endStereoWrite();
    // The early returns above leave the caller's level and pan as they were.
    levelState = level;
    panState = p;
}

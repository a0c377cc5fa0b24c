#pragma once
// VariatorBase_c: the base of the processors that take audio from an input bus into an
// output bus (filter, ring modulator, distortion, chorus).
//
// A processor runs while its input carries signal (the input bus's write state is non-zero)
// and for a tail time after the input falls silent (getTailSeconds, 0.1 s here), then stops
// rendering: silent voices cost nothing downstream. The first active block after full
// silence marks a restart, so the processor clears its state (delay lines, integrators) at
// its next render.
//
// VariatorInst_c is the instrument-level form (it may own a level meter); VariatorTone_c is
// the per-voice form and adds a stereo output stage with pan and level.
//
// Operations a processor overrides: render (its work; it clears restartPending when it
// has restarted), getTailSeconds, and from Part_c defineParameters, getTypeCode,
// startNote, checkReady, recalc; VariatorTone_c::renderOutputStage where it has one.
//
// Threads: everything on the audio thread except the binding at the open.

#include <cstdint>

#include "engine/modules/base/LevelMeter.h"
#include "foundation/parts/Part.h"

class VariatorBase_c : public Part_c {
public:
    VariatorBase_c();
    ~VariatorBase_c() override = default;

    // 73: runs render while the input is active and for the tail after; true when it ran.
    virtual bool processWithTail(bool inputActive, int32_t frames);
    // 74: the processor's work; empty here.
    virtual void render(int32_t frames);
    // 75: processWithTail with the input bus's write state (nothing without an input).
    virtual void process(int32_t frames);
    // 76: the output mixes the input in when the input carries signal.
    virtual void passThrough(int32_t frames);
    // 77
    virtual void setRenderMode(int32_t mode) { renderMode = mode; }
    // 78
    virtual float getTailSeconds() { return 0.1f; }
    // 79
    virtual void markRestart() { restartPending = 1; }

    bool isRestartPending() const { return restartPending != 0; }
    bool isRunning() const { return running != 0; }
    int32_t getTailFrames() const { return tailFrames; }
    int32_t getRenderMode() const { return renderMode; }

protected:
    uint8_t restartPending = 0;
    uint8_t running = 0;
    int32_t tailFrames = 0; // frames of tail still to render
    int32_t renderMode = 0;
};

class VariatorInst_c : public VariatorBase_c {
public:
    VariatorInst_c() = default;
    ~VariatorInst_c() override;

    // 80: the meter's tick when there is one.
    virtual void tickMeter(int32_t frames);
    // 81, 82: add or store a + b at the cursor and move it on.
    virtual void addSampleSum(float*& cursor, float a, float b) { addSample(cursor, a + b); }
    virtual void storeSampleSum(float*& cursor, float a, float b) { storeSample(cursor, a + b); }

    // Takes ownership of a meter (null removes it).
    void setMeter(LevelMeter_c* m);
    LevelMeter_c* getMeter() const { return meter; }

protected:
    LevelMeter_c* meter = nullptr; // owned
};

class VariatorTone_c : public VariatorBase_c {
public:
    VariatorTone_c() = default;
    ~VariatorTone_c() override = default;

    // The part's note-on / start-note, then recalc (kRecalcNoteOn, set, -1).
    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;
    void startNote(int32_t set, Note_c note, bool keepLevel) override;

    // 80: empty here.
    virtual void renderOutputStage(int32_t frames);
    // 81: the first input (mono) into the first output as stereo, with a level that glides
    // to each level target over 8 frames and a smoothed pan (0 = centre). levelState and
    // panState persist in the caller's variables; one target and pan entry per 8 frames.
    virtual void outputStage(int32_t frames, const float* levelTargets, const float* panInputs,
                             float& levelState, float& panState);
};

#pragma once
// Modulator_c: the base of the modules that produce a control signal (envelopes, LFOs,
// glide) at the control rate of one step per 8 samples.
//
// The output is a linear segment (ModSegment_c) in the voice: a value, an increment per
// control step and a count of steps left. The voice advances it every control step and,
// when the count runs out, calls requestSegment, which lets the modulator compute its next
// segment (nextSegment) and makes sure the new one lasts at least one step.
//
// setSampleRate passes the control rate (rate x 0.125) on to the part, so every
// rate-derived value of a modulator is per control step.
//
// Operations a module overrides: nextSegment, and from Part_c defineParameters,
// getTypeCode, startNote, noteOff, checkReady, recalc as needed.
//
// Threads: the note and segment calls on the audio thread; connect at the open.

#include <cstdint>

#include "engine/modules/base/ModSegment.h"
#include "foundation/parts/Part.h"

class Modulator_c : public Part_c {
public:
    // Segment state of a quick release.
    static constexpr int32_t kQuickReleaseState = 99;

    Modulator_c() = default;
    ~Modulator_c() override = default;

    // Control rate = rate x 0.125.
    void setSampleRate(float rate) override;
    // A sounding voice taken for a new note: ramp to 0 over 5 ms. Only when connected.
    void quickRelease() override;

    // 73: binds the output segment; ignored when any pointer is null. Starts it as
    // value 0, increment 0, forever.
    virtual void connect(float* value, float* increment, int32_t* steps);
    // Binds all three fields of a segment record.
    void connect(ModSegment_c* segment);
    // 74: computes the next segment into the bound outputs; empty here.
    virtual void nextSegment() {}

    // The voice's call when the segment has run out: nextSegment, then at least one step,
    // and a value and increment that are finite. Audio thread.
    void requestSegment();

    bool isConnected() const { return connected != 0; }
    bool isFinished() const { return finished != 0; }
    int32_t getSegmentState() const { return segmentState; }
    float getSegmentSubFloat() const;
    void setRateModulation(float x) { rateModulation = x; }
    float getRateModulation() const { return rateModulation; }
    float getControlRate() const { return sampleRate; }

protected:
    // segmentSub holds a stage target level as a 32-bit float.
    void setSegmentSubFloat(float x);

    float* valueOut = nullptr;
    float* incrementOut = nullptr;
    int32_t* stepsOut = nullptr;
    uint8_t finished = 1;
    float rateModulation = 0.0f;
    float keyTrackGain = 1.0f;
    float velocityGain = 1.0f;
    int32_t segmentState = 0;
    uint32_t segmentSub = 0;
    uint8_t connected = 0;
};

#pragma once
// VoiceOwner_i: what a voice asks of the plug-in object that owns it. The product's
// plug-in implements it on top of the framework class, its settings parts, its tuning
// table and its instruments; tests drive a voice through a small fake.
//
// Every operation is called on the audio thread (note start and rendering) and must not
// allocate, wait or touch files.

#include <cstdint>

class Instrument_c;

class VoiceOwner_i {
public:
    // The instrument that plays parameter set `set` (its slot); null when there is none.
    virtual Instrument_c* getInstrumentOfSet(int32_t set) = 0;
    // The normalised value 0..1 of the "VelCurve" setting: 0 linear, 1 exponential.
    virtual float getVelocityCurve() = 0;
    // "Pitch Bend Up Amount" and "Pitch Bend Down Amount" of the set, in semitones; the
    // down amount is -1 when it is linked to the up amount.
    virtual int32_t getBendUpSemitones(int32_t set) = 0;
    virtual int32_t getBendDownSemitones(int32_t set) = 0;
    // Semitones per step of the tuning table (1 for twelve-tone equal temperament).
    virtual float getTuningStepSize() = 0;
    // The channel pressure the instrument currently applies, 0..1.
    virtual float getChannelPressure(Instrument_c* instrument) = 0;
    // Moves the instrument's smoothed controllers on by one step of 64 samples.
    virtual void nextSmoothingStep(Instrument_c* instrument) = 0;

protected:
    ~VoiceOwner_i() = default;
};

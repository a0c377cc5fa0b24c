#pragma once
// SynthVoiceOwner_c: the voice owner that the plug-in object gives its voices: it answers
// from the framework plug-in class, its settings parts ("VelCurve" of the plug-in-wide
// settings, the bend amounts of the per-instrument settings), its tuning table and its
// instruments.
//
// Threads: the answers are read on the audio thread (note start and rendering); every one
// is a plain or atomic read. Bind it at the plug-in's open.

#include <cstdint>

#include "engine/tone/VoiceOwner.h"

class Synth;

class SynthVoiceOwner_c : public VoiceOwner_i {
public:
    SynthVoiceOwner_c() = default;
    explicit SynthVoiceOwner_c(Synth* owner) : synth(owner) {}
    virtual ~SynthVoiceOwner_c() = default;

    void bind(Synth* owner) { synth = owner; }
    Synth* getSynth() const { return synth; }

    // Null for a set outside the plug-in's instruments (never another instrument's).
    Instrument_c* getInstrumentOfSet(int32_t set) override;
    float getVelocityCurve() override;
    int32_t getBendUpSemitones(int32_t set) override;
    int32_t getBendDownSemitones(int32_t set) override;
    float getTuningStepSize() override;
    float getChannelPressure(Instrument_c* instrument) override;
    void nextSmoothingStep(Instrument_c* instrument) override;

private:
    Synth* synth = nullptr;
};

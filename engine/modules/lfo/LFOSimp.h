#pragma once
// LFOSimp_c: a low-frequency oscillator with six waveforms (Sine, Triang, Sawtooth, Square
// from breakpoint lists; Noise and Sam&Ho from a table of random bytes), a rate in Hz or in
// note values of the host tempo, and a symmetry that stretches the first half of the cycle
// against the second. Like every modulator it publishes straight control-rate segments
// (LfoWave_c computes them); the chorus owns four of these, LFO_c extends it for the voice.
//
// Audio thread: note-on, segments, phase and rate changes. getPhaseIncrement and the row
// changes of parameterChanged run on the thread that changes settings and touch rows only.

#include <cstdint>

#include "engine/modules/base/Modulator.h"
#include "engine/modules/lfo/LfoWave.h"

class LFOSimp_c : public Modulator_c {
public:
    // Parameter indexes shared by "ML02" and "ML01" rows.
    enum : int32_t {
        kVersion = 0,
        kOnOff = 1,
        kWaveform = 2,
        kFrequency = 3,
        kSync = 4,
        kTempo = 5,
        kSymmetry = 10,
    };
    static constexpr int32_t kSimpleParamCount = 11;
    static const char* const kWaveformItems;

    LFOSimp_c();
    ~LFOSimp_c() override = default;

    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    void parameterChanged(int32_t set, int32_t param) override;
    void nextSegment() override;
    // 75: phase advance per control step, in cycles, of the rate of a set's row (the tempo
    // rate applies at any host tempo here); 0 without a row or a control rate.
    virtual double getPhaseIncrement(int32_t set);
    // 76: places the wave at phase x (0..1) of its cycle and publishes it.
    virtual void setPhase(float x);

    // The part's note-on and a fresh wave (shapes from their first breakpoint at 0, random
    // waveforms from a random table position).
    void restartWave(int32_t set, Note_c note, bool keepLevel, bool legato);
    // A new rate modulation x: the running wave segment keeps its end level.
    void rescaleWaveRate(float x);

    int32_t getWaveform() const;
    const LfoWave_c& getWave() const { return wave; }
    LfoWave_c& getWave() { return wave; }
    // The current timing of the wave (row, control rate, host tempo, rate modulation).
    LfoTiming_c currentTiming() const;

protected:
    // Next wave segment by waveform (without publishing).
    void advanceWave();
    // Wave positioning of setPhase without publishing.
    void positionWave(float x);
    void publishWave();
    float param(int32_t i) const { return row[i].getFloat(); }

    LfoWave_c wave;

private:
    // currentTiming's rate factor for the rate modulation it was computed for (audio thread).
    mutable float factorRateModulation = 0.0f;
    mutable float rateFactor = 1.0f;
};

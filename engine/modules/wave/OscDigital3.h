#pragma once
// OscDigital3_c: the voice's wavetable oscillator (type "GOD2"), a generator that plays the
// band-limited tables of its wave source by linear interpolation (osc::render).
//
// The owner binds a wave source and three control arrays of one value per 8 samples:
// amplitude, pitch offset (1.0 = 48 semitones up) and pulse width (1.0 with "PW" 0.50
// reads the table unwarped), then renders it through Generator_c::render. At note start
// the pitch index (the transposed note) selects the note table, and the phase restarts at
// "Phase" or, with "FreeRun", at a random position.
//
// Threads: note calls and rendering on the audio thread; binding at the open.

#include <cstdint>

#include "engine/modules/base/Generator.h"
#include "engine/modules/wave/OscKernel.h"
#include "engine/modules/wave/WaveROM3.h"

class OscDigital3_c final : public Generator_c {
public:
    enum Param : int32_t {
        kVersion,
        kOnOff,
        kCent,
        kOctave,
        kSemitone,
        kTrack,
        kFreeRun,
        kPulseWidth,
        kPhase,
        kParamCount
    };
    // Longest piece a render call takes (the control arrays hold 32 entries).
    static constexpr int32_t kMaxFrames = 256;

    OscDigital3_c();
    ~OscDigital3_c() override = default;

    void setSampleRate(float rate) override;
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    void startNote(int32_t set, Note_c note, bool keepLevel) override;
    void checkReady() override;
    // Generator_c::render; without a unison spread the one copy goes straight to its kernel.
    bool render(int32_t frames) override;
    bool renderPlain(int32_t frames, int32_t copy) override;
    bool renderAM(int32_t frames, int32_t copy) override;
    bool renderFM(int32_t frames, int32_t copy) override;

    // Binding by the owner (then prepare(kRecalcEnabled)).
    void setWaveSource(WaveROM3_c* source) { waveSource = source; }
    void setControlArrays(const float* amp, const float* pitch, const float* width);

    float getBaseIncrement() const { return baseIncrement; }
    double getCopyPhase(int32_t copy) const { return copyPhases[copy < 0 ? 0 : (copy > 4 ? 4 : copy)]; }
    int32_t getCopyRange(int32_t copy) const { return copyRanges[copy < 0 ? 0 : (copy > 4 ? 4 : copy)]; }
    float getWidthOffset() const { return widthOffset; }
    const WaveSample* getTableInUse() const { return table; }
    // Sets the base increment directly (table positions per sample); for tests of the guards.
    void setBaseIncrement(float inc) { baseIncrement = inc; }

private:
    template <int M>
    bool renderKernel(int32_t frames, int32_t copy);
    static const WaveSample* lookupTable(void* self, int32_t pitchIndex);

    const float* ampSteps = nullptr;
    const float* pitchSteps = nullptr;
    const float* widthSteps = nullptr;
    double copyPhases[kMaxCopies] = {};
    int32_t copyRanges[kMaxCopies] = {};
    osc::StepCache stepCaches[kMaxCopies]; // each copy's first step values of its last call
    float baseIncrement = 0.0f; // table positions per sample at the note's pitch
    double phase = 0.0;
    float copyIncrement = 0.0f;
    int32_t rangeOffset = 0;
    float widthOffset = 0.0f;   // "PW" x 2 - 0.95
    const WaveSample* table = nullptr;
    WaveROM3_c* waveSource = nullptr;
};

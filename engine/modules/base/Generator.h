#pragma once
// Generator_c: the base of the sound modules that make sound from nothing into their output
// bus (the oscillators and the noise generator).
//
// The voice calls render(frames) once per piece. render renders one copy (or, with a
// unison spread above 0.001, several slightly detuned copies, each with its own
// pitchFactor) through the kernel that the render mode selects: renderPlain (0),
// renderFM (1, the first input bus modulates the frequency) or renderAM (2, it modulates
// the amplitude). A module overrides those three kernels; the mode is resolved once per
// copy, never per sample. Generators also compute their pitch from the note and their
// transposition parameters through the tuning table.
//
// Operations a module overrides: renderPlain, renderFM, renderAM (the kernels), and from
// Part_c defineParameters, getTypeCode, startNote, checkReady (and setSampleRate/recalc as
// needed).
//
// Threads: render and the note calls on the audio thread; connect and setRenderMode where
// the plug-in binds its parts (the open).

#include <cstdint>

#include "foundation/parts/Part.h"

class Generator_c : public Part_c {
public:
    // Unison copies rendered when a spread is given (the wavetable oscillator sets 3).
    static constexpr int32_t kMaxCopies = 5;

    explicit Generator_c(bool renderResultMask);
    ~Generator_c() override = default;

    // Part_c's start-note (kept as an overridable step for the generators).
    void startNote(int32_t set, Note_c note, bool keepLevel) override;

    // 73: binds the owner (the tuning table stays as bound) and the sync bitmap array
    // (one bit array per copy, bit f of word f / 32; null = none).
    virtual void connect(PartOwner_i* newOwner, uint32_t** syncBitmapArray);
    // 74, 75
    virtual void setRenderMode(int32_t mode) { renderMode = mode; }
    virtual void setRenderOption(int32_t value) { renderOption = value; }
    // 76: one piece of `frames` frames (at most 256). The result is ANDed with the mask.
    virtual bool render(int32_t frames);
    // 77: the unison copies; the result is that of copy 1.
    virtual bool renderUnison(int32_t frames, float spreadAmount);
    // 78: clears the copy's sync bitmap (when sync is on), then the mode's kernel.
    virtual bool renderCopy(int32_t frames, int32_t copy);
    // 79-81: the kernels; false here.
    virtual bool renderPlain(int32_t frames, int32_t copy);
    virtual bool renderAM(int32_t frames, int32_t copy);
    virtual bool renderFM(int32_t frames, int32_t copy);

    // The note transposed by the octave and semitone parameters (parameter -1 = not used;
    // track off plays note 24); 60 without a tuning table. Note start, audio thread.
    int32_t getPitch(Note_c note, int32_t trackParam, int32_t octaveParam, int32_t semitoneParam);
    // getPitch plus the cent parameter / 100, clamped to 0..127, through the tuning table (Hz).
    float getFrequency(Note_c note, int32_t trackParam, int32_t octaveParam, int32_t semitoneParam,
                       int32_t centParam);

    int32_t getRenderMode() const { return renderMode; }
    int32_t getRenderOption() const { return renderOption; }
    float getPitchFactor() const { return pitchFactor; }
    int32_t getUnisonCount() const { return unisonCount; }
    void setSpread(float s) { spread = s; }
    void setSyncEnabled(bool on) { syncEnabled = on ? 1 : 0; }

protected:
    uint8_t syncEnabled = 0;
    int32_t unisonCount = 5;
    float pitchFactor = 1.0f;   // frequency factor of the copy being rendered
    int32_t renderMode = 0;     // 0 plain, 1 FM, 2 AM
    int32_t renderOption = 0;
    float spread = 0.0f;        // unison detune amount
    uint32_t** syncBitmaps = nullptr;
    uint8_t renderResultMask = 0;
};

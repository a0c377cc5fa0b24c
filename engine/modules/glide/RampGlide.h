#pragma once
// RampGlide_c: the glide (portamento) of a voice. At note start its output jumps to a pitch
// offset that depends on the previous note (1.0 = 48 semitones up) and ramps back to 0 in a
// straight line, then holds. The voice records the previous note per instrument slot before
// the note-on (setPreviousNote).
//
// Audio thread: note start and segments. defineParameters allocates the per-slot arrays when
// the parts are created, before audio starts.

#include <cstdint>
#include <memory>

#include "engine/modules/base/Modulator.h"
#include "engine/modules/glide/GlideRamp.h"

class RampGlide_c : public Modulator_c {
public:
    enum : int32_t { kVersion = 0, kMode, kBend, kTime, kConst, kParamCount };

    RampGlide_c() = default;
    ~RampGlide_c() override = default;

    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;
    // Also allocates the previous-note storage for `sets` slots.
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    void nextSegment() override;
    // 75: the previous note of a slot (clamped into range) and whether a key was still held.
    virtual void setPreviousNote(int32_t slot, int32_t note, bool keyHeld);

    int32_t getSlotCount() const { return slotCount; }
    int32_t getPreviousNote(int32_t slot) const;

private:
    int32_t slotCount = 0;
    std::unique_ptr<int32_t[]> previousNotes; // per slot; -1 = none
    std::unique_ptr<uint8_t[]> keyHeld;       // per slot
};

#pragma once
// FreqTable_i: the tuning table as a part sees it. The tuning part implements it.

#include <cstdint>

class FreqTable_i {
public:
    static constexpr int kEntries = 129; // MIDI notes 0..128

    // kEntries frequencies in Hz, index = MIDI note; null when no table is bound.
    // Read on the audio thread; the table may be rewritten in place by the GUI side.
    virtual const float* getFrequencyTable() const = 0;
    virtual int32_t getNotesPerOctave() const = 0;
    virtual float getStepSize() const = 0; // semitones per table step

protected:
    ~FreqTable_i() = default;
};

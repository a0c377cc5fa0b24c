#pragma once
// SynGloIns_c: the per-instrument settings part "SYG1" (program and bank index, mute, solo,
// choke, MIDI channel, key and velocity zone, receive switches, output selection, preset
// paths). One parameter set per instrument; the set of an instrument is its index. Stored
// with the project in the bank chunk, one block per instrument.
//
// Threads: defined on the thread that runs open; changed on the host's or GUI thread (or
// by a chunk load); the audio thread reads values through the set.

#include <cstdint>

#include "foundation/parts/Part.h"

class SynGloIns_c : public Part_c {
public:
    enum : int32_t {
        kRowVersion = 0,
        kRowProgram = 1,
        kRowUnused2 = 2,
        kRowUnused3 = 3,
        kRowMute = 4,
        kRowSolo = 5,
        kRowNotesOn = 6,
        kRowChoke = 7,
        kRowChannel = 8,
        kRowNoName = 9,
        kRowEdited = 10,
        kRowLegato = 11,
        kRowBendUp = 12,
        kRowUnusedText = 13,
        kRowPresetLoadPath = 14,
        kRowPresetSavePath = 15,
        kRowGlobalDisplay = 16,
        kRowTrigger = 17,
        kRowBank = 18,
        kRowNoteLo = 19,
        kRowNoteHi = 20,
        kRowVeloLo = 21,
        kRowVeloHi = 22,
        kRowNoteFade = 23,  // transpose, semitones
        kRowVeloFade = 24,
        kRowBendDown = 25,  // -1 = "link"
        kRowReceiveModWheel = 26,
        kRowReceivePitchwheel = 27,
        kRowReceiveAftertouch = 28,
        kRowReceiveSustain = 29,
        kRowMasterVol = 30,      // 0.2 dB steps
        kRowOutputSelection = 31,
        kRowMidiModWheel = 32,
        kRows = 33,
    };

    // programs: length of the program list; stereo / mono: output counts (at least one
    // output item is always offered).
    SynGloIns_c(int32_t programs, int32_t stereoOutputs, int32_t monoOutputs);
    ~SynGloIns_c() override;

    // One set per instrument (sets = the instrument count).
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;

    // The item list of "Output Selection" ("S01S02...M01..."); empty before the rows exist.
    const char* getOutputLabels() const { return outputLabels ? outputLabels : ""; }
    int32_t getOutputItemCount() const { return outputCount; }

private:
    void buildOutputLabels();

    int32_t programCount = 0;
    int32_t outputCount = 0;   // stereo plus mono
    int32_t stereoCount = 0;
    int32_t monoCount = 0;
    char* outputLabels = nullptr;  // 3 characters per output item plus a terminator
};

#pragma once
// SynGlo_c: the plug-in-wide settings part "SYG0" of one plug-in object (edited instrument,
// global tuning, output counts, global program and bank, global pitch-bend ranges, MIDI
// controller mode). One set; stored with the project in the bank chunk.
//
// Threads: defined on the thread that runs open; changed on the host's or GUI thread.

#include <cstdint>

#include "foundation/parts/Part.h"

class SynGlo_c : public Part_c {
public:
    enum : int32_t {
        kRowVersion = 0,
        kRowEditIns = 1,
        kRowUndoRedo = 2,
        kRowGloTune = 3,        // tenths of Hz
        kRowCcAssignActive = 4,
        kRowSavedOrLoaded = 5,
        kRowCpuLoad = 6,        // tenths of a percent
        kRowSrFactor = 7,
        kRowVelCurve = 8,
        kRowAutomatik = 9,
        kRowKeyboard = 10,      // key * 1000 + velocity
        kRowStereoOuts = 11,
        kRowMonoOuts = 12,
        kRowReserved13 = 13,
        kRowReserved14 = 14,
        kRowNoName = 15,
        kRowGenerationRange = 16,  // hundredths of a percent
        kRowEcsSavePath = 17,
        kRowEcsLoadPath = 18,
        kRowVersionText = 19,
        kRowSystemErrorCode = 20,
        kRowSynthEdited = 21,
        kRowChoke = 22,
        kRowSampleDisplay = 23,
        kRowKitName = 24,
        kRowEditPage = 25,
        kRowProgram = 26,
        kRowBank = 27,
        kRowMasterVol = 28,     // 0.2 dB steps
        kRowMultiSave = 29,
        kRowMultiLoad = 30,
        kRowBendUp = 31,
        kRowBendDown = 32,
        kRowMidiCcMode = 33,
        kRows = 34,
    };

    // outputs: stereo plus mono output count, the upper limit of "Stereo Outs" and
    // "Mono Outs".
    explicit SynGlo_c(int32_t outputs);
    ~SynGlo_c() override = default;

    // Forwards to defineGlobalParameters; the set count is ignored (one set).
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    void defineGlobalParameters(ParaSet_c** perType) override;
    int32_t getTypeCode() const override;

private:
    int32_t outputCount = 0;
};

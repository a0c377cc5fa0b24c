#pragma once
// TarvoGlo_c: the global sound part (type "SYG2"): the 104 parameters per instrument slot
// that no sound module owns (volume, the modulation matrix, detune, oscillator balance,
// filter type, voice count, ring modulation, noise, filter FM and others). The voices read
// it through their router and their block set-up; the plug-in's reactions, the
// host-parameter table and the editor read the rest.
//
// Threads: defineParameters at the open (GUI thread); values are set on the GUI/host side
// and read whole by the audio thread.

#include <cstdint>

#include "foundation/params/CodedEnuData.h"
#include "foundation/parts/Part.h"

class TarvoGlo_c : public Part_c {
public:
    // Row numbers.
    enum Row : int32_t {
        kPrgName = 1,
        kMainVol = 2,
        kScaleCentre = 3,
        kModSource = 4,   // 24 rows: 4..27
        kModAmount = 28,  // 24 rows: 28..51
        kModDest = 52,    // 24 rows: 52..75
        kDmVol = 76,
        kDmVel = 77,
        kDmWheel = 78,
        kPresetSavePath = 79,
        kPresetLoadPath = 80,
        kEnvDepth = 81,
        kPeToOsc0 = 82,
        kPeToOsc1 = 83,
        kGlideRetrigAmp = 84,
        kGlideRetrigFil = 85,
        kDetune = 86,
        kOscBal = 87,
        kExactness = 88,
        kFilType = 89,
        kFilInv = 90,
        kSpread = 91,
        kLfoMono = 92,    // 3 rows: 92..94
        kVoices = 95,
        kLfoSelect = 96,
        kRingmodMix = 97,
        kRingModOn = 98,
        kNoiseMix = 99,
        kVelToVol = 100,
        kFilterFmSource = 101,
        kFilterFmDepth = 102,
        kOscPwOffset = 103,
        kRowCount = 104
    };
    static constexpr int32_t kMatrixRows = 24;
    // Source and destination ids the matrix offers (value v selects id v; -1 = off).
    static constexpr int32_t kSourceConstant = 16;
    static constexpr int32_t kDestOsc1Pitch = 1;
    static constexpr int32_t kDestOsc2Pitch = 4;
    static constexpr int32_t kDestCutoff = 6;
    static constexpr int32_t kDestMainAmp = 8;
    static constexpr int32_t kDestMainPitch = 9;
    static constexpr int32_t kDestDepth1 = 10;
    static constexpr int32_t kDestLfo1Speed = 13;
    // "Filter FM Source" items.
    enum FmSource : int32_t { kFmOsc1 = 0, kFmOsc2 = 1, kFmNoise = 2 };

    TarvoGlo_c();
    ~TarvoGlo_c() override = default;

    int32_t getTypeCode() const override;
    // Creates or shares the set of 104 rows and defines it unless already defined.
    void defineParameters(ParaSet_c** perType, int32_t sets) override;

    const CodedEnuData_c& getSourceList() const { return sourceList; }
    const CodedEnuData_c& getDestinationList() const { return destinationList; }

private:
    CodedEnuData_c sourceList;
    CodedEnuData_c destinationList;
};

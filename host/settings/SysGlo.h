#pragma once
// SysGlo_c: the machine-wide settings part "SYPS" (knob movement, keyboard velocity, font
// colour, default preset folder), shared by every plug-in object on the computer through
// the registry value <prefix>SysGlo. It never travels in a chunk or a program.
//
// Threads: GUI thread (defined by open, changed from the editor side).

#include <cstdint>

#include "host/settings/SysGloBase.h"

class SysGlo_c : public SysGloBase_c {
public:
    enum : int32_t {
        kRowVersion = 0,
        kRowReserved1 = 1,
        kRowKnobMovement = 2,
        kRowNoteDisplayType = 3,
        kRowPadVelocity = 4,
        kRowPanMode = 5,
        kRowJumpToSaveDir = 6,
        kRowFontColor = 7,
        kRowDefaultPresetPath = 8,
        kRowReserved9 = 9,
        kRowUnused10 = 10,
        kRowDataPath = 11,
        kRowReserved12 = 12,
        kRowReserved13 = 13,
        kRowEditInsFollowsMorph = 14,
        kRowEcsFollowsEditIns = 15,
        kRows = 16,
    };
    static constexpr const char* kValueSuffix = "SysGlo";

    explicit SysGlo_c(const char* prefix);
    ~SysGlo_c() override = default;

    void defineGlobalParameters(ParaSet_c** perType) override;
    int32_t getTypeCode() const override;
    void parameterChanged(int32_t set, int32_t param) override;
};

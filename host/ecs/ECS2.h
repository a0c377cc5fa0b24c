#pragma once
// ECS2_c: the MIDI controller assignment part "ECS2": up to 128 assignments of a controller
// (or NRPN) number on a MIDI channel to a host parameter of an instrument. One set of
// 7 + 128 x 11 parameters. This is the part's parameter set; learning, matching and the
// registry copy come with the controller work. Its set never travels in a host chunk; an
// "ECS1" record of older chunks is still read into it.
//
// Threads: defined on the thread that runs open.

#include <cstdint>
#include <string>

#include "foundation/parts/Part.h"

class ECS2_c : public Part_c {
public:
    static constexpr int32_t kAssignments = 128;
    static constexpr int32_t kFieldsPerAssignment = 11;
    static constexpr int32_t kFirstAssignmentRow = 7;
    static constexpr int32_t kRows = kFirstAssignmentRow + kAssignments * kFieldsPerAssignment;

    enum : int32_t {
        kRowVersion = 0,
        kRowOnOff = 1,
        kRowMode = 2,
        kRowActiveGroup = 3,
        kRowReserved1 = 4,
        kRowReservedSw0 = 5,
        kRowReservedSw1 = 6,
    };
    // Field offsets within one assignment (row = 7 + 11 n + field).
    enum : int32_t {
        kFieldCc = 0,
        kFieldTarget = 1,    // host parameter index; negative = inverted
        kFieldMinPar = 2,    // normalised x 1000
        kFieldMaxPar = 3,
        kFieldInstrument = 4,
        kFieldChannel = 5,
        kFieldCurve = 6,
        kFieldMode = 7,
        kFieldMinCc = 8,
        kFieldMaxCc = 9,     // stored as 127 - value
        kFieldGroup = 10,
    };
    static constexpr const char* kValueSuffix = "ECS2";

    // The registry value name is prefix + "ECS2" when a prefix is given.
    explicit ECS2_c(const char* prefix);
    ~ECS2_c() override = default;

    void defineGlobalParameters(ParaSet_c** perType) override;
    int32_t getTypeCode() const override;
    const std::string& getValueName() const { return valueName; }

    static int32_t rowOf(int32_t assignment, int32_t field)
    {
        return kFirstAssignmentRow + assignment * kFieldsPerAssignment + field;
    }

private:
    std::string valueName;
};

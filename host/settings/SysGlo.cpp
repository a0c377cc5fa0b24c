/*
 * Defines the machine-wide settings as a single parameter set from a constant table. The set is
 * obtained or reused first, its version is reset in either case, and the rows are defined only
 * when beginDefinition asks for it. Storage and change handling are left to the base class.
 */
#include "host/settings/SysGlo.h"

#include "foundation/parts/PartTypeCodes.h"
#include "host/settings/SettingsRows.h"

namespace {
using K = SettingsKind;

// The reserved rows keep their places in the block as plain numbers.
constexpr SettingsRow_c kReserved{K::kNumeric, "reserved", "", 0, 0, 0, 0, nullptr};

// Entries are found by position: dropping a reserved one would shift the rows behind it away from
// their kRow constants. Items that fill their width need no blank between them, as in
// "LightRedWhite   " with width 8.
const SettingsRow_c kRowTable[SysGlo_c::kRows] = {
    kSettingsVersionRow,
    kReserved,
    {K::kEnum, "Cir/Lin Knob Movement", "", 0, 1, 1, 8, "Circular Linear "},
    {K::kSwitch, "NoteDisplayType", "", 0, 1, 0, 0, nullptr},
    {K::kSwitch, "Pad Velocity", "", 0, 1, 1, 0, nullptr},
    {K::kEnum, "PanMode", "", 0, 1, 1, 5, "EqVolEqPow"},
    {K::kSwitch, "Jump To Save Dir", "", 0, 1, 1, 0, nullptr},
    {K::kEnum, "Font Color", "", 0, 2, 0, 8, "Red     LightRedWhite   "},
    {K::kFileText, "Default Preset Path", "", 0, 0, 0, 0, nullptr},
    kReserved,
    {K::kNumeric, "unused", "", 0, 9, 0, 0, nullptr},
    {K::kFileText, "Data Path", "", 0, 0, 0, 0, nullptr},
    kReserved,
    kReserved,
    {K::kSwitch, "EditIns follows Morp", "", 0, 1, 0, 0, nullptr},
    {K::kSwitch, "ECS follows EditIns", "", 0, 1, 0, 0, nullptr},
};
}  // namespace

SysGlo_c::SysGlo_c(const char* prefix) : SysGloBase_c(prefix, kValueSuffix) {}

int32_t SysGlo_c::getTypeCode() const
{
    return kTypeSysGlo;
}

// GUI thread (open).
void SysGlo_c::defineGlobalParameters(ParaSet_c** perType)
{
    if (perType != nullptr && *perType == nullptr && paraSet != nullptr && ownsSet)
        *perType = paraSet;
    // The result is kept instead of returning at once, so that the version is also reset when the
    // rows are not defined again.
    const bool define = beginDefinition(perType, 1, kRows);
    // The stored block always carries version 0.
    if (paraSet != nullptr)
        paraSet->setVersion(0);
    if (!define)
        return;
    defineSettingsRows(paraSet, kRowTable, kRows);
    paraSet->copyFirstSetToAll();
}

// GUI thread.
void SysGlo_c::parameterChanged(int32_t set, int32_t param)
{
    // No row has a reaction of its own here; the base class handles the change.
    SysGloBase_c::parameterChanged(set, param);
}

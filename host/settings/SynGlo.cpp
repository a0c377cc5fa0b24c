/*
 * Describes the plug-in-wide settings as one constant table and applies it to a single parameter
 * set. Both define methods end in the same place, which obtains the set, applies the table and
 * then redefines the two output count rows, whose upper limit is known only from the constructor.
 * The position of a table entry is its parameter index, so the table and the row enumeration in
 * the header must keep the same order.
 */
#include "host/settings/SynGlo.h"

#include <algorithm>

#include "foundation/parts/PartTypeCodes.h"
#include "host/settings/SettingsRows.h"

namespace {
using K = SettingsKind;

// Rows 11 and 12 take the output count as their maximum after the table is applied.
const SettingsRow_c kRowTable[SynGlo_c::kRows] = {
    kSettingsVersionRow,
    {K::kNumeric, "Edit Ins", "", 0, 64, 0, 0, nullptr},
    {K::kSwitch, "Undo/Redo", "", 0, 1, 0, 0, nullptr},
    {K::kNumeric, "Glo Tune", "", 4153, 4662, 4400, 1, nullptr},
    {K::kSwitch, "CCAssignActive", "", 0, 1, 0, 0, nullptr},
    {K::kSwitch, "Saved or Loaded Presets", "", 0, 1, 0, 0, nullptr},
    {K::kNumeric, "CPU Load", "%", 0, 1000, 0, 1, nullptr},
    {K::kNumeric, "SRFactor", "", 10, 100, 100, 2, nullptr},
    {K::kNumeric, "VelCurve", "", 0, 9, 5, 0, nullptr},
    {K::kSwitch, "Automatik 1", "", 0, 1, 0, 0, nullptr},
    {K::kNumeric, "keyboard", "", 0, 1000000, 0, 0, nullptr},
    {K::kNumeric, "Stereo Outs", "", 0, 0, 1, 0, nullptr},
    {K::kNumeric, "Mono Outs", "", 0, 0, 0, 0, nullptr},
    // Two reserved enumerations; nothing reads them, the block stores their item text.
    {K::kEnum, "Reserved A", "", 0, 2, 0, 5, "res0 res1 res2 "},
    {K::kEnum, "Reserved B", "", 0, 2, 0, 8, "reserv0 reserv1 reserv2 "},
    {K::kSwitch, "", "", 0, 1, 0, 0, nullptr},
    {K::kNumeric, "Generation Range", "%", 0, 100, 5, 2, nullptr},
    {K::kText, "ECS Save Path", "", 0, 0, 0, 0, nullptr},
    {K::kText, "ECS Load Path", "", 0, 0, 0, 0, nullptr},
    {K::kText, "Version string to display", "", 0, 0, 0, 0, nullptr},
    {K::kNumeric, "System Error Code", "", 0, 65535, 0, 0, nullptr},
    {K::kSwitch, "SynthEdited", "", 0, 1, 0, 0, nullptr},
    {K::kSwitch, "Choke", "", 0, 1, 1, 0, nullptr},
    {K::kEnum, "Sample Display", "", 0, 1, 0, 4, "Off Norm"},
    {K::kFileText, "Kit Name Display", "", 0, 0, 0, 0, nullptr},
    {K::kNumeric, "Edit Page", "", 0, 99, 0, 0, nullptr},
    {K::kNumeric, "Program", "", 0, 127, 0, 0, nullptr},
    {K::kNumeric, "Bank", "", 0, 127, 0, 0, nullptr},
    {K::kLevel, "Master Vol", "", -24, 6, 0, 0, nullptr},
    {K::kText, "Multi Save", "", 0, 0, 0, 0, nullptr},
    {K::kText, "Multi Load", "", 0, 0, 0, 0, nullptr},
    {K::kNumeric, "Pitch Bend Up Amount", "semitones", 0, 24, 2, 0, nullptr},
    {K::kEnum, "Pitch Bend Down Amount", "semitones", -1, 24, -1, 4, kBendDownItems},
    {K::kEnum, "MIDI CC Mode", "", 0, 1, 1, 12, "receive onlyreceive+send"},
};
}  // namespace

// A negative count becomes 0, so the maximum of the output rows never falls below their minimum of
// 0.
SynGlo_c::SynGlo_c(int32_t outputs) : outputCount(std::max(outputs, 0)) {}

int32_t SynGlo_c::getTypeCode() const
{
    return kTypeSynGlo;
}

// GUI thread (open, through the row registration).
void SynGlo_c::defineParameters(ParaSet_c** perType, int32_t)
{
    defineGlobalParameters(perType);
}

// The slot behind perType is read and written: when it is empty and the part owns a set, that set
// is put there before beginDefinition looks at it.
void SynGlo_c::defineGlobalParameters(ParaSet_c** perType)
{
    // A part that defined its set before (open after close) keeps it.
    if (perType != nullptr && *perType == nullptr && paraSet != nullptr && ownsSet)
        *perType = paraSet;
    // One set is requested, with kRows parameters. On false the method leaves before any row is
    // defined or patched.
    if (!beginDefinition(perType, 1, kRows))
        return;
    defineSettingsRows(paraSet, kRowTable, kRows);
    // Has to follow the table, which gives this row the range 0..0 and would undo the patch if
    // applied later. With 8 outputs the range becomes 0..8.
    defParam(kRowStereoOuts)->defineNumeric("Stereo Outs", "", 0.0f, 0, outputCount, 0, 1);
    // Shares its maximum with the stereo row, since outputCount is the sum of both kinds, but
    // starts at 0 instead of 1.
    defParam(kRowMonoOuts)->defineNumeric("Mono Outs", "", 0.0f, 0, outputCount, 0, 0);
    paraSet->copyFirstSetToAll();
}

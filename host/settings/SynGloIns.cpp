/*
 * Defines the per-instrument settings rows from a constant table, then replaces the three rows
 * whose upper limit depends on the counts given to the constructor. The constructor bounds those
 * counts, and defineParameters later turns them into ranges and into the item text of "Output
 * Selection". That text belongs to the object: it is rebuilt with each definition and freed by the
 * destructor. Table order is parameter order, so an entry added or moved here must match the kRow
 * numbers in the header.
 */
#include "host/settings/SynGloIns.h"

#include <algorithm>
#include <new>

#include "foundation/parts/PartTypeCodes.h"
#include "host/settings/SettingsRows.h"

namespace {
using K = SettingsKind;

// Both lists hold 13 items of 3 characters in the same order, so a position means the same in
// either: item 2 is "prv" now and "P" in the older list. The null pointer ends the array.
const char* const kChokeOldLists[] = {"0  X  P  N  1  2  3  4  5xx6xx7xx8xx9xx", nullptr};

// Rows whose range depends on the constructor's counts are patched after the table:
// "Program" (0..programs - 1), "unused " and "Output Selection" (0..outputs - 1).
const SettingsRow_c kRowTable[SynGloIns_c::kRows] = {
    kSettingsVersionRow,
    {K::kNumeric, "Program", "", 0, 0, 0, 0, nullptr},
    {K::kSwitch, "Unused", "", 0, 1, 1, 0, nullptr},
    {K::kNumeric, "unused ", "", 0, 0, 0, 0, nullptr},
    {K::kSwitch, "Mute", "", 0, 1, 0, 0, nullptr},
    {K::kSwitch, "Solo", "", 0, 1, 0, 0, nullptr},
    {K::kNumeric, "NotesOn", "", 0, 8, 0, 0, nullptr},
    {K::kEnum, "Choke", "", 0, 12, 0, 3, " - me prvnxt 1  2  3  4  5  6  7  8  9 ", kChokeOldLists},
    {K::kChannel, "InsChIdx", "", 0, 16, 16, 0, nullptr},
    {K::kNumeric, "", "", -99999999, 99999999, 0, 0, nullptr},
    {K::kSwitch, "Edited", "", 0, 1, 0, 0, nullptr},
    {K::kSwitch, "Legato", "", 0, 1, 0, 0, nullptr},
    {K::kNumeric, "Pitch Bend Up Amount", "semitones", 0, 24, 2, 0, nullptr},
    {K::kText, "Unused", "", 0, 0, 0, 0, nullptr},
    {K::kText, "Preset Load Path", "", 0, 0, 0, 0, nullptr},
    {K::kText, "Preset Save Path", "", 0, 0, 0, 0, nullptr},
    {K::kText, "Global Display", "", 0, 0, 0, 0, nullptr},
    {K::kNote, "Trigger", "", 0, 127, 36, 0, nullptr},
    {K::kNumeric, "Bank", "", 0, 207, 0, 0, nullptr},  // bank list index, as the editor sends it (index / 207)
    {K::kNote, "Note Lo", "", 0, 127, 0, 0, nullptr},
    {K::kNote, "Note Hi", "", 0, 127, 127, 0, nullptr},
    {K::kNumeric, "Velo Lo", "", 1, 127, 1, 0, nullptr},
    {K::kNumeric, "Velo Hi", "", 1, 127, 127, 0, nullptr},
    {K::kNumeric, "Note Fade", "", -24, 24, 0, 0, nullptr},
    {K::kNumeric, "Velo Fade", "", -127, 127, 0, 0, nullptr},
    {K::kEnum, "Pitch Bend Down Amount", "semitones", -1, 24, -1, 4, kBendDownItems},
    {K::kSwitch, "Receive Mod Wheel", "", 0, 1, 1, 0, nullptr},
    {K::kSwitch, "Receive Pitchwheel", "", 0, 1, 1, 0, nullptr},
    {K::kSwitch, "Receive Aftertouch", "", 0, 1, 1, 0, nullptr},
    {K::kSwitch, "Receive SustainPed", "", 0, 1, 1, 0, nullptr},
    {K::kLevel, "Master Vol", "", -24, 6, 0, 0, nullptr},
    {K::kEnum, "Output Selection", "", 0, 0, 0, 3, nullptr},
    {K::kNumeric, "MIDI Mod Wheel", "", 0, 127, 0, 0, nullptr},
};
}  // namespace

SynGloIns_c::SynGloIns_c(int32_t programs, int32_t stereoOutputs, int32_t monoOutputs)
    : programCount(std::max(programs, 1)),
      stereoCount(std::clamp(stereoOutputs, 0, 99)),
      monoCount(std::clamp(monoOutputs, 0, 99))
{
    // Set in the body because outputCount is declared before stereoCount and monoCount; an
    // initialiser would run before they have their values.
    outputCount = stereoCount + monoCount;
}

SynGloIns_c::~SynGloIns_c()
{
    delete[] outputLabels;
}

int32_t SynGloIns_c::getTypeCode() const
{
    return kTypeSynGloIns;
}

void SynGloIns_c::buildOutputLabels()
{
    delete[] outputLabels;
    // Cleared at once, so a failed allocation below leaves null, which getOutputLabels answers
    // with an empty text, and not a dangling pointer.
    outputLabels = nullptr;
    // At least one item, so the enumeration always has a list to show.
    const int32_t items = std::max(outputCount, 1);
    // Two stereo and one mono output give "S01S02M01": 9 characters plus the terminator.
    outputLabels = new (std::nothrow) char[3 * items + 1]();
    if (outputLabels == nullptr)
        return;
    char* p = outputLabels;
    // Writes exactly two digits, which is enough because the constructor limits each count to 99.
    auto put = [&p](char kind, int32_t n) {
        *p++ = kind;
        *p++ = static_cast<char>('0' + (n / 10) % 10);
        *p++ = static_cast<char>('0' + n % 10);
    };
    for (int32_t i = 1; i <= stereoCount; ++i)
        put('S', i);
    for (int32_t i = 1; i <= monoCount; ++i)
        put('M', i);
    if (outputCount == 0)
        put('S', 1);
    *p = '\0';
}

// GUI thread (open, through the row registration).
void SynGloIns_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    // A part that defined its set before (open after close) keeps it.
    if (perType != nullptr && *perType == nullptr && paraSet != nullptr && ownsSet)
        *perType = paraSet;
    if (!beginDefinition(perType, sets, kRows))
        return;
    // Must come before the "Output Selection" row below, which takes this text as its item list.
    buildOutputLabels();
    defineSettingsRows(paraSet, kRowTable, kRows);
    // Highest item index: 3 outputs give 2, and no outputs give 0 for the single "S01" item.
    const int32_t lastOutput = std::max(outputCount, 1) - 1;
    defParam(kRowProgram)->defineNumeric("Program", "", 0.0f, 0, programCount - 1, 0, 0);
    defParam(kRowUnused3)->defineNumeric("unused ", "", 0.0f, 0, lastOutput, 0, 0);
    // Without the text the row keeps its table definition, range 0..0 and no list.
    if (outputLabels != nullptr)
        defParam(kRowOutputSelection)
            ->defineEnum("Output Selection", "", 0, lastOutput, 3, 0, outputLabels);
    // Last, so that the other instruments' sets take the replaced ranges too.
    paraSet->copyFirstSetToAll();
}

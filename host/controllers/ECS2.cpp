/*
 * Defines the rows of the assignment set and converts between those rows and EcsAssignment_c
 * records. The rows hold the live assignments: the queries here, the learning and the matching
 * read them through rowValue, and learnt slots go back through setRowQuietly. Without a parameter
 * set, reads give 0 and writes do nothing. Parameter ranges and the upper controller limit are
 * stored in converted form, so readAssignment and writeAssignment must change together. clearAll
 * also resets the state that learning and decoding share.
 */
#include "host/controllers/ECS2.h"

#include <cmath>
#include <cstdlib>

#include "foundation/parts/PartTypeCodes.h"

namespace {
int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Normalised 0..1 <-> the stored thousandths of "Min Par" / "Max Par".
int32_t toThousandths(float x)
{
    // Written as a negated comparison so that NaN ends up as 0 as well as negative values.
    if (!(x >= 0.0f))
        return 0;
    // Rounding matters for records that are read and written again, as removeTarget does: a
    // thousandth times 0.001f can come back just below the whole number, and truncation would
    // lower it by one at each move.
    return x >= 1.0f ? 1000 : static_cast<int32_t>(std::lround(x * 1000.0f));
}
}  // namespace

ECS2_c::ECS2_c(const char* prefix)
{
    // Without a prefix the name stays empty, and loadFromRegistry and saveToRegistry then leave
    // the registry alone.
    if (prefix != nullptr)
        valueName = std::string(prefix) + kValueSuffix;
}

int32_t ECS2_c::getTypeCode() const
{
    return kTypeEcs;
}

// GUI thread (open).
void ECS2_c::defineGlobalParameters(ParaSet_c** perType)
{
    // A caller with an empty slot gets the set this part already owns, before beginDefinition
    // looks at the slot.
    if (perType != nullptr && *perType == nullptr && paraSet != nullptr && ownsSet)
        *perType = paraSet;
    if (!beginDefinition(perType, 1, kRows))
        return;
    defParam(kRowVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
    defParam(kRowOnOff)->defineSwitch("On/Off", 0);
    // Item texts are packed in fields of 9 characters without separators, so shorter ones need
    // padding; "Clear All" fills its field exactly. The order must match the kMode constants that
    // onModeChanged switches on.
    defParam(kRowMode)->defineEnum("Mode", "", 0, 6, 9, 0,
                                   "Off      Learn    Clear    Clear AllLoad     Save     "
                                   "Rest.Fact");
    defParam(kRowActiveGroup)->defineNumeric("Active Group", "", 0.0f, 1, 5, 0, 1);
    defParam(kRowReserved1)->defineNumeric("Glo Reserved1", "", 0.0f, 0, 1, 0, 0);
    defParam(kRowReservedSw0)->defineSwitch("Glo Reserved Sw0", 0);
    defParam(kRowReservedSw1)->defineSwitch("Glo Reserved Sw1", 0);
    for (int32_t n = 0; n < kAssignments; ++n) {
        // The range goes far beyond 127 because NRPN numbers are stored here too, for example 3 *
        // 128 + 10 = 394.
        defParam(rowOf(n, kFieldCc))->defineNumeric("CCIdx", "", 0.0f, 0, 999999999, 0, 0);
        defParam(rowOf(n, kFieldTarget))
            ->defineNumeric("EditIdx", "", 0.0f, -999999999, 999999999, 0, 0);
        defParam(rowOf(n, kFieldMinPar))->defineNumeric("Min Par", "", 0.0f, 0, 1000, 1, 0);
        defParam(rowOf(n, kFieldMaxPar))->defineNumeric("Max Par", "", 0.0f, 0, 1000, 1, 1000);
        defParam(rowOf(n, kFieldInstrument))->defineNumeric("Ins Idx", "", 0.0f, 0, 1024, 0, 0);
        defParam(rowOf(n, kFieldChannel))->defineNumeric("MIDI Ch", "", 0.0f, 0, 15, 0, 0);
        defParam(rowOf(n, kFieldCurve))->defineNumeric("Curve", "", 0.0f, -9, 9, 0, 0);
        // Fields of 10 characters here. Item 0 marks a free slot for slotInUse, and
        // storeAssignment writes item 1.
        defParam(rowOf(n, kFieldMode))
            ->defineEnum("Mode", "", 0, 4, 10, 0,
                         "Unused    Normal    Relative ARelative BRelative C");
        defParam(rowOf(n, kFieldMinCc))->defineNumeric("Min CC", "", 0.0f, 0, 127, 0, 0);
        // The default 0 reads back as 127 - 0 = 127, so a newly defined slot covers controller
        // values 0 to 127.
        defParam(rowOf(n, kFieldMaxCc))->defineNumeric("Max CC", "", 0.0f, 0, 127, 0, 0);
        defParam(rowOf(n, kFieldGroup))->defineNumeric("Group", "", 0.0f, 0, 5, 0, 0);
    }
    paraSet->copyFirstSetToAll();
}

int32_t ECS2_c::rowValue(int32_t row) const
{
    return paraSet ? paraSet->getValue(0, row) : 0;
}

// A row set without the part's change reaction.
void ECS2_c::setRowQuietly(int32_t row, int32_t value)
{
    if (paraSet)
        paraSet->setValue(0, row, value);
}

bool ECS2_c::slotInUse(int32_t n) const
{
    return rowValue(rowOf(n, kFieldMode)) != 0;
}

// Leaves the record untouched when n is out of range or there is no set, so a caller that reuses
// one record keeps its previous contents.
void ECS2_c::readAssignment(int32_t n, EcsAssignment_c& out) const
{
    if (n < 0 || n >= kAssignments || !paraSet)
        return;
    out.controller = rowValue(rowOf(n, kFieldCc));
    out.target = rowValue(rowOf(n, kFieldTarget));
    out.minPar = static_cast<float>(rowValue(rowOf(n, kFieldMinPar))) * 0.001f;
    out.maxPar = static_cast<float>(rowValue(rowOf(n, kFieldMaxPar))) * 0.001f;
    out.minCc = rowValue(rowOf(n, kFieldMinCc));
    out.maxCc = 127 - rowValue(rowOf(n, kFieldMaxCc));
    out.instrument = rowValue(rowOf(n, kFieldInstrument));
    out.channel = rowValue(rowOf(n, kFieldChannel));
    out.curve = rowValue(rowOf(n, kFieldCurve));
    out.mode = rowValue(rowOf(n, kFieldMode));
    out.group = rowValue(rowOf(n, kFieldGroup));
}

void ECS2_c::writeAssignment(int32_t n, const EcsAssignment_c& in)
{
    if (n < 0 || n >= kAssignments || !paraSet)
        return;
    setRowQuietly(rowOf(n, kFieldCc), in.controller);
    setRowQuietly(rowOf(n, kFieldTarget), in.target);
    setRowQuietly(rowOf(n, kFieldMinPar), toThousandths(in.minPar));
    setRowQuietly(rowOf(n, kFieldMaxPar), toThousandths(in.maxPar));
    setRowQuietly(rowOf(n, kFieldMinCc), in.minCc);
    // Clamped before the subtraction: 100 is stored as 27, 300 as 0 and -5 as 127.
    setRowQuietly(rowOf(n, kFieldMaxCc), 127 - clampTo(in.maxCc, 0, 127));
    setRowQuietly(rowOf(n, kFieldInstrument), in.instrument);
    setRowQuietly(rowOf(n, kFieldChannel), in.channel);
    setRowQuietly(rowOf(n, kFieldCurve), in.curve);
    setRowQuietly(rowOf(n, kFieldMode), in.mode);
    setRowQuietly(rowOf(n, kFieldGroup), in.group);
}

// Clears the on flag but not the "On/Off" row. onModeChanged sets that row to 0 before calling
// this, and parameterChanged derives the flag from the row again at its end.
void ECS2_c::clearAll()
{
    const EcsAssignment_c blank;
    for (int32_t n = 0; n < kAssignments; ++n)
        writeAssignment(n, blank);
    lastTarget = -1;
    lastInstrument = -1;
    lastTime = 0;
    nrpnSelected = false;
    clearMode = false;
    on = false;
    setLearnTargetPair(-1, -1);
    currentNumber = 0;
}

// GUI thread.
void ECS2_c::snapshotFactory()
{
    for (int32_t n = 0; n < kAssignments; ++n)
        readAssignment(n, factory[n]);
}

// GUI thread.
void ECS2_c::restoreFactory()
{
    // Rewrites slots only; the learn target and decoder state are left alone, which is why
    // onModeChanged calls clearAll first.
    for (int32_t n = 0; n < kAssignments; ++n)
        writeAssignment(n, factory[n]);
}

// The outputs are filled for a free slot too, so the return value decides whether they describe an
// assignment. With n out of range they stay untouched.
bool ECS2_c::getAssignmentInfo(int32_t n, int32_t* channel, int32_t* number, int32_t* instrument,
                               int32_t* target) const
{
    if (n < 0 || n >= kAssignments || !paraSet)
        return false;
    if (channel)
        *channel = rowValue(rowOf(n, kFieldChannel));
    if (number)
        *number = rowValue(rowOf(n, kFieldCc));
    if (instrument)
        *instrument = rowValue(rowOf(n, kFieldInstrument));
    if (target)
        *target = std::abs(rowValue(rowOf(n, kFieldTarget)));
    return slotInUse(n);
}

// Walks the slots in order and counts the matches. If slots 3 and 7 hold the target, k = 0 gives
// 3, k = 1 gives 7 and k = 2 returns false with the outputs unchanged. The target must be passed
// without its inversion sign.
bool ECS2_c::findAssignmentOfTarget(int32_t instrument, int32_t target, int32_t k,
                                    int32_t* channel, int32_t* number, int32_t* slot) const
{
    if (!paraSet || k < 0)
        return false;
    int32_t seen = 0;
    for (int32_t n = 0; n < kAssignments; ++n) {
        if (!slotInUse(n) || rowValue(rowOf(n, kFieldInstrument)) != instrument ||
            std::abs(rowValue(rowOf(n, kFieldTarget))) != target)
            continue;
        if (seen++ == k) {
            if (channel)
                *channel = rowValue(rowOf(n, kFieldChannel));
            if (number)
                *number = rowValue(rowOf(n, kFieldCc));
            if (slot)
                *slot = n;
            return true;
        }
    }
    return false;
}

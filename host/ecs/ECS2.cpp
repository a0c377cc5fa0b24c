/*
 * Lays out the parameter rows of the controller assignments: seven global rows, then 128 blocks of
 * eleven rows. The constructor only forms the value name; the rows are defined when
 * defineGlobalParameters runs, and only if beginDefinition returns true. Row positions come from
 * rowOf, so the header's field offsets and these definitions must agree.
 */
#include "host/ecs/ECS2.h"

#include "foundation/parts/PartTypeCodes.h"

ECS2_c::ECS2_c(const char* prefix)
{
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
    // An empty per-type slot gets this part's own set before the slot is handed to
    // beginDefinition.
    if (perType != nullptr && *perType == nullptr && paraSet != nullptr && ownsSet)
        *perType = paraSet;
    if (!beginDefinition(perType, 1, kRows))
        return;
    defParam(kRowVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
    defParam(kRowOnOff)->defineSwitch("On/Off", 0);
    // The labels are packed without separators, nine characters each, so Clear All fills its place
    // and runs straight into Load.
    defParam(kRowMode)->defineEnum("Mode", "", 0, 6, 9, 0,
                                   "Off      Learn    Clear    Clear AllLoad     Save     "
                                   "Rest.Fact");
    defParam(kRowActiveGroup)->defineNumeric("Active Group", "", 0.0f, 1, 5, 0, 1);
    defParam(kRowReserved1)->defineNumeric("Glo Reserved1", "", 0.0f, 0, 1, 0, 0);
    defParam(kRowReservedSw0)->defineSwitch("Glo Reserved Sw0", 0);
    defParam(kRowReservedSw1)->defineSwitch("Glo Reserved Sw1", 0);
    // Assignment 0 fills rows 7..17 and assignment 127 fills rows 1404..1414.
    for (int32_t n = 0; n < kAssignments; ++n) {
        defParam(rowOf(n, kFieldCc))->defineNumeric("CCIdx", "", 0.0f, 0, 999999999, 0, 0);
        defParam(rowOf(n, kFieldTarget))
            ->defineNumeric("EditIdx", "", 0.0f, -999999999, 999999999, 0, 0);
        defParam(rowOf(n, kFieldMinPar))->defineNumeric("Min Par", "", 0.0f, 0, 1000, 1, 0);
        defParam(rowOf(n, kFieldMaxPar))->defineNumeric("Max Par", "", 0.0f, 0, 1000, 1, 1000);
        defParam(rowOf(n, kFieldInstrument))->defineNumeric("Ins Idx", "", 0.0f, 0, 1024, 0, 0);
        defParam(rowOf(n, kFieldChannel))->defineNumeric("MIDI Ch", "", 0.0f, 0, 15, 0, 0);
        defParam(rowOf(n, kFieldCurve))->defineNumeric("Curve", "", 0.0f, -9, 9, 0, 0);
        defParam(rowOf(n, kFieldMode))
            ->defineEnum("Mode", "", 0, 4, 10, 0,
                         "Unused    Normal    Relative ARelative BRelative C");
        defParam(rowOf(n, kFieldMinCc))->defineNumeric("Min CC", "", 0.0f, 0, 127, 0, 0);
        // Stored as 127 - value, so the default 0 means controller value 127.
        defParam(rowOf(n, kFieldMaxCc))->defineNumeric("Max CC", "", 0.0f, 0, 127, 0, 0);
        defParam(rowOf(n, kFieldGroup))->defineNumeric("Group", "", 0.0f, 0, 5, 0, 0);
    }
    paraSet->copyFirstSetToAll();
}

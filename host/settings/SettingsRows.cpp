/*
 * Turns a constant row table into parameter definitions by calling, for each row, the define
 * method that matches its kind. Only set 0 is written here; the settings parts obtain their set
 * first and copy set 0 to the others afterwards.
 */
#include "host/settings/SettingsRows.h"

#include "foundation/params/ParaSet.h"

void defineSettingsRows(ParaSet_c* set, const SettingsRow_c* rows, int32_t count)
{
    if (set == nullptr || rows == nullptr)
        return;
    // Stops at the shorter of table and set, so a long table never asks for a parameter past the
    // end.
    for (int32_t i = 0; i < count && i < set->getParamsPerSet(); ++i) {
        Parameter_c* p = set->getParameter(0, i);
        if (p == nullptr)
            continue;
        const SettingsRow_c& r = rows[i];
        switch (r.kind) {
        case SettingsKind::kNumeric:
            // The width is the number of decimals here: 4400 with width 1 reads 440.0.
            p->defineNumeric(r.name, r.label, 0.0f, r.min, r.max, r.width, r.def);
            break;
        case SettingsKind::kEnum:
            // The width is the item length here: width 4 cuts "Off Norm" into "Off " and "Norm".
            p->defineEnum(r.name, r.label, r.min, r.max, r.width, r.def, r.list, r.altLists);
            break;
        case SettingsKind::kChannel:
            p->defineMidiChannel(r.name, r.min, r.max, r.def);
            break;
        case SettingsKind::kNote:
            p->defineNote(r.name, r.min, r.max, 0, r.def);
            break;
        case SettingsKind::kLevel:
            p->defineLevel(r.name, r.min, r.max, r.def, true);
            break;
        case SettingsKind::kSwitch:
            p->defineSwitch(r.name, r.def);
            break;
        case SettingsKind::kText:
            p->defineText(r.name, false, false, "");
            break;
        case SettingsKind::kFileText:
            p->defineText(r.name, true, true, "");
            break;
        }
    }
}

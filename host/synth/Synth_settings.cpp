// Synth: the settings parts. "SYG0" and "SYG1" are the first two part rows (one part each,
// instrument kind); the machine-wide "SYPS", the controller assignments and the tuning
// table are defined outside the row table, and "SYPS" is loaded from the registry.

#include "foundation/params/ParaSet.h"
#include "host/synth/Synth.h"

// GUI thread (open).
void Synth::registerSettingsRows() {
    perInstrumentSettings = &synGloIns;
    globalSettings = &synGlo;
    systemSettings = &sysGlo;
    partTuning = &tuning;
    if (rowCount == 0) {
        registerParts(nullptr, &synGlo, 0, 1, kRowKindInstrument);
        registerParts(nullptr, &synGloIns, 0, 1, kRowKindInstrument);
    }
    tuning.defineGlobalParameters(&tuningRows);
    sysGlo.defineGlobalParameters(&sysGloRows);
    ecs.defineGlobalParameters(&ecsRows);
    for (ParaSet_c* set : {tuningRows, sysGloRows, ecsRows}) {
        if (set) {
            set->setVersion(0);
        }
    }
}

// GUI thread (open and resume).
void Synth::loadSystemSettings() {
    if (!sysGlo.isLoaded()) {
        sysGlo.load();
    }
}

// GUI thread (resume). The reactions to the machine-wide rows that take effect at once.
void Synth::applySystemSettings() {
    for (int32_t row : {SysGlo_c::kRowKnobMovement, SysGlo_c::kRowNoteDisplayType,
                        SysGlo_c::kRowPadVelocity, SysGlo_c::kRowPanMode}) {
        onSettingChanged(0, &sysGlo, row);
    }
}

// Any thread: plain reads and writes of the value, without change reactions (the note
// dispatch keeps "NotesOn" from the audio thread).
int32_t Synth::getInstrumentSetting(int32_t instrument, int32_t row) {
    ParaSet_c* set = synGloIns.getParaSet();
    if (!set) {
        return 0;
    }
    if (const Parameter_c* p = set->getParameter(instrument, row)) {
        return p->getValue();
    }
    // An instrument without a set of its own (more instruments than sets) reads defaults.
    const Parameter_c* first = set->getParameter(0, row);
    return first && first->getDef() ? first->getDef()->defaultValue : 0;
}

void Synth::setInstrumentSetting(int32_t instrument, int32_t row, int32_t value) {
    ParaSet_c* set = synGloIns.getParaSet();
    if (set) {
        set->setValue(instrument, row, value);
    }
}

int32_t Synth::getSystemSetting(int32_t row) {
    const Parameter_c* p = sysGloRows ? sysGloRows->getParameter(0, row) : nullptr;
    return p ? p->getValue() : 0;
}

int32_t Synth::getEditedInstrument() {
    ParaSet_c* set = synGlo.getParaSet();
    int32_t i = set ? set->getValue(0, SynGlo_c::kRowEditIns) : 0;
    if (i >= instrumentCount) {
        i = instrumentCount - 1;
    }
    return i < 0 ? 0 : i;
}

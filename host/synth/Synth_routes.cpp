// Synth: the small services that parts and the product's wiring use: data handed to the
// parts of a row (buses as inputs), the patch-bay routes of part outputs, and the program
// index of the settings.

#include "host/settings/SynGlo.h"
#include "host/settings/SynGloIns.h"
#include "host/synth/Synth.h"

// GUI thread (the product's wiring). A bus enters the shared-data table once; with a row,
// it becomes the input (or second input) of the row's parts, all or one.
void Synth::shareDataWithParts(int32_t row, InBuffer2_c* data, bool secondInput, int32_t instance) {
    if (!data || row < -1) {
        return;
    }
    bool known = false;
    for (int32_t i = 0; i < sharedDataCount; ++i) {
        known = known || sharedData[i] == data;
    }
    if (!known) {
        if (sharedDataCount >= kSharedDataSlots) {
            return;  // a full table ignores the call
        }
        sharedData[sharedDataCount++] = data;
    }
    if (row < 0) {
        return;
    }
    const int32_t slots = getRowSlotCount(row);
    for (int32_t s = 0; s < slots; ++s) {
        if (instance >= 0 && s != instance) {
            continue;
        }
        if (Part_c* part = getRowInstance(row, s)) {
            if (secondInput) {
                part->setSecondInput(data);
            } else {
                part->setInput(data);
            }
        }
    }
}

// GUI thread (the product's wiring): a route of a row's outputs; 0, or the list's capacity
// when the list is full.
int32_t Synth::connectRoute(const char* name, int16_t targetRow, int16_t rangeLow, int16_t rangeHigh,
                            InBuffer2_c* firstOutput, InBuffer2_c* secondOutput, Part_c* conditionPart,
                            int16_t conditionParam, int16_t conditionValue) {
    return patchBay.connect(name, targetRow, rangeLow, rangeHigh, firstOutput, secondOutput,
                            conditionPart, conditionParam, conditionValue);
}

// Host or GUI thread (after a program load): the conditional routes of a set.
void Synth::dispatchRoutes(int32_t set) { patchBay.dispatch(set); }

// Any thread: the program index of the current instrument (or of the global list) is
// written into its settings row and read back, and the host's current program follows.
void Synth::setProgramIndex(int32_t program, bool global) {
    if (global) {
        if (ParaSet_c* set = synGlo.getParaSet()) {
            set->setValue(0, SynGlo_c::kRowProgram, program);
        }
    } else if (ParaSet_c* set = synGloIns.getParaSet()) {
        set->setValue(currentInstrument, SynGloIns_c::kRowProgram, program);
    }
    curProgram = getProgramIndex(global);
}

int32_t Synth::getProgramIndex(bool global) {
    if (global) {
        ParaSet_c* set = synGlo.getParaSet();
        return set ? set->getValue(0, SynGlo_c::kRowProgram) : 0;
    }
    return getInstrumentSetting(currentInstrument, SynGloIns_c::kRowProgram);
}

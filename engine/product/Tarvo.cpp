#include "engine/product/Tarvo.h"

#include "engine/product/ProductEditorFactory.h"
#include "host/settings/SynGlo.h"

Tarvo_c::Tarvo_c(audioMasterCallback host)
    : Synth(host, /*instrumentSets*/ 1, /*fxSets*/ 0, kPrograms, kHostParamRecords,
            kAnnouncedParams, kParamStride, kInstruments, kVoices, /*fxUnits*/ 0,
            kStereoOutputs, /*monoOutputs*/ 0, /*audioInputs*/ 0, kProductName,
            kAcceptedPresetIds, kVersionText, kSettingsPrefix, /*multiParams*/ true,
            /*synthFlag*/ true) {
    constructing = 1;
    setUniqueID(vst2::fourCC("VrTz"));
    // The editor object, when the editor layer installed its factory; the host opens it
    // later, any number of times.
    if (ProductEditorFactory makeEditor = getProductEditorFactory()) {
        setEditor(makeEditor(this));
    }
    // The program and bank lists of the instrument (placeholder "empty", program files
    // "FXP", at most 208 entries each).
    ensurePresetLists();
    constructing = 0;
}

Tarvo_c::~Tarvo_c() {
    // The processing block reads the instrument and the voices through the slot tables:
    // empty them before the members go.
    freeResources();
}

void Tarvo_c::open() {
    if (opened) {
        return;
    }
    // No processing block runs while the parts are wired (a host may process before it
    // opens).
    Rebuild rebuild(*this);
    Synth::open();
    if (!isAllocated()) {
        return;  // stays unopened, silent and unready
    }
    constructing = 1;
    waveSource1.buildTables(true);
    waveSource2.buildTables(false);
    defineHostParams();
    addParamLink(75, 74);
    addParamLink(109, 108);
    setGlobalSoundPart(&globalPart);
    learnIgnoreA = kLearnIgnoredParam;
    nudgeParam = kNudgeParam;
    instruments[0] = &instrument;
    setIoCount(kStereoOutputs, 0, 0);
    createParts();
    resetMidi();
    resetInstrumentSlots(0, instrumentCount);
    opened = isAllocated();
    if (opened) {
        refreshInstrument(0);
        Synth::suspend();
    }
    constructing = 0;
}

// Audio thread.
void Tarvo_c::onOutputsChanged() {
    outBus.setChannelPointers(outputs);
}

void Tarvo_c::beginSubBlockBuses(int32_t frames) {
    filterBatch.finish();  // nothing is held here unless a piece ended without its voices' end
    voiceBuses[kEffectBus0].beginBlock(frames);
    filterBatch.begin();
}

void Tarvo_c::endVoiceBuses(int32_t) {
    filterBatch.finish();
}

void Tarvo_c::beginVoiceBuses(int32_t frames) {
    // Most voices leave most buses untouched (only the filter's input bus is written
    // unless the ring modulator or filter FM is on): those need no new start.
    for (int32_t b = 0; b < kEffectBus0; ++b) {
        if (!voiceBuses[b].isFreshBlock(frames)) {
            voiceBuses[b].beginBlock(frames);
        }
    }
}

// --- VoiceOwner_i --------------------------------------------------------------------------

Instrument_c* Tarvo_c::getInstrumentOfSet(int32_t set) {
    if (!instruments || set < 0 || set >= instrumentCount) {
        return nullptr;
    }
    return instruments[set];
}

float Tarvo_c::getVelocityCurve() {
    return synGlo.getNormalised(0, SynGlo_c::kRowVelCurve);
}

int32_t Tarvo_c::getBendUpSemitones(int32_t set) {
    return getInstrumentSetting(set, kInsRowBendUp);
}

int32_t Tarvo_c::getBendDownSemitones(int32_t set) {
    return getInstrumentSetting(set, kInsRowBendDown);
}

float Tarvo_c::getTuningStepSize() {
    return tuning.getStepSize();
}

float Tarvo_c::getChannelPressure(Instrument_c* ins) {
    return ins ? ins->getAppliedPressure() : 0.0f;
}

void Tarvo_c::nextSmoothingStep(Instrument_c* ins) {
    if (ins) {
        ins->nextSmoothingStep();
    }
}

float Tarvo_c::getMasterTuningOffset() {
    // Kept by the settings reactions from "Glo Tune".
    return getTuningOctaves4();
}

#include "engine/product/Tarvo.h"

Tarvo_c::Tarvo_c(audioMasterCallback host)
    : Synth(host, /*instrumentSets*/ 1, /*fxSets*/ 0, kPrograms, kHostParamRecords,
            kAnnouncedParams, kParamStride, kInstruments, kVoices, /*fxUnits*/ 0,
            kStereoOutputs, /*monoOutputs*/ 0, /*audioInputs*/ 0, kProductName,
            kAcceptedPresetIds, kVersionText, kSettingsPrefix, /*multiParams*/ true,
            /*synthFlag*/ true),
      instrument(2) {
    instrument.setMonoVelocityLegato(true);
    constructing = 1;
    setUniqueID(vst2::fourCC("VrTz"));
    // No editor object yet: the effect record does not claim one and the editor opcodes
    // answer 0.
    constructing = 0;
}

Tarvo_c::~Tarvo_c() {
    // The processing block reads the instrument through the slot table: empty it before
    // the member goes.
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
    constructing = 1;
    // The wave tables and the 110 host-parameter records are filled in here once the wave
    // sources and the product's record table exist.
    addParamLink(75, 74);
    addParamLink(109, 108);
    learnIgnoreA = kLearnIgnoredParam;
    nudgeParam = kNudgeParam;
    if (instruments) {
        instruments[0] = &instrument;
    }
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

void Tarvo_c::setupControllerDefaults() {
    // The factory controller map arrives with the controller assignments.
}

void Tarvo_c::onOutputsChanged() {
    // The output bus that views the host's channels arrives with the buses.
}

void Tarvo_c::createParts() {
    // Voices, rows, buses and routes arrive with the sound engine; the instrument is
    // initialised as slot 0 with 16 notes and without choke handling.
    instrument.init(this, 0, kVoices, false);
}

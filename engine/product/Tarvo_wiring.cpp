// Tarvo_c::createParts: turns the embedded members into a playing instrument.
//
// The voices are bound to the plug-in; every part is registered in the part-row table,
// which decides how a parameter change reaches all 16 voices and in which order a program
// stores its parameter-set blocks (one per row from row 2 on, so this order is what stored
// programs rely on); the buses are set up and handed to the modules that read them; the
// patch bay learns which bus each module writes; the instrument is initialised and the
// chorus started.

#include "engine/product/Tarvo.h"
#include "host/synth/AudioGlobals.h"

namespace {
// A part that lives once in the plug-in (one instance in its row).
constexpr int32_t kSingle = 1;
}  // namespace

void Tarvo_c::bindVoices() {
    float* stepArrays[TarvoTone_c::kStepArrays];
    for (int32_t i = 0; i < TarvoTone_c::kStepArrays; ++i) {
        stepArrays[i] = moduleControl[i];
    }
    for (int32_t v = 0; v < kVoices; ++v) {
        voices[v].bindToPlugin(this, &globalPart, v, stepArrays);
        if (voiceObjects && v < voiceCount) {
            voiceObjects[v] = &voices[v];
        }
    }
}

void Tarvo_c::registerRows() {
    const int32_t kind = kRowKindInstrument;
    int32_t row = -1;
    // Rows 2..9: the parts that exist once.
    registerParts(&row, &globalPart, 0, kSingle, kind);
    registerPartRow(&row, &waveSource1, 0, kSingle, kind);
    registerPartRow(&row, &waveSource2, 1, kSingle, kind);
    Chorus1_c& chorus = instrument.getChorus();
    registerParts(&chorusRow, &chorus, 0, kSingle, kind);
    for (int32_t i = 0; i < Chorus1_c::kLfoCount; ++i) {
        registerParts(&row, &chorus.lfo(i), 3 + i, kSingle, kind);
    }

    // Rows 10..21: one module of every voice each, voice 0's first.
    struct VoiceRow {
        Part_c* (*module)(TarvoTone_c&);
        int32_t version;
    };
    static const VoiceRow kVoiceRows[] = {
        {[](TarvoTone_c& t) -> Part_c* { return &t.lfo(0); }, 0},
        {[](TarvoTone_c& t) -> Part_c* { return &t.lfo(1); }, 1},
        {[](TarvoTone_c& t) -> Part_c* { return &t.lfo(2); }, 2},
        {[](TarvoTone_c& t) -> Part_c* { return &t.ampEnvelope(); }, 0},
        {[](TarvoTone_c& t) -> Part_c* { return &t.filterEnvelope(); }, 1},
        {[](TarvoTone_c& t) -> Part_c* { return &t.glideModule(); }, 0},
        {[](TarvoTone_c& t) -> Part_c* { return &t.oscillator(0); }, 0},
        {[](TarvoTone_c& t) -> Part_c* { return &t.oscillator(1); }, 1},
        {[](TarvoTone_c& t) -> Part_c* { return &t.distortion(); }, 0},
        {[](TarvoTone_c& t) -> Part_c* { return &t.filterModule(); }, 0},
        {[](TarvoTone_c& t) -> Part_c* { return &t.noiseModule(); }, 1},
        {[](TarvoTone_c& t) -> Part_c* { return &t.ringModulator(); }, 1},
    };
    constexpr int32_t kVoiceRowCount = static_cast<int32_t>(sizeof(kVoiceRows) / sizeof(kVoiceRows[0]));
    static_assert(kVoiceRowCount == kModuleRows, "one row per voice module");
    int32_t* rows = moduleRows;
    for (int32_t r = 0; r < kVoiceRowCount; ++r) {
        rows[r] = -1;
        registerPartRow(&rows[r], kVoiceRows[r].module(voices[0]), kVoiceRows[r].version, kVoices, kind);
    }
    // The last voice's slot binds each row.
    for (int32_t v = 1; v < kVoices; ++v) {
        for (int32_t r = 0; r < kVoiceRowCount; ++r) {
            if (rows[r] >= 0) {
                setRowInstance(rows[r], v, kVoiceRows[r].module(voices[v]));
            }
        }
    }
}

void Tarvo_c::initBuses() {
    static const char* const kNames[kVoiceBuses] = {"RngBuf0", "RngBuf1", "FilBuf0", "FilBufx", "EffBuf0"};
    for (int32_t b = 0; b < kVoiceBuses; ++b) {
        const bool perVoice = b != kEffectBus0;
        voiceBuses[b].init(kNames[b], kSubBlockFrames, 1, gSilenceBlock, perVoice, !perVoice);
    }
    // The view's capacity bounds only how far its block offset moves within one host block.
    outBus.initView("OutBuf", kOutputViewFrames, 2, gSilenceBlock);
    if (outputs) {
        outBus.setChannelPointers(outputs);
    }
    instrument.setOutputBus(&outBus);

    // The readers of the buses, in this order.
    constexpr int32_t kAllInstances = -1;
    shareDataWithParts(moduleRows[kRowRing], &voiceBuses[kRingBus0], false, kAllInstances);
    shareDataWithParts(moduleRows[kRowRing], &voiceBuses[kRingBus1], true, kAllInstances);
    shareDataWithParts(moduleRows[kRowDist], &voiceBuses[kFilterBus0], false, kAllInstances);
    shareDataWithParts(moduleRows[kRowFilter], &voiceBuses[kFilterBus0], false, kAllInstances);
    shareDataWithParts(moduleRows[kRowFilter], &voiceBuses[kFilterBusX], true, kAllInstances);
    shareDataWithParts(chorusRow, &voiceBuses[kEffectBus0], false, kAllInstances);
}

void Tarvo_c::connectRoutes() {
    // Rows of the modules (see registerRows) and the global-part rows that decide.
    const auto rowOf = [this](int32_t module) { return static_cast<int16_t>(moduleRows[module]); };
    const int16_t osc1Row = rowOf(kRowOsc1), osc2Row = rowOf(kRowOsc2), distRow = rowOf(kRowDist),
                  filterRow = rowOf(kRowFilter), noiseRow = rowOf(kRowNoise), ringRow = rowOf(kRowRing),
                  effectRow = static_cast<int16_t>(chorusRow);
    const int16_t ringOn = TarvoGlo_c::kRingModOn;
    const int16_t fmSource = TarvoGlo_c::kFilterFmSource;
    InBuffer2_c* ring0 = &voiceBuses[kRingBus0];
    InBuffer2_c* ring1 = &voiceBuses[kRingBus1];
    InBuffer2_c* filter0 = &voiceBuses[kFilterBus0];
    InBuffer2_c* filterX = &voiceBuses[kFilterBusX];
    InBuffer2_c* effect0 = &voiceBuses[kEffectBus0];
    struct Route {
        const char* name;
        int16_t row;
        InBuffer2_c* bus;
        int16_t conditionParam;  // of the global part; -1 = always
        int16_t conditionValue;
    };
    const Route routes[] = {
        {"Osc 0", osc1Row, filter0, ringOn, 0},   {"Osc 0", osc1Row, ring0, ringOn, 1},
        {"Osc 1", osc2Row, filter0, ringOn, 0},   {"Osc 1", osc2Row, ring1, ringOn, 1},
        {"Noise", noiseRow, filter0, fmSource, 0}, {"Noise", noiseRow, filter0, fmSource, 1},
        {"Noise", noiseRow, filterX, fmSource, 2}, {"RingM", ringRow, filter0, -1, -1},
        {"Dist", distRow, filter0, -1, -1},        {"Fil 0", filterRow, effect0, -1, -1},
        {"Eff 0", effectRow, &outBus, -1, -1},
    };
    for (const Route& r : routes) {
        Part_c* condition = r.conditionParam >= 0 ? &globalPart : nullptr;
        connectRoute(r.name, r.row, -1, -1, r.bus, nullptr, condition, r.conditionParam,
                     r.conditionValue);
    }
}

// GUI thread (open).
void Tarvo_c::createParts() {
    bindVoices();
    registerRows();
    initBuses();
    connectRoutes();

    instrument.init(this, 0, kVoices, false);
    Parameter_c* globalRow = globalPart.getRow(0);
    instrument.setProductRow(globalRow);
    // The chorus plays as a note of the instrument's set, which selects its parameter row.
    if (globalRow != nullptr) {
        instrument.getChorus().startNote(0, Note_c(60, 100), false);
    }
    waveSource1.parameterChanged(0, -1);
    waveSource2.parameterChanged(0, -1);
    selectProgram(0, 0);
}

#pragma once
// Tarvo_c: the product's plug-in object. It gives the framework plug-in class its numbers
// (programs, host-parameter records, voices, outputs, names), owns the product's parts as
// embedded members and builds them through the framework's hooks:
//   - Tarvo.cpp: construction, open, sample rate, the voices' owner interface;
//   - Tarvo_wiring.cpp: voices, part rows, buses and routes (createParts);
//   - Tarvo_params.cpp: the 110 host-parameter records;
//   - Tarvo_hooks.cpp: the product's reactions to changed settings;
//   - Tarvo_controllers.cpp: the factory MIDI controller map;
//   - Tarvo_programs.cpp: banks, a fresh program and the randomiser.
//
// Everything the plug-in uses lives inside this one object except its editor, which the
// editor layer makes through the factory it installs (ProductEditorFactory.h); without a
// factory the effect record claims no editor and the editor opcodes answer 0.

#include <cstdint>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/filter/FilterBatch.h"
#include "engine/modules/wave/WaveROM3C.h"
#include "engine/product/TarvoGlo.h"
#include "engine/product/TarvoInst.h"
#include "engine/product/TarvoTone.h"
#include "engine/tone/VoiceOwner.h"
#include "host/synth/Synth.h"

class Tarvo_c : public Synth, public VoiceOwner_i {
public:
    // The numbers the product announces.
    static constexpr int32_t kPrograms = 208;
    static constexpr int32_t kHostParamRecords = 110;
    static constexpr int32_t kAnnouncedParams = 68;
    static constexpr int32_t kParamStride = 256;
    static constexpr int32_t kInstruments = 1;
    static constexpr int32_t kVoices = 16;
    static constexpr int32_t kStereoOutputs = 1;
    static constexpr const char* kProductName = "Tarvo Free";
    static constexpr const char* kAcceptedPresetIds = "VRMK,VRMJ,VrTz";
    static constexpr const char* kVersionText = "3.2";
    static constexpr const char* kSettingsPrefix = "Tarvo";
    // The first host index that controller learning ignores, and the reserved record that
    // program-file save and load nudge.
    static constexpr int32_t kLearnIgnoredParam = 70;
    static constexpr int32_t kNudgeParam = 67;
    // Longest host block the output bus follows in one call, frames.
    static constexpr int32_t kOutputViewFrames = 16384;

    // The voice buses.
    enum Bus : int32_t { kRingBus0 = 0, kRingBus1, kFilterBus0, kFilterBusX, kEffectBus0, kVoiceBuses };

    // GUI thread (the host's loading thread). host: the callback that the entry point got.
    explicit Tarvo_c(audioMasterCallback host);
    ~Tarvo_c() override;

    // GUI thread: the host's open (also run by resume and setSampleRate when needed). Runs
    // once; leaves the plug-in suspended until the host resumes it.
    void open() override;

    void setupControllerDefaults() override;
    // Audio thread: "OutBuf" follows the host's output channels.
    void onOutputsChanged() override;
    void createParts() override;
    // Audio thread: the voice buses are cleared per piece and per voice.
    void beginSubBlockBuses(int32_t frames) override;
    void beginVoiceBuses(int32_t frames) override;
    // Audio thread, after the voices of a piece: runs the filter calls the voices held.
    void endVoiceBuses(int32_t frames) override;
    // Reactions to changed settings of the global sound part (GUI or audio thread).
    void onSettingChanged(int32_t set, Part_c* part, int32_t param) override;
    void onTimingChanged() override;
    // Programs (GUI thread): the bank folder, a fresh program's defaults; the randomise
    // command.
    void initBanks() override;
    void initProgram(int32_t set) override;
    void initPrograms(int32_t first, int32_t end) override;
    bool executeCommand(int32_t code, int32_t a, int32_t b, void* d) override;
    // Any thread: semitones shown for the amount of matrix slot `slot` (0: none), following
    // slots that modulate amounts; the editor passes the first destination record 84 and
    // depth 1.
    int32_t getModAmountRange(int32_t firstDest, int32_t slot, int32_t depth);

    // --- VoiceOwner_i (audio thread) --------------------------------------------------------
    Instrument_c* getInstrumentOfSet(int32_t set) override;
    float getVelocityCurve() override;
    int32_t getBendUpSemitones(int32_t set) override;
    int32_t getBendDownSemitones(int32_t set) override;
    float getTuningStepSize() override;
    float getChannelPressure(Instrument_c* instrument) override;
    void nextSmoothingStep(Instrument_c* instrument) override;

    // --- the product's parts ----------------------------------------------------------------
    TarvoInst_c& getProductInstrument() { return instrument; }
    // The product instrument when `ins` is it, else null.
    TarvoInst_c* getTarvoInstrument(Instrument_c* ins) { return ins == &instrument ? &instrument : nullptr; }
    TarvoGlo_c& getGlobalPart() { return globalPart; }
    TarvoTone_c& getTarvoVoice(int32_t i) { return voices[i < 0 ? 0 : (i >= kVoices ? kVoices - 1 : i)]; }
    WaveROM3C_c& getWaveSource(int32_t i) { return i == 1 ? waveSource2 : waveSource1; }
    InBuffer2_c& getBus(int32_t i) { return voiceBuses[i < 0 ? 0 : (i >= kVoiceBuses ? kVoiceBuses - 1 : i)]; }
    InBuffer2_c& getOutBus() { return outBus; }
    // The voices' filter calls of the current piece, held and run side by side.
    FilterBatch_c& getFilterBatch() { return filterBatch; }
    // Audio thread: pitch offset of the global tuning ("Glo Tune"), units of 48 semitones.
    float getMasterTuningOffset();

private:
    void defineHostParams();
    void bindVoices();
    void registerRows();
    void initBuses();
    void connectRoutes();
    void applySettingReactions(int32_t set, Part_c* part, int32_t param);

    WaveROM3C_c waveSource1;
    WaveROM3C_c waveSource2;
    TarvoInst_c instrument;        // the single MIDI instrument with its chorus
    InBuffer2_c outBus;            // "OutBuf": a view on the host's two output channels
    TarvoGlo_c globalPart;         // "SYG2"
    TarvoTone_c voices[kVoices];
    InBuffer2_c voiceBuses[kVoiceBuses];  // "RngBuf0", "RngBuf1", "FilBuf0", "FilBufx", "EffBuf0"
    FilterBatch_c filterBatch;            // open from the piece's bus start to its voices' end
    // Rows of the voice modules, in registration order (LFO 1..3, envelopes, glide,
    // oscillators, distortion, filter, noise, ring modulator), and of the chorus.
    enum : int32_t { kRowOsc1 = 6, kRowOsc2 = 7, kRowDist = 8, kRowFilter = 9, kRowNoise = 10, kRowRing = 11, kModuleRows = 12 };
    int32_t moduleRows[kModuleRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t chorusRow = -1;
};

#pragma once
// Tarvo_c: the product's plug-in object. It gives the framework plug-in class its numbers
// (programs, host-parameter records, voices, outputs, names), owns the product's parts as
// embedded members and builds them through the framework's hooks.
//
// Members arrive with the parts they are: the instrument is the framework's instrument
// until the product's own instrument class exists; the voices, wave sources, buses, the
// global sound part and the editor are added with their classes.

#include <cstdint>

#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"

class Tarvo_c : public Synth {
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

    // GUI thread (the host's loading thread). host: the callback that the entry point got.
    explicit Tarvo_c(audioMasterCallback host);
    ~Tarvo_c() override;

    // GUI thread: the host's open (also run by resume and setSampleRate when needed). Runs
    // once; leaves the plug-in suspended until the host resumes it.
    void open() override;

    void setupControllerDefaults() override;
    void onOutputsChanged() override;
    void createParts() override;

    Instrument_c& getProductInstrument() { return instrument; }

private:
    Instrument_c instrument;  // the single MIDI instrument (two output channels)
};

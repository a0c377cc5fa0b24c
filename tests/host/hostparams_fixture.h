#pragma once
// A small plug-in over the framework class for the host-parameter and part-row tests: a few
// part types with parameters of several kinds, registered in rows, a table of host-parameter
// records over them, a host that records what the plug-in tells it, and an editor that
// records what it hears.

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/parts/Part.h"
#include "host/instrument/Instrument.h"
#include "host/params/ParamEditor.h"
#include "host/synth/Synth.h"
#include "platform/vst2/AEffect.h"

namespace hp {

constexpr int32_t kOscCode = makeTypeCode('T', 'O', 'S', '0');
constexpr int32_t kFilterCode = makeTypeCode('T', 'F', 'L', '0');
constexpr int32_t kGlobalCode = makeTypeCode('T', 'G', 'L', '0');

// What reaches a part: recalc calls as (reason, set, param).
struct Recalc {
    int32_t reason, set, param;
    bool operator==(const Recalc& o) const {
        return reason == o.reason && set == o.set && param == o.param;
    }
};

class LoggingPart : public Part_c {
public:
    void recalc(int32_t reason, int32_t set, int32_t param) override {
        if (reason == kRecalcParamChanged) {
            std::lock_guard<std::mutex> hold(mutex);
            recalcs.push_back({reason, set, param});
        }
    }
    std::vector<Recalc> takeRecalcs() {
        std::lock_guard<std::mutex> hold(mutex);
        std::vector<Recalc> r;
        r.swap(recalcs);
        return r;
    }
    // Makes the part play a note of `set` (its current set becomes `set`).
    void play(int32_t set) { startNote(set, Note_c(60, 100), false); }

private:
    std::mutex mutex;
    std::vector<Recalc> recalcs;
};

// An oscillator-like part: numeric, enumeration, switch and a long-named numeric.
class OscPart : public LoggingPart {
public:
    enum { kPitch, kWave, kOn, kFine, kParams };
    int32_t getTypeCode() const override { return kOscCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, kParams)) {
            return;
        }
        defParam(kPitch)->defineNumeric("Pitch", "st", 0, -24, 24, 0, 0);
        defParam(kWave)->defineEnum("Wave", "", 0, 2, 5, 0, "Sine Saw  Pulse");
        defParam(kOn)->defineSwitch("On", 1);
        defParam(kFine)->defineNumeric("Fine Tuning Of The Oscillator", "ct", 0, -1000, 1000, 1, 0);
        paraSet->copyFirstSetToAll();
    }
};

// A voice part: one per voice, all in one row.
class FilterPart : public LoggingPart {
public:
    enum { kCutoff, kReso, kParams };
    int32_t getTypeCode() const override { return kFilterCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, kParams)) {
            return;
        }
        defParam(kCutoff)->defineNumeric("Cutoff", "Hz", 0, 0, 1000, 0, 500);
        defParam(kReso)->defineNumeric("Reso", "%", 0, 0, 100, 0, 10);
        paraSet->copyFirstSetToAll();
    }
};

// A global part (one set): a level and a switch.
class GlobalPart : public LoggingPart {
public:
    enum { kVolume, kMode, kParams };
    int32_t getTypeCode() const override { return kGlobalCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, kParams)) {
            return;
        }
        defParam(kVolume)->defineLevel("Volume", -60, 6, 0, true);
        defParam(kMode)->defineSwitch("Mode", 0);
        paraSet->copyFirstSetToAll();
    }
};

// The host side: answers "supplyIdle" and records automation, edit brackets and display
// updates. One host per test; the callback reaches the host created last.
class RecordingHost {
public:
    struct Call {
        int32_t opcode;
        int32_t index;
        float value;
    };
    RecordingHost() { current() = this; }
    ~RecordingHost() {
        if (current() == this) {
            current() = nullptr;
        }
    }
    static audioMasterCallback callback() { return &RecordingHost::dispatch; }

    std::vector<Call> calls(int32_t opcode) {
        std::lock_guard<std::mutex> hold(mutex_);
        std::vector<Call> r;
        for (const Call& c : calls_) {
            if (c.opcode == opcode) {
                r.push_back(c);
            }
        }
        return r;
    }
    void clear() {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.clear();
    }

private:
    static RecordingHost*& current() {
        static RecordingHost* host = nullptr;
        return host;
    }
    static intptr_t dispatch(AEffect*, int32_t opcode, int32_t index, intptr_t, void* ptr,
                             float opt) {
        RecordingHost* h = current();
        if (!h) {
            return 0;
        }
        switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterCanDo:
            return std::strcmp(static_cast<const char*>(ptr), "supplyIdle") == 0 ? 1 : 0;
        case audioMasterAutomate:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterUpdateDisplay: {
            std::lock_guard<std::mutex> hold(h->mutex_);
            h->calls_.push_back({opcode, index, opt});
            return 1;
        }
        default:
            return 0;
        }
    }
    std::mutex mutex_;
    std::vector<Call> calls_;
};

class RecordingEditor : public ParamEditor_i {
public:
    struct Change {
        int32_t record;
        bool fromHost;
        bool operator==(const Change& o) const { return record == o.record && fromHost == o.fromHost; }
    };
    // The set path calls it from the thread of each change.
    void onParameterChanged(int32_t record, bool fromHost) override {
        {
            std::lock_guard<std::mutex> hold(mutex);
            changes.push_back({record, fromHost});
        }
        if (onChange) {
            onChange(record);
        }
    }
    void requestFullRefresh() override { ++refreshes; }
    void cancelAllMouseTracking() override { ++cancels; }
    void reservedHookB(int32_t instrument) override { selected.push_back(instrument); }
    std::vector<Change> changes;
    int refreshes = 0;
    int cancels = 0;
    std::vector<int32_t> selected;
    std::function<void(int32_t)> onChange;
    std::mutex mutex;
};

// The records of the fixture table.
enum Record : int32_t {
    kRecPitch,      // osc pitch, current instrument
    kRecWave,       // osc wave, current instrument
    kRecOn,         // osc switch, current instrument
    kRecCutoff,     // voice filters, current instrument
    kRecReso,       // voice filters, instrument 0 without selection (code 1000)
    kRecVolume,     // global part
    kRecReadOnly,   // osc fine tuning, host-read-only
    kRecNudge,      // osc fine tuning, the nudged record
    kAnnounced,     // ---- records below are announced to the host
    kRecHidden = kAnnounced,  // voice filter reso, not announced
    kRecPlaceholder,          // no part, parameter -1
    kRecUndefined,            // never defined
    kRecOwnInstrument,        // osc pitch of instrument 0, selects it (code 0)
    kRecords,
};
constexpr int32_t kStride = 256;
constexpr int32_t kVoices = 4;

struct Config {
    int32_t instruments = 1;
    int32_t instrumentSets = 2;
    bool multiParams = true;
    int32_t records = kRecords;
    int32_t announced = kAnnounced;
};

class ParamSynth : public Synth {
public:
    explicit ParamSynth(RecordingHost& host, Config cfg = {})
        : Synth(RecordingHost::callback(), cfg.instrumentSets, 0, 8, cfg.records, cfg.announced,
                kStride, cfg.instruments, 0, 0, 1, 0, 0, "Fixture", "TEST", "1.0", "Fixture",
                cfg.multiParams, true) {
        (void)host;
        for (int32_t i = 0; i < cfg.instruments; ++i) {
            instruments_.emplace_back(new Instrument_c(2));
        }
    }
    ~ParamSynth() override {
        freeResources();
        for (Instrument_c* i : instruments_) {
            delete i;
        }
    }

    void open() override {
        if (opened) {
            return;
        }
        Synth::open();
        if (!instruments) {
            return;
        }
        for (int32_t i = 0; i < instrumentCount; ++i) {
            instruments[i] = instruments_[i];
            instruments_[i]->init(this, i, 16, false);
        }
        createFirstParts();
        createFixtureParts();
        opened = isAllocated();
    }
    void setupControllerDefaults() override {}
    void onOutputsChanged() override {}

    // Runs under the parameter lock of the set's instrument.
    void onSettingChanged(int32_t set, Part_c* part, int32_t param) override {
        if (reaction) {
            reaction(set, part, param);
        }
    }

    // Access for the tests.
    void setSamplesProcessed(uint32_t n) { samplesProcessed = n; }
    void setMidiCcMode(int32_t mode) { midiCcMode = mode; }
    void enableHostDisplay() { banksInitialised = true; }
    void setPerInstrumentSettings(Part_c* part) { perInstrumentSettings = part; }
    void setHostKind(int32_t kind) { hostKind = kind; }
    void setCurrent(int32_t i) { currentInstrument = i; }
    Instrument_c& instrument(int32_t i) { return *instruments_[i]; }

    OscPart osc;
    FilterPart filters[kVoices];
    GlobalPart global;
    int32_t oscRow = -1;
    int32_t filterRow = -1;
    int32_t globalRow = -1;
    // Runs inside onSettingChanged.
    std::function<void(int32_t, Part_c*, int32_t)> reaction;

protected:
    // Rows a test registers ahead of the fixture's parts.
    virtual void createFirstParts() {}

private:
    void createFixtureParts() {
        registerPartRow(&oscRow, &osc, rowCount, 1, kRowKindInstrument);
        registerPartRow(&filterRow, &filters[0], rowCount, kVoices, kRowKindInstrument);
        for (int32_t v = 1; v < kVoices; ++v) {
            setRowInstance(filterRow, v, &filters[v]);
        }
        registerPartRow(&globalRow, &global, rowCount, 1, kRowKindGlobal);
        // Parts play nothing yet and are not prepared; a test makes them active.
        struct Def {
            int32_t record;
            const char* name;
            int32_t code;
            Part_c* part;
            int32_t param;
            bool readOnly;
        };
        const Def defs[] = {
            {kRecPitch, "Osc Pitch", -1, &osc, OscPart::kPitch, false},
            {kRecWave, "Osc Wave", -1, &osc, OscPart::kWave, false},
            {kRecOn, "Osc On", -1, &osc, OscPart::kOn, false},
            {kRecCutoff, "Cutoff", -1, &filters[0], FilterPart::kCutoff, false},
            {kRecReso, "Resonance", 1000, &filters[0], FilterPart::kReso, false},
            {kRecVolume, "Volume", 1000, &global, GlobalPart::kVolume, false},
            {kRecReadOnly, "Fine", -1, &osc, OscPart::kFine, true},
            {kRecNudge, "Nudge", -1, &osc, OscPart::kFine, false},
            {kRecHidden, "Hidden Reso", 1000, &filters[0], FilterPart::kReso, false},
            {kRecPlaceholder, "", -1, nullptr, -1, false},
            {kRecOwnInstrument, "Own Pitch", 0, &osc, OscPart::kPitch, false},
        };
        for (const Def& d : defs) {
            if (EPAS_c* r = getHostParamRecord(d.record)) {
                r->define(d.record, d.name, false, d.code, 0, d.part, d.param, d.readOnly, d.record * 10,
                          nullptr);
            }
        }
        nudgeParam = kRecNudge;
    }

    std::vector<Instrument_c*> instruments_;
};

// Makes every fixture part active, playing set 0.
inline void playAll(ParamSynth& s, int32_t set = 0) {
    s.osc.checkReady();
    s.osc.play(set);
    s.global.checkReady();
    s.global.play(0);
    for (FilterPart& f : s.filters) {
        f.checkReady();
        f.play(set);
    }
}

}  // namespace hp

#pragma once
// A small plug-in built on the framework class for its tests: one instrument, a few
// recording voices, and hooks a test can use to see or steer the lifecycle.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"
#include "host/voice/Voice.h"
#include "host/synth_fake_host.h"

// Records what reaches it, in one log shared with the test.
class EventLog {
public:
    void add(const std::string& e) {
        std::lock_guard<std::mutex> hold(mutex_);
        events_.push_back(e);
    }
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> hold(mutex_);
        return events_;
    }
    int countOf(const std::string& e) {
        std::lock_guard<std::mutex> hold(mutex_);
        int n = 0;
        for (const auto& x : events_) {
            n += x == e ? 1 : 0;
        }
        return n;
    }
    // Index of the first e, -1 when absent.
    int indexOf(const std::string& e) {
        std::lock_guard<std::mutex> hold(mutex_);
        for (size_t i = 0; i < events_.size(); ++i) {
            if (events_[i] == e) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

class RecordingVoice : public Voice_i {
public:
    explicit RecordingVoice(EventLog& log) : log_(log) {}
    std::function<void()> onReset;

    void voiceSetSampleRate(float rate) override { lastRate = rate; log_.add("voice-rate"); }
    void voiceSuspend() override { log_.add("voice-suspend"); }
    void voiceReset() override {
        log_.add("voice-reset");
        if (onReset) {
            onReset();
        }
    }
    void startVoice(int, const NoteC_c&, bool, bool) override {}
    void voiceNoteOff(int, int) override {}
    void voiceQuickRelease() override {}
    bool render(int) override { return true; }
    void setPolyPressure(float) override {}
    void setChannelPressure(float) override {}
    void setZoneWeight(float w) override { weight = w; }
    float getZoneWeight() const override { return weight; }

    float lastRate = 0.0f;
    float weight = 1.0f;

private:
    EventLog& log_;
};

class RecordingInstrument : public Instrument_c {
public:
    RecordingInstrument(EventLog& log) : Instrument_c(2), log_(log) {}
    void process(int32_t frames) override {
        processed += frames;
        log_.add("instrument-process");
    }
    void reset() override { log_.add("instrument-reset"); }
    void suspend() override { log_.add("instrument-suspend"); }
    void tempoChanged() override { ++tempoChanges; }
    int processed = 0;
    int tempoChanges = 0;

private:
    EventLog& log_;
};

struct TestSynthConfig {
    int32_t stereo = 1;
    int32_t mono = 0;
    int32_t voices = 2;
    const char* name = "Tarvo Free";
    const char* version = "3.2";
};

class TestSynth : public Synth {
public:
    static constexpr int kVoices = 2;

    TestSynth(audioMasterCallback host, EventLog& log, TestSynthConfig cfg = {})
        : Synth(host, 1, 0, 208, 110, 68, 256, 1, cfg.voices, 0, cfg.stereo, cfg.mono, 0,
                cfg.name, "VRMK,VRMJ,VrTz", cfg.version, "Tarvo", true, true),
          log_(log), instrument_(log) {
        for (int i = 0; i < kVoices; ++i) {
            voices_.emplace_back(new RecordingVoice(log));
        }
    }
    ~TestSynth() override {
        freeResources();
        for (auto* v : voices_) {
            delete v;
        }
    }

    void open() override {
        if (opened) {
            return;
        }
        Synth::open();
        ++opens;
        if (instruments) {
            instruments[0] = &instrument_;
        }
        if (voiceObjects) {
            for (int i = 0; i < kVoices && i < voiceCount; ++i) {
                voiceObjects[i] = voices_[i];
            }
        }
        opened = isAllocated();
        if (opened) {
            Synth::suspend();
        }
    }
    void setupControllerDefaults() override { log_.add("controller-defaults"); }
    void onOutputsChanged() override { ++outputChanges; }
    void onTempoChanged(double recip) override {
        lastTempoRecip = recip;
        ++tempoChanges;
        Synth::onTempoChanged(recip);
    }
    void onTransportStart() override { ++transportStarts; }
    void onTransportStop() override { ++transportStops; }
    void waitForProcessingBlock() override {
        log_.add("resume-waits");
        if (onWait) {
            onWait();
        }
        Synth::waitForProcessingBlock();
    }

    // Access for the tests.
    bool ioWasChecked() const { return ioChecked.load(); }
    bool idleService() const { return idleServiceOn.load(); }
    bool idleTimerIsRunning() const { return idleTimer.isRunning(); }
    bool idleTimerWanted() const { return idleTimerRequested.load(); }
    void setLastIdleDrain(int32_t t) { lastIdleDrain = t; }
    int32_t hostKindNow() const { return hostKind; }
    bool inBlock() const { return processGate.isInBlock(); }
    bool rebuilding() const { return processGate.isRebuilding(); }
    RecordingVoice& voice(int i) { return *voices_[i]; }
    RecordingInstrument& instrument() { return instrument_; }

    int opens = 0;
    int outputChanges = 0;
    int tempoChanges = 0;
    double lastTempoRecip = 0.0;
    int transportStarts = 0;
    int transportStops = 0;
    std::function<void()> onWait;

private:
    EventLog& log_;
    RecordingInstrument instrument_;
    std::vector<RecordingVoice*> voices_;
};

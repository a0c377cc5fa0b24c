/*
 * Replaces the framework's voices and instruments with recorders that write short text entries to
 * a shared EventLog and keep the latest arguments in public fields. TestSynth creates the
 * recorders in its constructor, and open() puts them into the arrays the framework allocated, so
 * that calls from the framework land in them. Instruments mostly log first and then run the real
 * base code, while voices only record. Settings come from a map that tests may fill directly. The
 * log is held by reference and has to outlive the synth.
 */
#pragma once
// A small plug-in built on the framework class for its tests: one instrument, a few
// recording voices, and hooks a test can use to see or steer the lifecycle.

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"
#include "host/voice/Voice.h"
#include "host/synth_fake_host.h"

// Records what reaches it, in one log shared with the test.
class EventLog {
public:
    // Entries may come from several threads, so each access takes the lock.
    void add(const std::string& e) {
        std::lock_guard<std::mutex> hold(mutex_);
        events_.push_back(e);
    }
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> hold(mutex_);
        // Hands out a copy, so the caller can walk through it while other threads go on adding.
        return events_;
    }
    int countOf(const std::string& e) {
        std::lock_guard<std::mutex> hold(mutex_);
        int n = 0;
        for (const auto& x : events_) {
            // Compares whole entries: "off:0:9" does not count "off:0:90".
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

// A voice without sound. Its fields show the latest call, the counters how often it came, and the
// log the order among voices.
class RecordingVoice : public Voice_i {
public:
    RecordingVoice(EventLog& log, int index) : log_(log), index_(index) {}
    std::function<void()> onReset;

    void voiceSetSampleRate(float rate) override { lastRate = rate; log_.add("voice-rate"); }
    void voiceSuspend() override { log_.add("voice-suspend"); }
    void voiceReset() override {
        log_.add("voice-reset");
        if (onReset) {
            onReset();
        }
    }
    // The entry names just the voice and the key, such as "start:0:64". Velocity, level and legato
    // are in the fields, which the next start overwrites.
    void startVoice(int set, const NoteC_c& note, bool keepLevel, bool legato) override {
        started = note;
        startSet = set;
        startKeepLevel = keepLevel;
        startLegato = legato;
        ++starts;
        log_.add("start:" + std::to_string(index_) + ":" + std::to_string(note.key));
    }
    void voiceNoteOff(int note, int velocity) override {
        ++noteOffs;
        lastOffVelocity = velocity;
        log_.add("off:" + std::to_string(index_) + ":" + std::to_string(note));
    }
    void voiceQuickRelease() override {
        ++quickReleases;
        log_.add("choke:" + std::to_string(index_));
    }
    // One entry for each call, such as "render:0:32", so a test can see how a block was split and
    // add up the frames. The result is false until a test sets endAfterRender.
    bool render(int frames) override {
        renderedFrames += frames;
        log_.add("render:" + std::to_string(index_) + ":" + std::to_string(frames));
        return endAfterRender;
    }
    void setPolyPressure(float v) override { polyPressure = v; }
    void setChannelPressure(float v) override { channelPressure = v; }
    void setZoneWeight(float w) override { weight = w; }
    float getZoneWeight() const override { return weight; }

    float lastRate = 0.0f;
    float weight = 1.0f;
    NoteC_c started;
    int startSet = -1;
    bool startKeepLevel = false;
    bool startLegato = false;
    int starts = 0;
    int noteOffs = 0;
    int lastOffVelocity = -1;
    int quickReleases = 0;
    int renderedFrames = 0;
    bool endAfterRender = false;
    // -1 lies outside the pressures' range of 0 to 1, so a delivered 0 differs from no call at
    // all.
    float polyPressure = -1.0f;
    float channelPressure = -1.0f;

private:
    EventLog& log_;
    int index_;
};

class RecordingInstrument : public Instrument_c {
public:
    explicit RecordingInstrument(EventLog& log) : Instrument_c(2), log_(log) {}
    // The entry is written before the base call, so whatever that call logs comes after it.
    void process(int32_t frames) override {
        processed += frames;
        log_.add("instrument-process");
        Instrument_c::process(frames);
    }
    void reset() override {
        log_.add("instrument-reset");
        Instrument_c::reset();
    }
    // Leaves just the entry; unlike the neighbouring methods it does not call the base.
    void suspend() override { log_.add("instrument-suspend"); }
    void tempoChanged() override {
        ++tempoChanges;
        Instrument_c::tempoChanged();
    }
    void handleMidiMessage(const uint8_t* bytes, bool zoneTest) override {
        char text[48];
        // Status in hex, data bytes in decimal, then the frame: a note-on for key 60 at frame 0
        // reads "midi:90:60:100@0".
        std::snprintf(text, sizeof(text), "midi:%02X:%d:%d@%d", bytes[0], bytes[1], bytes[2], frameCursor);
        log_.add(text);
        Instrument_c::handleMidiMessage(bytes, zoneTest);
    }
    int processed = 0;
    int tempoChanges = 0;

private:
    EventLog& log_;
};

// Values for tests that choose nothing. The MIDI fixture turns two voices into four, so two are
// used just where a test builds the synth itself.
struct TestSynthConfig {
    int32_t stereo = 1;
    int32_t mono = 0;
    int32_t voices = 2;
    int32_t instruments = 1;
    const char* name = "Tarvo Free";
    const char* version = "3.2";
};

class TestSynth : public Synth {
public:
    TestSynth(audioMasterCallback host, EventLog& log, TestSynthConfig cfg = {})
        : Synth(host, 1, 0, 208, 110, 68, 256, cfg.instruments, cfg.voices, 0, cfg.stereo, cfg.mono, 0,
                cfg.name, "VRMK,VRMJ,VrTz", cfg.version, "Tarvo", true, true),
          log_(log) {
        for (int i = 0; i < cfg.voices; ++i) {
            voices_.emplace_back(new RecordingVoice(log, i));
        }
        for (int i = 0; i < cfg.instruments; ++i) {
            instruments_.emplace_back(new RecordingInstrument(log));
        }
    }
    // The framework's arrays point to the recorders, so its resources are released first, while
    // those still exist. The base destructor would be too late, as it runs after this body.
    ~TestSynth() override {
        freeResources();
        for (auto* v : voices_) {
            delete v;
        }
        for (auto* i : instruments_) {
            delete i;
        }
    }

    // The base call comes first because it provides the arrays filled below. If they are missing,
    // the loops are skipped and opened stays false, so a later call tries again; once opened,
    // further calls do nothing and are not counted.
    void open() override {
        if (opened) {
            return;
        }
        Synth::open();
        ++opens;
        if (instruments) {
            for (int i = 0; i < instrumentCount; ++i) {
                instruments[i] = instruments_[i];
                instruments_[i]->init(this, i, voiceCount, false);
            }
        }
        if (voiceObjects) {
            for (int i = 0; i < voiceCount; ++i) {
                voiceObjects[i] = voices_[i];
            }
        }
        opened = isAllocated();
        if (opened) {
            Synth::suspend();
        }
    }
    void setupControllerDefaults() override {
        log_.add("controller-defaults");
        // Notes the gate's state at the moment of the call, since a test looking later would find
        // the rebuild over.
        controllerMapBuiltHeldOff = processGate.isRebuilding();
    }
    bool controllerMapBuiltHeldOff = false;  // the last map was built with blocks held off
    void onOutputsChanged() override { ++outputChanges; }
    void onTempoChanged(double recip) override {
        lastTempoRecip = recip;
        ++tempoChanges;
        Synth::onTempoChanged(recip);
    }
    void updateHostDisplay() override {
        ++displayUpdates;
        // Keeps the calling thread's id, so a test can tell which thread updated the display.
        displayThread = std::this_thread::get_id();
    }
    void onTransportStart() override { ++transportStarts; }
    void onTransportStop() override { ++transportStops; }
    void waitForProcessingBlock() override {
        log_.add("resume-waits");
        // Runs before the real wait, which lets a test act at the point where the caller is about
        // to wait.
        if (onWait) {
            onWait();
        }
        Synth::waitForProcessingBlock();
    }

    // Settings kept in a map (the rows' defaults until a test sets them).
    int32_t getInstrumentSetting(int32_t instrument, int32_t row) override {
        auto it = settings.find({instrument, row});
        return it == settings.end() ? Synth::getInstrumentSetting(instrument, row) : it->second;
    }
    void setInstrumentSetting(int32_t instrument, int32_t row, int32_t value) override {
        // Goes to the map alone, and the getter looks there first, so a stored value hides the
        // framework's default.
        settings[{instrument, row}] = value;
    }
    int32_t getSystemSetting(int32_t row) override {
        // Instrument number -1 marks system rows, which keeps them apart from the instruments'
        // rows counted from 0.
        auto it = settings.find({-1, row});
        return it == settings.end() ? Synth::getSystemSetting(row) : it->second;
    }
    std::map<std::pair<int32_t, int32_t>, int32_t> settings;

    // Access for the tests.
    bool ioWasChecked() const { return ioChecked.load(); }
    bool idleService() const { return idleServiceOn.load(); }
    bool idleTimerIsRunning() const { return idleTimer.isRunning(); }
    bool idleTimerWanted() const { return idleTimerRequested.load(); }
    bool idleTimerStandsBy() const { return idleTimerStandingBy.load(); }
    void setLastIdleDrain(int32_t t) { lastIdleDrain = t; }
    int32_t hostKindNow() const { return hostKind; }
    bool inBlock() const { return processGate.isInBlock(); }
    bool rebuilding() const { return processGate.isRebuilding(); }
    void setReadyForTest(bool on) { ready = on; }
    RecordingVoice& voice(int i) { return *voices_[i]; }
    RecordingInstrument& instrument(int i = 0) { return *instruments_[i]; }

    int opens = 0;
    int displayUpdates = 0;
    std::thread::id displayThread;
    int outputChanges = 0;
    int tempoChanges = 0;
    double lastTempoRecip = 0.0;
    int transportStarts = 0;
    int transportStops = 0;
    std::function<void()> onWait;

private:
    EventLog& log_;
    // Owned here and deleted in the destructor; after open() the framework's arrays hold the same
    // pointers.
    std::vector<RecordingInstrument*> instruments_;
    std::vector<RecordingVoice*> voices_;
};

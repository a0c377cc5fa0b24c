/*
 * Puts a plug-in under test whose overridden hooks write short text lines to one shared EventLog
 * instead of doing the real work, so a test can compare what happened and in which order. The
 * fixture opens and resumes that plug-in under a fixed clock, then remembers how long the log
 * already is. Tests then send commands or run blocks, and read back the later log entries, the
 * records left in the idle queue or the payload pointers that were released. The log is held by
 * reference throughout and must outlive the plug-in.
 */
#pragma once
// A plug-in for the command tests: the test plug-in with the targets of the executors
// recorded in the shared log ("what arg arg ..."), an instrument that records the messages
// handed to its interpreter, and a part that records normalised sets.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/parts/Part.h"
#include "foundation/runtime/Clock.h"
#include "host/synth/Commands.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"

// Arguments a format does not use are ignored, so callers pass from none to four ints and the
// format may contain only %d. Text beyond 95 characters is cut off by snprintf.
inline std::string fmt(const char* f, int a = 0, int b = 0, int c = 0, int d = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), f, a, b, c, d);
    return text;
}

class MidiRecordingInstrument : public RecordingInstrument {
public:
    explicit MidiRecordingInstrument(EventLog& log) : RecordingInstrument(log), log_(log) {}
    // Three bytes are read whatever the message is, so the caller must hand over at least three.
    void handleMidiMessage(const uint8_t* bytes, bool zoneTest) override {
        log_.add(fmt("midi %d %d %d zone %d", bytes[0], bytes[1], bytes[2], zoneTest ? 1 : 0));
    }
    void allNotesOff() override { log_.add("all-notes-off"); }

private:
    EventLog& log_;
};

class RecordingPart : public Part_c {
public:
    explicit RecordingPart(EventLog& log) : log_(log) {}
    void setNormalised(int32_t set, int32_t param, float x) override {
        // Logs the value in rounded thousandths to keep float noise out of the text: 0.25 gives
        // 250.5, cut to 250.
        log_.add(fmt("part-set %d %d %d", set, param, static_cast<int>(x * 1000.0f + 0.5f)));
    }

private:
    EventLog& log_;
};

class CommandSynth : public TestSynth {
public:
    CommandSynth(audioMasterCallback host, EventLog& log)
        : TestSynth(host, log), log_(log), midi_(log) {}

    void open() override {
        TestSynth::open();
        // The base class has to run first because it fills the array; without an array there is
        // nothing to replace. The plug-in itself owns midi_, so the pointer stays valid as long as
        // the plug-in does.
        if (instruments) {
            instruments[0] = &midi_;
        }
    }

    bool executeCommand(int32_t code, int32_t a, int32_t b, void* d) override {
        // One line before and one after the real execution, so that whatever the command causes is
        // logged between them. The pointer d is left out because its value differs from run to
        // run.
        log_.add(fmt("cmd %d %d %d", code, a, b));
        const bool result = TestSynth::executeCommand(code, a, b, d);
        log_.add(fmt("cmd %d -> %d", code, result ? 1 : 0));
        return result;
    }
    void previewNote(int32_t instrument, Note_c note) override {
        // The call counter is sampled at this moment, which lets a test see whether the preview
        // ran inside a call.
        log_.add(fmt("preview %d %d %d calls %d", instrument, note.key, note.velocity,
                     callsInProgress.load()));
    }
    void sendAllParamsAsCC() override { log_.add("cc-all"); }
    void sendParamAsCC(int32_t instrument, int32_t record) override {
        log_.add(fmt("cc %d %d", instrument, record));
    }
    void releaseAllVoices() override { log_.add("release-all"); }
    void releaseInstrumentVoices(int32_t instrument) override {
        log_.add(fmt("release %d", instrument));
    }
    void onSettingChanged(int32_t set, Part_c* part, int32_t param) override {
        log_.add(fmt("setting %d %d part %d", set, param, part ? 1 : 0));
        // The hook runs between the two log lines, so anything a test triggers from it shows up as
        // nested in this change.
        if (onSetting) {
            onSetting(param);
        }
        log_.add(fmt("setting %d done", param));
    }
    void selectInstrument(int32_t instrument) override {
        log_.add(fmt("select %d", instrument));
    }
    void notifyPartParamChanged(Part_c*, int32_t param, int32_t set, bool fromHost) override {
        log_.add(fmt("part-notify %d %d %d", param, set, fromHost ? 1 : 0));
    }
    void releaseCommandPayload(const CmdRecord_c& record) override {
        // Null payloads are not listed, yet the record still goes on to the base class. Use the
        // listed pointers for comparing addresses, not for reading through them.
        if (record.d) {
            released.push_back(record.d);
        }
        TestSynth::releaseCommandPayload(record);
    }

    // Test access.
    int32_t calls() const { return callsInProgress.load(); }
    void setHostKind(int32_t kind) { hostKind = kind; }
    int32_t lastDrain() const { return lastIdleDrain.load(); }

    std::function<void(int32_t param)> onSetting;  // runs inside onSettingChanged
    std::vector<void*> released;                   // payload pointers released, in order

private:
    EventLog& log_;
    MidiRecordingInstrument midi_;
};

// A plug-in opened and resumed (ready, no block run yet), with message boxes recorded.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTestClockMs(500000);
        setMessageBoxRecording(true);
        // Clock, message boxes and the host's answer are prepared before the plug-in exists, so
        // its constructor and resume() already see them. The mark comes last, which keeps set-up
        // entries out of commandLog().
        clearMessageBoxRecords();
        host.canDo["supplyIdle"] = 1;
        synth = std::make_unique<CommandSynth>(FakeHost::callback(), log);
        synth->resume();
        mark = log.events().size();
    }
    void TearDown() override {
        // The plug-in goes first, while the test clock is still in force.
        synth.reset();
        clearMessageBoxRecords();
        clearTestClock();
    }
    void block(int32_t frames = 32) {
        // The buffers hold 64 frames, which is the upper limit for the argument.
        float l[64] = {}, r[64] = {};
        float* outs[2] = {l, r};
        synth->processReplacing(nullptr, outs, frames);
    }
    // What the log received after SetUp, without the voices' and instruments' own entries.
    std::vector<std::string> commandLog() {
        std::vector<std::string> out;
        const std::vector<std::string> all = log.events();
        for (size_t i = mark; i < all.size(); ++i) {
            const std::string& e = all[i];
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (e.rfind("voice-", 0) == 0 || e.rfind("instrument-", 0) == 0) {
                continue;
            }
            out.push_back(e);
        }
        return out;
    }
    // The idle queue's records, oldest first (the queue is left empty).
    std::vector<CmdRecord_c> takeIdleRecords() {
        std::vector<CmdRecord_c> out;
        CmdRecord_c r;
        while (synth->getIdleQueue().pop(&r)) {
            out.push_back(r);
        }
        return out;
    }

    // Members are destroyed in reverse order, so host and log must stand before the plug-in that
    // refers to them.
    FakeHost host;
    EventLog log;
    std::unique_ptr<CommandSynth> synth;
    size_t mark = 0;  // log entries made by SetUp
};

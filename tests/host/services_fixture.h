#pragma once
// The host-parameter fixture plug-in with what the controller and program services need:
// a first product row whose parameter 1 is the program name, records bound to a
// machine-wide setting and to the controller-assignment mode, a small factory controller
// map, and the controller messages it would send to the host.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/runtime/Clock.h"
#include "host/controllers/ECS2.h"
#include "host/hostparams_fixture.h"
#include "host/synth/Commands.h"

namespace svc {
using namespace hp;

// The first product row: parameter 1 is the program name.
class ProgramPart : public LoggingPart {
public:
    int32_t getTypeCode() const override { return makeTypeCode('T', 'P', 'G', '1'); }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, 2)) {
            return;
        }
        defParam(0)->defineNumeric("Version", "", 0, 0, 100, 0, 0);
        defParam(1)->defineText("PrgName", false, false, "");
        paraSet->copyFirstSetToAll();
    }
};

enum : int32_t {
    kRecPadVelocity = kRecords,  // machine-wide setting "Pad Velocity"
    kRecEcsMode,                 // controller-assignment "Mode", ignored by learning
    kServiceRecords,
};
constexpr int32_t kFactoryCc = 74;  // the factory map: CC 74 -> cutoff

struct SentCc {
    int32_t channel, controller, value;
    bool operator==(const SentCc& o) const {
        return channel == o.channel && controller == o.controller && value == o.value;
    }
};

class ServiceSynth : public ParamSynth {
public:
    ServiceSynth(RecordingHost& host, int32_t instruments) : ParamSynth(host, config(instruments)) {}
    // The idle timer's thread calls into the object: it stops before any part of it goes
    // (a host closes the plug-in first and so does the same).
    ~ServiceSynth() override { freeResources(); }
    static Config config(int32_t instruments) {
        Config c;
        c.instruments = instruments;
        c.records = kServiceRecords;
        return c;
    }

    void open() override {
        if (opened) {
            return;
        }
        ParamSynth::open();
        if (!opened) {
            return;
        }
        getHostParamRecord(kRecPadVelocity)
            ->define(kRecPadVelocity, "Pad Velocity", false, 1000, 0, &sysGlo,
                     SysGlo_c::kRowPadVelocity, false, 0, nullptr);
        getHostParamRecord(kRecEcsMode)
            ->define(kRecEcsMode, "ECS Mode", false, 1000, 0, &ecs, ECS2_c::kRowMode, false, 0,
                     nullptr);
        learnIgnoreA = kRecEcsMode;
    }
    void setupControllerDefaults() override {
        ecs.clearAll();
        ecs.storeAssignment(0, kFactoryCc, 0, kRecCutoff, false, 0);
        ecs.snapshotFactory();
    }
    void sendControlChange(int32_t channel, int32_t controller, int32_t value) override {
        sent.push_back({channel, controller, value});
    }

    // A controller message as the instrument's interpreter hands it on.
    void controller(int32_t channel, int32_t number, int32_t value) {
        const uint8_t bytes[3] = {static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(number),
                                  static_cast<uint8_t>(value)};
        onControlChange(bytes);
    }
    // Codes waiting in the idle queue, oldest first (the queue is emptied).
    std::string takeIdleCodes() {
        std::string codes;
        CmdRecord_c r;
        while (idleQueue.pop(&r)) {
            codes += static_cast<char>(r.code);
        }
        return codes;
    }
    int32_t idleCount() { return idleQueue.count(); }
    // Runs the audio queue as the next processing block would.
    void runAudioQueue() {
        CmdRecord_c r;
        while (audioQueue.pop(&r)) {
            executeAudioCommand(r);
        }
    }
    void setChunkLoadTime(int32_t ms) { lastChunkLoad = ms; }
    void setOpenTime(int32_t ms) { openTime = ms; }
    void setCcMode(int32_t mode) { midiCcMode = mode; }
    bool learning() { return ecs.isOn(); }

    // Program selections that reached the preset lists: (instrument, program).
    void selectProgram(int32_t instrument, int32_t program) override {
        selections.push_back({instrument, program});
        ParamSynth::selectProgram(instrument, program);
    }
    struct Selection {
        int32_t instrument, program;
        bool operator==(const Selection& o) const {
            return instrument == o.instrument && program == o.program;
        }
    };

    std::vector<SentCc> sent;
    std::vector<Selection> selections;
    ProgramPart program;

protected:
    void createFirstParts() override {
        registerPartRow(nullptr, &program, rowCount, 1, kRowKindInstrument);
    }
};

}  // namespace svc

// Synth: MIDI controller assignments: the NRPN decoder in front of them, learning, their
// application to host parameters, the registry copy and the controller feedback to the
// host.
//
// Learning and mapping run on the audio thread inside the MIDI path. Neither touches the
// registry there: a learnt assignment asks for a save through the idle queue, and a
// controller whose target part writes the registry on every change (the machine-wide
// settings, the controller part itself) has its value set from the idle queue.

#include <cmath>
#include <cstring>

#include "foundation/parts/Part.h"
#include "host/synth/Commands.h"
#include "host/synth/Synth.h"

namespace {
float clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

// Codes of the idle queue used here.
constexpr uint8_t kCodeSave = kCmdSaveControllers;
constexpr uint8_t kCodeValue = kCmdControllerValue;
}  // namespace

// Audio thread.
int32_t Synth::decodeNrpn(int32_t channel, int32_t controller, int32_t value, int32_t* nrpnValue) {
    int32_t number = controller;
    int32_t v = value;
    if (!::decodeNrpn(nrpn, channel, &number, &v)) {
        return -1;
    }
    if (nrpnValue) {
        *nrpnValue = v;
    }
    return number;
}

// Audio thread.
void Synth::learnOrMapController(int32_t channel, int32_t controller, int32_t value) {
    if (ecs.isOn() && ecs.learnFromCC(channel, controller, value)) {
        requestControllerSave();
    }
    applyControllerMapping(channel, controller, value);
}

bool Synth::isDeferredControllerTarget(const Part_c* part) const {
    return part != nullptr && (part == systemSettings || part == &sysGlo || part == &ecs);
}

// Audio thread.
void Synth::applyControllerMapping(int32_t channel, int32_t controller, int32_t value) {
    if (!opened) {
        return;
    }
    int32_t slot = -1;
    int32_t instrument = -1;
    int32_t record = -1;
    int32_t type = ECS2_c::kTypeNone;
    float acceleration = 0.0f;
    bool inverted = false;
    while (ecs.findMatch(channel, controller, value, &slot, &instrument, &record, &type,
                         &acceleration, &inverted)) {
        if (type == ECS2_c::kTypeNone) {
            continue;
        }
        Part_c* part = nullptr;
        int32_t param = -1;
        int32_t set = -1;
        if (!resolveHostParamEntry(record, &part, &param, &set) || !part) {
            return;
        }
        float x = 0.0f;
        if (type == ECS2_c::kTypeAbsolute) {
            x = ecs.mapCC(slot, value);
        } else if (type == ECS2_c::kTypeIncrement || type == ECS2_c::kTypeDecrement) {
            const Parameter_c* p = part->getParameter(instrument, param);
            if (!p) {
                p = part->getParameter(set, param);
            }
            if (!p) {
                return;
            }
            const int64_t span = static_cast<int64_t>(p->getMax()) - p->getMin();
            const float n = static_cast<float>(span < 1 ? 1 : (span > 512 ? 512 : span));
            const float least = 1.00001f / n;
            float s = (1.0f - acceleration) * (1.0f / n) * 1.00001f + acceleration * 0.05f;
            s = s < least ? least : (s > 1.0f ? 1.0f : s);
            const int direction = type == ECS2_c::kTypeIncrement ? 1 : -1;
            const float hostStep = std::fabs(getHostParamStep(record, direction));
            s = s > hostStep ? s : hostStep;
            const float t = clamp01(getParamNormalised(record) + static_cast<float>(direction) * s);
            x = ecs.scaleToRange(slot, t);
        } else {
            continue;
        }
        if (isDeferredControllerTarget(part)) {
            // Its change writes the registry: set it on the GUI side.
            CmdRecord_c r;
            r.code = kCodeValue;
            r.a = static_cast<int16_t>(record);
            r.b = static_cast<int16_t>(instrument);
            r.d = part;
            uint8_t bits[4];
            std::memcpy(bits, &x, sizeof(bits));
            r.status = bits[0];
            r.data1 = bits[1];
            r.data2 = bits[2];
            r.extra = bits[3];
            idleQueue.push(r, kPushAppend);
            continue;
        }
        setParamFromEditor(record, part, instrument, param, x);
    }
}

// GUI thread (idle queue).
void Synth::applyDeferredControllerValue(const CmdRecord_c& record) {
    const uint8_t bits[4] = {record.status, record.data1, record.data2, record.extra};
    float x = 0.0f;
    std::memcpy(&x, bits, sizeof(x));
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!std::isfinite(x) || !resolveHostParamEntry(record.a, &part, &param, &set) || !part ||
        part != record.d) {
        return;
    }
    setParamFromEditor(record.a, part, record.b, param, x);
}

// GUI thread.
void Synth::setLearnTarget(int32_t record) {
    const EPAS_c* r = getHostParamRecord(record);
    if (!r || !r->isDefinedAt(record)) {
        return;
    }
    const int32_t set = r->set == -1 ? currentInstrument : r->set;
    if (!ecs.isOn() || record == learnIgnoreA || record == learnIgnoreB) {
        return;
    }
    if (ecs.setLearnTarget(set, record)) {
        ecs.saveToRegistry();  // clear mode removed the control's assignments
    }
}

// GUI thread (resume).
void Synth::loadControllerAssignments() { ecs.loadFromRegistry(); }

// Any thread: one save is queued at a time.
void Synth::requestControllerSave() {
    postIdleCommand(kCodeSave, 0, 0, nullptr, nullptr, kPushUnique);
}

// GUI thread.
void Synth::saveControllerAssignments() { ecs.saveToRegistry(); }

// --- controller feedback ---------------------------------------------------------------

namespace {
// "MIDI CC Mode" of the global settings: 0 receive only, 1 receive and send. The setting
// is read at each echo, so a change reaches the output at once.
bool ccOutputOn(SynGlo_c& settings, int32_t cachedMode) {
    if (cachedMode <= 0) {
        return false;
    }
    return !settings.getParaSet() || settings.getValue(0, SynGlo_c::kRowMidiCcMode) > 0;
}
}  // namespace

// Audio thread ('Y'), or the thread of the change.
void Synth::sendParamAsCC(int32_t instrument, int32_t hostParam) {
    if (!opened || !ccOutputOn(synGlo, midiCcMode)) {
        return;
    }
    const float x = getParamNormalised(hostParam);
    int32_t channel = 0;
    int32_t number = 0;
    int32_t slot = 0;
    for (int32_t k = 0; ecs.findAssignmentOfTarget(instrument, hostParam, k, &channel, &number, &slot);
         ++k) {
        sendControlChange(channel, number, ecs.valueToCC(slot, x));
    }
}

void Synth::sendAllParamsAsCC() {
    if (!opened || !ccOutputOn(synGlo, midiCcMode)) {
        return;
    }
    for (int32_t n = 0; n < ECS2_c::kAssignments; ++n) {
        int32_t channel = 0;
        int32_t number = 0;
        int32_t instrument = 0;
        int32_t target = 0;
        if (ecs.getAssignmentInfo(n, &channel, &number, &instrument, &target)) {
            sendControlChange(channel, number, ecs.valueToCC(n, getParamNormalised(target)));
        }
    }
}

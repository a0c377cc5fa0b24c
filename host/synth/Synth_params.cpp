// Synth: the host-parameter table. Each record binds a host index to one parameter of one
// part; this file holds the table's storage, the resolution of a record, the set paths
// (host, editor and controllers) and the links between records.
//
// The set path and its lock: setPartParam takes the parameter lock of the instrument whose
// set it writes, but only in the outermost set of the calling thread (ParamLockScope_c).
// The reactions to a change (onSettingChanged) run under that lock and may set further
// parameters, which then take no lock of their own; the editor hears of the change after
// the lock is released. The renderer only tries the lock, so a set never waits for audio;
// a set on another thread waits for the holder's short hold.

#include <cmath>
#include <new>

#include "foundation/parts/Part.h"
#include "host/instrument/Instrument.h"
#include "host/params/ParamLockScope.h"
#include "host/synth/Commands.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

namespace {
float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Counts a set in progress for the length of a scope.
class SetCount {
public:
    explicit SetCount(std::atomic<int32_t>& n) : n_(n) { n_.fetch_add(1); }
    ~SetCount() { n_.fetch_sub(1); }
    SetCount(const SetCount&) = delete;
    SetCount& operator=(const SetCount&) = delete;

private:
    std::atomic<int32_t>& n_;
};
}  // namespace

// --- storage --------------------------------------------------------------------------

// GUI thread (open).
bool Synth::allocateHostParamTable() {
    if (hostParamCount < 0) {
        return false;
    }
    if (!hostParams) {
        hostParams = new (std::nothrow) EPAS_c[hostParamCount > 0 ? hostParamCount : 1];
    }
    if (!paramLinks) {
        paramLinks = new (std::nothrow) int16_t[static_cast<size_t>(hostParamCount) *
                                                    kParamLinkSlots + 1];
    }
    if (!hostParams || !paramLinks) {
        return false;
    }
    clearParamLinks();
    linkPairCount = 0;
    return true;
}

// GUI thread (close and destruction).
void Synth::freeHostParamTable() {
    delete[] hostParams;
    hostParams = nullptr;
    delete[] paramLinks;
    paramLinks = nullptr;
    linkPairCount = 0;
}

EPAS_c* Synth::getHostParamRecord(int32_t record) {
    if (!hostParams || record < 0 || record >= hostParamCount) {
        return nullptr;
    }
    return &hostParams[record];
}

// --- resolution -----------------------------------------------------------------------

bool Synth::resolveHostParamEntry(int32_t record, Part_c** part, int32_t* param, int32_t* set,
                                  bool* showInDisplay) const {
    if (!opened || !part || !param || !set) {
        return false;
    }
    *part = nullptr;
    *param = -1;
    *set = -1;
    if (showInDisplay) {
        *showInDisplay = false;
    }
    if (record < 0 || record >= hostParamCount || !hostParams ||
        !hostParams[record].isDefinedAt(record)) {
        return false;
    }
    const EPAS_c& r = hostParams[record];
    *part = r.part;
    *param = r.param;
    *set = r.set;
    if (showInDisplay) {
        *showInDisplay = r.showInDisplay;
    }
    if (*set == -1) {
        int32_t current = currentInstrument;
        if (current >= instrumentCount) {
            current = instrumentCount - 1;
        }
        *set = current < 0 ? 0 : current;
    }
    if (r.selector >= 1 && r.selector < kGroupSlots) {
        // The offset is the value of the group's source record, read without a selector of
        // its own (a source pointing through another group would never end).
        const int32_t source = groupSources[r.selector];
        int32_t value = 0;
        if (source >= 0 && source < hostParamCount && hostParams[source].isDefinedAt(source) &&
            hostParams[source].part && hostParams[source].param >= 0) {
            const int32_t s = hostParams[source].set == -1 ? *set : hostParams[source].set;
            value = hostParams[source].part->getValue(s, hostParams[source].param);
        }
        *param += groupMultipliers[r.selector] * value;
    }
    return true;
}

bool Synth::resolveHostParam(int32_t record, Part_c** part, int32_t* param, int32_t* set) {
    return resolveHostParamEntry(record, part, param, set);
}

// --- set paths ------------------------------------------------------------------------

// Audio or GUI thread (the host's parameter call).
void Synth::setHostParam(int32_t index, float value) {
    // Outside input: a negative index would give a negative record, and NaN has no place
    // in the value range.
    if (!opened || index < 0 || std::isnan(value)) {
        return;
    }
    const int32_t stride = paramStride > 0 ? paramStride : (index + 1);
    const int32_t record = index % stride;
    int32_t instrument = index / stride;
    if (instrument >= instrumentCount) {
        instrument = instrumentCount - 1;
    }
    if (instrument < 0) {
        instrument = 0;
    }
    if (!hostParams || record >= hostParamCount || record == nudgeParam ||
        hostParams[record].hostReadOnly) {
        return;
    }
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part || param == -1) {
        return;
    }
    CallScope call(*this);
    if (hostParams[record].set == -1) {
        set = instrument;
    }
    setPartParam(record, part, set, param, value, true);
    if (hostParams[record].onChange) {
        hostParams[record].onChange(this, record, part, param);
    }
    postParamEcho(set, record);
    propagateLinks(index, value);
}

// Thread of the set (host, editor or controller path).
void Synth::setPartParam(int32_t record, Part_c* part, int32_t set, int32_t param, float value,
                         bool fromHost) {
    if (!part || !opened || (record >= skipRangeLo && record < skipRangeHi)) {
        return;
    }
    const int32_t kind = getPartRowKind(part->getParaSet());
    {
        SetCount counting(paramLockDepth);
        ParamLockScope_c scope(this);
        if (scope.isOutermost() && (kind == kRowKindInstrument || kind == kRowKindEffect)) {
            Lock_c* lock = nullptr;
            if (kind == kRowKindInstrument) {
                if (instruments && set >= 0 && set < instrumentCount && instruments[set]) {
                    lock = &instruments[set]->paramLock;
                }
            } else {
                lock = getEffectParamLock(set);
            }
            if (!lock) {
                return;  // no such instrument or effect unit
            }
            scope.take(lock);
        }
        part->setNormalised(set, param, value);
        notifyInstancesForHostParam(kRecalcParamChanged, set, record, param);
        if (kind == kRowKindEffect) {
            onFxSettingChanged(set, part, param);
        } else {
            onSettingChanged(set, part, param);
        }
    }
    notifyEditor(record, fromHost);
}

// GUI thread (editor) or audio thread (controller assignments).
void Synth::setParamFromEditor(int32_t record, Part_c* part, int32_t set, int32_t param,
                               float value) {
    if (std::isnan(value)) {
        return;
    }
    setPartParam(record, part, set, param, value, false);
    EPAS_c* r = getHostParamRecord(record);
    if (r && r->onChange) {
        r->onChange(this, record, part, param);
    }
    for (int32_t i = 0; i < linkPairCount; ++i) {
        if (linkPairs[i].source != record) {
            continue;
        }
        const int32_t target = linkPairs[i].target;
        Part_c* tPart = nullptr;
        int32_t tParam = -1;
        int32_t tSet = -1;
        if (!resolveHostParamEntry(target, &tPart, &tParam, &tSet) || !tPart) {
            break;
        }
        setPartParam(target, tPart, set, tParam, value, false);
        EPAS_c* t = getHostParamRecord(target);
        if (t && t->onChange) {
            t->onChange(this, target, tPart, tParam);
        }
    }
}

// Thread of the set. Links act one level deep: a set made here does not propagate again.
void Synth::propagateLinks(int32_t source, float value) {
    if (linkDepth.fetch_add(1) != 0) {
        linkDepth.fetch_sub(1);
        return;
    }
    for (int32_t i = 0; i < linkPairCount; ++i) {
        if (source < 0) {
            setHostParam(linkPairs[i].target, getParamNormalised(linkPairs[i].source));
        } else if (linkPairs[i].source == source) {
            setHostParam(linkPairs[i].target, value);
        }
    }
    linkDepth.fetch_sub(1);
}

// Audio or GUI thread: echoes a set value to the host as a MIDI controller, through the
// audio queue (dropped before the first processed frame).
// One echo per parameter waits at a time: the echo sends the value the parameter has when
// it runs, so a host that automates fast queues no more than one record per parameter
// (and keyboard notes posted meanwhile still find room). Nothing while output is off.
void Synth::postParamEcho(int32_t set, int32_t record) {
    if (midiCcMode.load(std::memory_order_relaxed) <= 0) {
        return;
    }
    postAudioCommand(kCmdSendCC, static_cast<int16_t>(set), static_cast<int16_t>(record), nullptr,
                     nullptr, kPushUnique);
}

// GUI thread.
void Synth::setHostParamInt(int32_t record, int32_t value) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (resolveHostParamEntry(record, &part, &param, &set) && part && param >= 0) {
        part->setValue(set, param, value);
    }
}

// GUI thread.
void Synth::setHostParamFromText(int32_t record, const std::string& text) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part) {
        return;
    }
    part->setString(set, param, text);
    onHostParamSet(record, part, param, set);
}

// GUI thread.
void Synth::setHostParamString(int32_t record, const PathName_c& path) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part) {
        return;
    }
    part->setPath(set, param, path);
    onHostParamSet(record, part, param, set);
}

// GUI thread: what follows a set by text or path.
void Synth::onHostParamSet(int32_t record, Part_c* part, int32_t param, int32_t set) {
    if (param != -1) {
        notifyInstancesForHostParam(kRecalcParamChanged, set, record, param);
        if (part && getPartRowKind(part->getParaSet()) == kRowKindEffect) {
            onFxSettingChanged(set, part, param);
        } else {
            onSettingChanged(set, part, param);
        }
        notifyEditor(record, true);
        if (hostKind == kHostLive) {
            updateHostDisplay();
        }
    }
    const EPAS_c* r = getHostParamRecord(record);
    if (r && part != globalSettings && part != systemSettings && r->set >= 0 &&
        r->set != currentInstrument && r->ownInstrument) {
        selectInstrument(r->set);
    }
}

// --- reads ----------------------------------------------------------------------------

// Any thread. index is a record index (no stride arithmetic).
float Synth::readHostParamNormalised(int32_t index, bool forHost) {
    CallScope call(*this);
    if (!opened || index < 0 || index >= hostParamCount) {
        return 0.0f;
    }
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(index, &part, &param, &set) || !part || param < 0) {
        return 0.0f;
    }
    // The host reads a current-instrument record on instrument 0, the editor on the
    // instrument it edits.
    if (forHost && hostParams[index].set == -1) {
        set = 0;
    }
    return part->getNormalised(set, param);
}

float Synth::getParamNormalised(int32_t record) { return readHostParamNormalised(record, false); }

float Synth::getHostParamStep(int32_t record, int direction) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part || param < 0) {
        return 0.0f;
    }
    return part->getStep(param, direction);
}

// GUI thread (editor).
void Synth::stepHostParam(int32_t record, int direction) {
    const float x = clamp01(getParamNormalised(record) + getHostParamStep(record, direction));
    setParameterAutomated(record, x);
}

bool Synth::isHostParamReadOnly(int32_t record) {
    const EPAS_c* r = getHostParamRecord(record);
    return r ? r->hostReadOnly : false;
}

int32_t Synth::getHostParamValueInt(int32_t record) {
    const EPAS_c* r = opened ? getHostParamRecord(record) : nullptr;
    return r ? r->extra : -1;
}

void Synth::getHostParamString(int32_t record, std::string& out) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (resolveHostParamEntry(record, &part, &param, &set) && part) {
        part->getString(set, param, out);
    }
}

void Synth::getHostParamText(int32_t record, PathName_c& out) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (resolveHostParamEntry(record, &part, &param, &set) && part) {
        part->getPath(set, param, out);
    }
}

Parameter_c* Synth::getHostParamObject(int32_t record) {
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part || param < 0) {
        return nullptr;
    }
    return part->getParameter(set, param);
}

int32_t Synth::getHostParamValue(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getValue() : 0;
}

float Synth::getHostParamNormalisedValue(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getDefaultNormalised() : 0.0f;
}

int32_t Synth::getHostParamMin(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getMin() : 0;
}

int32_t Synth::getHostParamMax(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getMax() : 0;
}

int32_t Synth::getHostParamDecimals(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getWidth() : 0;
}

const char* Synth::getHostParamLabels(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getTextList() : nullptr;
}

uint32_t Synth::getHostParamKind(int32_t record) {
    const Parameter_c* p = getHostParamObject(record);
    return p ? p->getKind() : 0;
}

// --- links and editor notification ----------------------------------------------------

void Synth::clearParamLinks() {
    if (!paramLinks) {
        return;
    }
    const size_t n = static_cast<size_t>(hostParamCount) * kParamLinkSlots;
    for (size_t i = 0; i < n; ++i) {
        paramLinks[i] = -1;
    }
}

// GUI thread (open).
void Synth::addParamLink(int32_t record, int32_t linked) {
    if (!paramLinks || record < 0 || linked < 0 || record >= hostParamCount ||
        linked >= hostParamCount) {
        return;
    }
    int16_t* list = paramLinks + static_cast<size_t>(record) * kParamLinkSlots;
    for (int32_t i = 0; i < kParamLinkSlots; ++i) {
        if (list[i] == -1) {
            list[i] = static_cast<int16_t>(linked);
            return;
        }
    }
}

// GUI thread (open).
void Synth::linkSameTarget(Part_c* part, int32_t set, int32_t param, int32_t record) {
    if (!paramLinks || !hostParams || record < 0 || record >= hostParamCount) {
        return;
    }
    for (int32_t r = 0; r < hostParamCount; ++r) {
        const EPAS_c& e = hostParams[r];
        if (r == record || e.part != part || e.set != set || e.param != param) {
            continue;
        }
        int16_t* list = paramLinks + static_cast<size_t>(r) * kParamLinkSlots;
        int32_t i = 0;
        while (i < kParamLinkSlots && list[i] != -1) {
            ++i;
        }
        if (i == kParamLinkSlots) {
            return;
        }
        list[i] = static_cast<int16_t>(record);
    }
}

// GUI thread (open).
void Synth::addLinkPair(int32_t source, int32_t target, bool both) {
    if (linkPairCount >= kMaxLinkPairs) {
        return;
    }
    linkPairs[linkPairCount++] = {source, target};
    if (both && linkPairCount < kMaxLinkPairs) {
        linkPairs[linkPairCount++] = {target, source};
    }
}

// Thread of the change.
void Synth::notifyEditor(int32_t record, bool fromHost) {
    if (!editorNotifyOn || !paramEditor) {
        return;
    }
    paramEditor->onParameterChanged(record, fromHost);
    if (!paramLinks || record < 0 || record >= hostParamCount) {
        return;
    }
    const int16_t* list = paramLinks + static_cast<size_t>(record) * kParamLinkSlots;
    for (int32_t i = 0; i < kParamLinkSlots && list[i] != -1; ++i) {
        paramEditor->onParameterChanged(list[i], fromHost);
    }
}

void Synth::notifyPartParamChanged(Part_c* part, int32_t param, int32_t set, bool fromHost) {
    if (!hostParams || !part) {
        return;
    }
    for (int32_t r = 0; r < hostParamCount; ++r) {
        Part_c* p = nullptr;
        int32_t q = -1;
        int32_t s = -1;
        if (resolveHostParamEntry(r, &p, &q, &s) && p == part && q == param && s == set) {
            notifyEditor(r, fromHost);
        }
    }
}

void Synth::notifyGroupParam(int32_t group, bool fromHost) {
    group = group < 0 ? 0 : (group >= kGroupParamSlots ? kGroupParamSlots - 1 : group);
    if (groupParams[group] >= 0) {
        notifyEditor(groupParams[group], fromHost);
    }
}

void Synth::cancelEditorMouseTracking() {
    if (paramEditor) {
        paramEditor->cancelAllMouseTracking();
    }
}

void Synth::requestEditorRefresh() {
    if (editorNotifyOn && paramEditor) {
        paramEditor->requestFullRefresh();
    }
}

// Host display updates are enabled once the first-use bank set-up has run.
void Synth::updateHostDisplay() {
    if (banksInitialised) {
        updateDisplay();
    }
}

// GUI thread (or a counted host call).
void Synth::selectInstrument(int32_t instrument) {
    if (instrumentCount <= 0) {
        return;
    }
    instrument = instrument < 0 ? 0 : (instrument >= instrumentCount ? instrumentCount - 1 : instrument);
    if (instrument == currentInstrument) {
        return;
    }
    currentInstrument = instrument;
    if (editorNotifyOn && paramEditor) {
        paramEditor->reservedHookB(instrument);
    }
    if (globalSettings) {
        globalSettings->setValue(0, 1, instrument);  // "Edit Ins"
    }
    // The host sees the program of the instrument now edited (no global program list).
    curProgram = getInstrumentProgramIndex(instrument);
    if (perInstrumentSettings) {
        for (int32_t i = 0; i < instrumentCount; ++i) {
            perInstrumentSettings->setValue(i, 10, i == instrument ? 1 : 0);  // "Edited"
        }
    }
    requestEditorRefresh();
    if (!constructing) {
        updateHostDisplay();
    }
}

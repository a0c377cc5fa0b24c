// Synth: the host's parameter calls. They address records through the host index, record +
// paramStride x instrument. The host is announced announcedParams indexes; the records
// beyond them are "hidden", the indexes beyond the table "reserved". Names, labels and
// display texts go into the scratch buffer of AudioEffect (kTextScratchSize bytes, zeroed).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/parts/Part.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

namespace {
// At most max characters and a NUL.
void copyCut(char* out, const std::string& s, int max) {
    const size_t n = s.size() < static_cast<size_t>(max) ? s.size() : static_cast<size_t>(max);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

void copyWhole(char* out, const char* s) {
    std::snprintf(out, AudioEffect::kTextScratchSize, "%s", s ? s : "");
}
}  // namespace

// Audio or GUI thread.
void Synth::setParameter(int32_t index, float value) {
    if (index < 0 || std::isnan(value)) {
        return;
    }
    const int32_t record = paramStride > 0 ? index % paramStride : index;
    if (record >= announcedParams) {
        return;
    }
    // Samplitude sets parameters before it has processed anything; those sets are ignored.
    if (hostKind == kHostSamplitude && samplesProcessed.load() == 0) {
        return;
    }
    setHostParam(index, value);
}

// Audio or GUI thread.
float Synth::getParameter(int32_t index) { return readHostParamNormalised(index, true); }

// GUI thread. Hosts offer automation lanes for what answers 1; a change of the others
// reaches nothing (setHostParam ignores them).
bool Synth::canParameterBeAutomated(int32_t index) {
    if (index < 0 || !opened || !hostParams) {
        return false;
    }
    const int32_t record = paramStride > 0 ? index % paramStride : index;
    if (record >= announcedParams || record >= hostParamCount || record == nudgeParam) {
        return false;
    }
    return !hostParams[record].hostReadOnly;
}

// GUI thread (editor).
void Synth::setParameterAutomated(int32_t record, float value) {
    if (record < 0 || record >= hostParamCount || !hostParams || std::isnan(value)) {
        return;
    }
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    // A record that resolves to nothing has nothing to set, and its set (-1) would make a
    // negative host index.
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part || param < 0) {
        return;
    }
    const int32_t index = record + paramStride * set;
    // Mute and solo of the per-instrument settings, and every record the host is not
    // announced (at or beyond the announced count), are set without host automation.
    if ((part == perInstrumentSettings && (param == kInsRowMute || param == kInsRowSolo)) ||
        record >= announcedParams) {
        setHostParam(index, value);
    } else if (multiParams) {
        AudioEffectX::setParameterAutomated(index, value);
    } else {
        setParameter(index, value);
    }
    const EPAS_c& r = hostParams[record];
    if (part != globalSettings && part != systemSettings && r.set >= 0 &&
        r.set != currentInstrument && r.ownInstrument) {
        selectInstrument(r.set);
    }
    updateDisplayGroups(record);
}

// GUI thread.
void Synth::getParameterName(int32_t index, char* text) {
    if (!text) {
        return;
    }
    if (!opened) {
        open();
    }
    if (!opened) {
        copyWhole(text, "uninitialized");
        return;
    }
    CallScope call(*this);
    if (!hostParams) {
        return;
    }
    const int32_t record = index < 0 ? -1 : (paramStride > 0 ? index % paramStride : index);
    if (record < 0) {
        copyWhole(text, "reserved");
    } else if (record < announcedParams) {
        copyWhole(text, hostParams[record].getName());
    } else if (record < hostParamCount) {
        copyWhole(text, "hidden");
    } else {
        copyWhole(text, "reserved");
    }
}

// GUI thread.
void Synth::getParameterLabel(int32_t index, char* text) {
    if (!text) {
        return;
    }
    if (!opened) {
        open();
    }
    if (!opened) {
        copyWhole(text, "---");
        return;
    }
    CallScope call(*this);
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    const int32_t record = index < 0 ? -1 : (paramStride > 0 ? index % paramStride : index);
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part || param == -1) {
        copyWhole(text, "-");
        return;
    }
    copyCut(text, part->getName(set, param), kHostTextMax);
}

// GUI thread.
void Synth::getParameterDisplay(int32_t index, char* text) {
    if (!text) {
        return;
    }
    std::string s;
    getParamDisplayText(index, s);
    copyCut(text, s, kHostTextMax);
}

// GUI thread.
void Synth::getParamDisplayText(int32_t index, std::string& out) {
    if (!opened) {
        open();
    }
    if (!opened) {
        return;
    }
    CallScope call(*this);
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    const int32_t record = index < 0 ? -1 : (paramStride > 0 ? index % paramStride : index);
    if (!resolveHostParamEntry(record, &part, &param, &set) || !part || param < 0) {
        out = "-";
        return;
    }
    out.clear();
    part->getDisplayText(set, param, out);
}

// GUI thread: gesture brackets reach the host for announced indexes only.
bool Synth::beginEdit(int32_t index) {
    if (index < 0 || (paramStride > 0 ? index % paramStride : index) >= announcedParams) {
        return false;
    }
    return AudioEffectX::beginEdit(index);
}

bool Synth::endEdit(int32_t index) {
    if (index < 0 || (paramStride > 0 ? index % paramStride : index) >= announcedParams) {
        return false;
    }
    return AudioEffectX::endEdit(index);
}

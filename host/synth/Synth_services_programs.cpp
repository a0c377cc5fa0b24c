// Synth: the host's program calls: program change, the host-visible program index and the
// current program's name. Programs are chosen from the preset folders and named after their
// files (host/programs/Preset_select.cpp).

#include <cstring>
#include <string>

#include "foundation/runtime/Clock.h"
#include "host/synth/Commands.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

// Any thread (the host): the change runs from the idle queue, one at a time.
void Synth::setProgram(int32_t program) {
    postIdleCommand(kCmdProgramChange, 0, static_cast<int16_t>(program), nullptr, nullptr,
                    kPushReplace);
}

// GUI thread (idle queue).
void Synth::requestProgramChange(int32_t program) {
    const int32_t now = getTimeMs();
    const int32_t sinceChunk = clockDiffMs(now, lastChunkLoad);
    const int32_t sinceOpen = clockDiffMs(now, openTime);
    const bool afterChunk = sinceChunk >= 0 && sinceChunk < kChunkThrottleMs;
    const bool afterOpen = hostKind == kHostFruity && sinceOpen >= 0 && sinceOpen < kOpenThrottleMs;
    if (afterChunk || afterOpen) {
        // A host that re-sends its program after restoring a project: the display only.
        if (!displayRefreshing.exchange(true)) {
            updateHostDisplay();
            displayRefreshing = false;
        }
        return;
    }
    if (!opened || program == getProgramIndex()) {
        return;
    }
    selectProgram(currentInstrument, program);
}

// Any thread: the program of the current instrument (no global program list here).
void Synth::setProgramIndex(int32_t program) { setProgramIndex(program, false); }

int32_t Synth::getProgramIndex() { return getProgramIndex(false); }

// GUI thread (the host).
void Synth::getProgramName(char* name) {
    if (!name) {
        return;
    }
    name[0] = '\0';
    if (!opened) {
        return;
    }
    CallScope call(*this);
    drainIdleQueueForKore();
    getProgramNameIndexed(0, getProgramIndex(), name);
}

// Synth: the host's program calls: program change, program names, and the selection of a
// program by index.
//
// Programs are chosen from preset folders once those exist; until then selecting a program
// keeps its index only (no file is read, no folder is scanned) and a program's name is the
// "PrgName" text of the instrument being edited for its current program, empty for every
// other index. Names handed to the host are cut to 23 bytes on a whole UTF-8 character.

#include <cstring>
#include <string>

#include "foundation/params/ParaSet.h"
#include "foundation/runtime/Clock.h"
#include "host/synth/Commands.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

namespace {
// The product's first row (after the two settings rows) holds the program name here.
constexpr int32_t kProgramNameRow = 2;
constexpr int32_t kProgramNameParam = 1;
// "Program" of the per-instrument settings.
constexpr int32_t kInsRowProgram = 1;

// Copies at most maxBytes bytes of text into out (maxBytes + 1 bytes), never ending inside
// a UTF-8 sequence.
void copyWholeCharacters(const std::string& text, char* out, size_t maxBytes) {
    size_t n = text.size() < maxBytes ? text.size() : maxBytes;
    if (n < text.size()) {
        // Step back over continuation bytes to the start of the cut character.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
}  // namespace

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

// GUI thread.
void Synth::selectProgram(int32_t instrument, int32_t program) {
    if (!opened || program < 0 || program >= programCount || instrument != currentInstrument) {
        return;
    }
    setProgramIndex(program);
    if (hostKind != kHostReaper) {
        updateHostDisplay();
    }
}

void Synth::setProgramIndex(int32_t program) {
    ParaSet_c* set = synGloIns.getParaSet();
    if (!set) {
        curProgram = program;
        return;
    }
    set->setValue(currentInstrument, kInsRowProgram, program);
    curProgram = set->getValue(currentInstrument, kInsRowProgram);
}

int32_t Synth::getProgramIndex() {
    ParaSet_c* set = synGloIns.getParaSet();
    return set ? set->getValue(currentInstrument, kInsRowProgram) : curProgram;
}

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

// GUI thread (the host). text holds at least 24 bytes.
bool Synth::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* text) {
    if (!text || index < 0 || index >= programCount) {
        return false;
    }
    text[0] = '\0';
    if (!opened) {
        open();
        if (!opened) {
            return true;
        }
    }
    std::string name;
    if (index == getProgramIndex() && rowCount > kProgramNameRow &&
        rowTable[kProgramNameRow].paraSet) {
        name = rowTable[kProgramNameRow].paraSet->getText(currentInstrument, kProgramNameParam);
    }
    copyWholeCharacters(name, text, static_cast<size_t>(kProgramNameBytes));
    return true;
}

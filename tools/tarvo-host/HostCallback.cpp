/*
 * Answers a plug-in's requests from one process-wide state and logs there what the plug-in
 * reports. Queries read the settings and the clock; notifications append a record or bump a
 * counter. Apart from the reset, nothing here moves songFrame or clears firstBlock, so the code
 * that runs the blocks has to do both through hostState().
 */
#include "tools/tarvo-host/HostCallback.h"

#include <cstring>

#include "platform/vst2/HostText.h"
#include "platform/vst2/VstEvents.h"

namespace tarvohost {

namespace {

HostState gState;

const char* const kHostCanDo[] = {"supplyIdle", "sendVstEvents", "sendVstMidiEvent", "receiveVstEvents",
                                  "receiveVstMidiEvent", "sendVstTimeInfo"};

// Fills the time record for the current block: 4/4 at the host tempo, transport playing.
VstTimeInfo* currentTime() {
    HostState& s = gState;
    VstTimeInfo& t = s.time;
    std::memset(&t, 0, sizeof(t));
    t.samplePos = static_cast<double>(s.songFrame);
    t.sampleRate = s.sampleRate;
    t.tempo = s.tempo;
    // Quarter notes since frame 0: frame 242550 at 44100 Hz is 5.5 s, which at 120 beats per
    // minute makes 5.5 * 120 / 60 = 11.
    t.ppqPos = t.samplePos / s.sampleRate * s.tempo / 60.0;
    // The integer cast keeps the whole bars passed: ppqPos 11 gives 2.75, cut to 2, so the bar
    // began at 8. This rounds down only while the position is not negative.
    t.barStartPos = static_cast<double>(static_cast<int64_t>(t.ppqPos / 4.0)) * 4.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    if (s.firstBlock) {
        t.flags |= kVstTransportChanged;
    }
    // Points into the shared state, so the next time request overwrites what the plug-in was
    // given.
    return &t;
}

intptr_t recordEvents(const VstEvents* events) {
    if (events == nullptr || events->numEvents < 0) {
        return 0;
    }
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (e == nullptr || e->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
        MidiOutRecord r{};
        // deltaFrames counts from the block start, so songFrame must still be that of the block
        // being processed: 1024 + 10 gives 1034.
        r.frame = gState.songFrame + midi->deltaFrames;
        std::memcpy(r.bytes, midi->midiData, 4);
        gState.midiOut.push_back(r);
    }
    return 1;
}

}  // namespace

HostState& hostState() { return gState; }

// Assigns in place, so references obtained from hostState() stay valid and see the defaults.
void resetHostState() { gState = HostState(); }

intptr_t VSTCALL hostCallback(AEffect* /*effect*/, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
    HostState& s = gState;
    switch (opcode) {
    case audioMasterVersion:
        return vst2::kVstVersion;
    case audioMasterAutomate:
        s.automation.push_back({index, opt});
        return 1;
    case audioMasterGetTime:
        return reinterpret_cast<intptr_t>(currentTime());
    case audioMasterProcessEvents:
        return recordEvents(static_cast<const VstEvents*>(ptr));
    case audioMasterIOChanged:
        ++s.ioChangedCount;
        return 1;
    // With 2 connected outputs, output pins 0 and 1 answer 0 and pin 2 answers 1; input pins
    // answer 0 whatever their index.
    case audioMasterPinConnected:
        // value 1: output pin. 0 means connected.
        return value != 0 && index >= s.connectedOutputs ? 1 : 0;
    case audioMasterWantMidi:
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<intptr_t>(s.sampleRate);
    case audioMasterGetBlockSize:
        return s.blockSize;
    case audioMasterGetCurrentProcessLevel:
        return 0;  // unknown
    case audioMasterGetAutomationState:
        return 1;  // off
    case audioMasterGetVendorString:
        vst2::copyText(static_cast<char*>(ptr), "Tarvo Project", vst2::kMaxVendorStrLen);
        return ptr != nullptr ? 1 : 0;
    case audioMasterGetProductString:
        vst2::copyText(static_cast<char*>(ptr), "tarvo-host", vst2::kMaxVendorStrLen);
        return ptr != nullptr ? 1 : 0;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterGetLanguage:
        return 1;  // English
    case audioMasterCanDo:
        if (ptr == nullptr) {
            return 0;
        }
        for (const char* name : kHostCanDo) {
            if (std::strcmp(static_cast<const char*>(ptr), name) == 0) {
                return 1;
            }
        }
        // -1 is a definite no, unlike the 0 given when no question was passed.
        return -1;
    case audioMasterUpdateDisplay:
        ++s.updateDisplayCount;
        return 1;
    case audioMasterBeginEdit:
        ++s.beginEditCount;
        return 1;
    case audioMasterEndEdit:
        ++s.endEditCount;
        return 1;
    default:
        return 0;
    }
}

}  // namespace tarvohost

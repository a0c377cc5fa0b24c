#pragma once
// The host side of the callback that tarvo-host hands to a plug-in: what it answers, and the
// record of what the plug-in told it (automation, MIDI output, display and IO changes).
// tarvo-host drives one plug-in at a time from one thread, so the state is process-wide.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstTimeInfo.h"

namespace tarvohost {

struct AutomationRecord {
    int32_t index;
    float value;  // normalised 0..1
};

struct MidiOutRecord {
    int64_t frame;           // song frame of the block in which the plug-in sent it + delta
    unsigned char bytes[4];
};

struct HostState {
    double sampleRate = 44100.0;  // Hz
    int32_t blockSize = 512;      // frames
    int32_t connectedOutputs = 2; // output pins reported as connected
    int64_t songFrame = 0;        // frame position of the current block
    bool firstBlock = true;       // the next time request reports a transport change
    double tempo = 120.0;         // beats per minute
    VstTimeInfo time{};

    std::vector<AutomationRecord> automation;
    std::vector<MidiOutRecord> midiOut;
    int ioChangedCount = 0;
    int updateDisplayCount = 0;
    int beginEditCount = 0;
    int endEditCount = 0;
};

HostState& hostState();
void resetHostState();

// The callback given to the plug-in's entry point.
intptr_t VSTCALL hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

}  // namespace tarvohost

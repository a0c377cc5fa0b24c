#pragma once
// The host's transport and tempo record, answered to audioMasterGetTime.

#include <cstddef>
#include <cstdint>

#include "platform/vst2/VstAbi.h"

// Flags of VstTimeInfo::flags; the request value of audioMasterGetTime uses the "valid" bits
// to say which fields the plug-in wants.
enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// 88 bytes on every target (the doubles are 8-aligned on 32-bit Windows too).
struct VstTimeInfo {
    double samplePos;          // frames since the song start
    double sampleRate;         // Hz
    double nanoSeconds;        // system time, ns
    double ppqPos;             // quarter notes since the song start
    double tempo;              // beats per minute
    double barStartPos;        // quarter-note position of the last bar start
    double cycleStartPos;      // quarter notes
    double cycleEndPos;        // quarter notes
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;       // SMPTE subframes (1/80 of a frame)
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;  // frames to the next MIDI clock (24 per quarter)
    int32_t flags;             // VstTimeInfoFlags
};

static_assert(sizeof(VstTimeInfo) == 88, "time information size");
static_assert(offsetof(VstTimeInfo, tempo) == 32, "time information layout");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64, "time information layout");
static_assert(offsetof(VstTimeInfo, flags) == 84, "time information layout");

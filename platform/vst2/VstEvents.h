#pragma once
// Event lists exchanged through effProcessEvents (host -> plug-in) and
// audioMasterProcessEvents (plug-in -> host).

#include <cstddef>
#include <cstdint>

#include "platform/vst2/VstAbi.h"

enum VstEventType : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// Generic event header; the body depends on type.
struct VstEvent {
    int32_t type;         // VstEventType
    int32_t byteSize;     // record size in bytes; senders differ on what it counts, so
                          // readers go by type, never by this field
    int32_t deltaFrames;  // offset of the event in the current block, in frames
    int32_t flags;
    char data[16];
};

enum VstMidiEventFlags : int32_t {
    kVstMidiEventIsRealtime = 1 << 0,
};

struct VstMidiEvent {
    int32_t type;            // kVstMidiType
    int32_t byteSize;        // sizeof(VstMidiEvent)
    int32_t deltaFrames;     // frames into the block
    int32_t flags;           // VstMidiEventFlags
    int32_t noteLength;      // frames, 0 if unknown
    int32_t noteOffset;      // frames into the note when played from a loop, 0 otherwise
    char midiData[4];        // status, data 1, data 2, 0
    char detune;             // cents, -64..63
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    int32_t type;            // kVstSysExType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;       // length of sysexDump in bytes
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

// A list of events. The array is declared with two entries; senders allocate as many as they
// need behind the header.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;       // 0
    VstEvent* events[2];
};

static_assert(sizeof(VstEvent) == 32, "event header size");
static_assert(sizeof(VstMidiEvent) == 32, "MIDI event size");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "MIDI event layout");
#if defined(__x86_64__) || defined(_M_X64)
static_assert(sizeof(VstEvents) == 32, "event list size (64-bit)");
static_assert(offsetof(VstEvents, events) == 16, "event list layout (64-bit)");
static_assert(sizeof(VstMidiSysexEvent) == 48, "sysex event size (64-bit)");
#elif defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(VstEvents) == 16, "event list size (32-bit)");
static_assert(offsetof(VstEvents, events) == 8, "event list layout (32-bit)");
static_assert(sizeof(VstMidiSysexEvent) == 32, "sysex event size (32-bit)");
#endif

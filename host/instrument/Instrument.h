#pragma once
// Instrument_c: the framework's MIDI instrument, one part per instrument slot of the plug-in
// object. This is its shell: the slot index, the output channel range and the three locks
// that the plug-in and the parameter paths use. The event queue, block rendering and the
// MIDI interpreter arrive with the instrument's own work.
//
// Locks: the render lock is held by a program load into this instrument (the renderer only
// tries it); the parameter lock while a parameter of this instrument's rows is set (the
// renderer tries it and renders regardless); the event lock while a MIDI event is queued
// (the block processing tries it and skips the block when it is busy).

#include <cstdint>

#include "foundation/runtime/Lock.h"

class Synth;

class Instrument_c {
public:
    static constexpr int32_t kMaxOutputChannels = 6;

    // outputChannels: 1..6 (clamped).
    explicit Instrument_c(int32_t outputChannels);
    virtual ~Instrument_c() = default;
    Instrument_c(const Instrument_c&) = delete;
    Instrument_c& operator=(const Instrument_c&) = delete;

    // GUI thread (the product's open). maxNotes: polyphony limit; chokeMode: note-ons go
    // through the plug-in's choke handling.
    virtual void init(Synth* owner, int32_t index, int32_t maxNotes, bool chokeMode);

    // Host thread with the processing block held off.
    virtual void setSampleRate(float rate);  // Hz
    virtual void suspend() {}
    virtual void reset();
    // Audio or GUI thread: the host tempo changed.
    virtual void tempoChanged() {}

    // Audio thread: renders the block of frames (1..) into the instrument's outputs.
    virtual void process(int32_t frames);

    // Any thread: the first output channel; the range is [first, first + channel count).
    void setOutputChannel(int32_t first);
    int32_t getFirstOutputChannel() const { return firstOutputChannel; }
    int32_t getEndOutputChannel() const { return endOutputChannel; }
    int32_t getOutputChannelCount() const { return outputChannelCount; }
    int32_t getIndex() const { return instrumentIndex; }
    Synth* getSynth() const { return synth; }
    int32_t getMaxNotes() const { return maxNotes; }
    float getSampleRate() const { return sampleRate; }

    Lock_c renderLock;
    Lock_c paramLock;
    Lock_c eventLock;

protected:
    Synth* synth = nullptr;
    int32_t instrumentIndex = -1;       // slot in the plug-in; the owner key of its voices
    int32_t maxNotes = 0;
    bool chokeMode = false;
    int32_t outputChannelCount = 1;     // 1..6
    int32_t firstOutputChannel = 0;
    int32_t endOutputChannel = 1;       // first + count
    float sampleRate = -1.0f;           // Hz; -1 until set
};

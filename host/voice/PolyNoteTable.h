#pragma once
// PolyNoteTable_c: the plug-in-wide table of voices. Entry i describes voice object i of the
// plug-in: free, playing, released or choked, which instrument owns it, and which note,
// velocity and channel it plays. It hands voices to instruments within their polyphony,
// chooses a voice to take over when none is free, finds the voice to release at note-off
// and lists an instrument's voices for rendering. It keeps the owner's voice counters in
// the instrument object.
//
// Times are milliseconds of the plug-in's sample clock (VoiceClock_c: processed frames at
// the current rate, so an offline render stamps its notes the same in every run); ages
// are compared as wrapping differences from now, so stealing keeps working across the
// clock's wrap (about 24.8 days).
//
// Threads: the audio thread allocates, releases and lists. The table has no lock; other
// threads reach it only through the audio queue or while the processing block is held off.

#include <cstdint>

#include "foundation/parts/Note.h"
#include "host/voice/VoiceClock.h"

class Instrument_c;

enum VoiceState : int32_t {
    kVoiceFree = 0,
    kVoicePlaying = 1,
    kVoiceReleased = 2,
    kVoiceChoked = 3,
};

struct VoiceEntry_c {
    int32_t state = kVoiceFree;
    int32_t ownerIndex = -1;          // instrument slot of the owner
    Instrument_c* owner = nullptr;    // kept when the voice becomes free
    int32_t note = -1;                // transposed note
    int32_t velocity = -1;            // note-on velocity, then the release velocity
    int32_t channel = 0;              // 0..15
    bool late = false;                // started more than 30 ms after the owner's earliest
    int32_t startTime = -1;           // ms of the voice clock
    int32_t releaseTime = -1;         // ms of the voice clock
};

class PolyNoteTable_c {
public:
    static constexpr int32_t kAnyNote = 128;
    static constexpr int32_t kAnyChannel = 16;

    explicit PolyNoteTable_c(int32_t capacity);
    virtual ~PolyNoteTable_c();
    PolyNoteTable_c(const PolyNoteTable_c&) = delete;
    PolyNoteTable_c& operator=(const PolyNoteTable_c&) = delete;

    void reset();
    void getVoiceNote(int32_t i, NoteC_c* out) const;
    bool getOwnedNote(int32_t i, int32_t ownerIndex, NoteC_c* out) const;
    // Listing of an owner's voices: first, then next until negative (-3: table empty).
    int32_t firstVoiceOf(int32_t ownerIndex, int32_t* note);
    int32_t nextVoiceOf(int32_t ownerIndex, int32_t* note);
    bool getPlayingVoice(int32_t i, int32_t* ownerIndex, int32_t* note) const;
    int32_t findVoice(int32_t ownerIndex, int32_t note, int32_t channel) const;
    int32_t findFreeVoice() const;
    int32_t findRetriggerVoice(int32_t ownerIndex, int32_t note, int32_t channel, bool* reused) const;
    int32_t pickVictim(int32_t ownerIndex, int32_t note, int32_t channel) const;
    VoiceEntry_c* getEntry(int32_t i);
    int32_t countPlaying(int32_t channel) const;
    void setVoiceState(int32_t i, int32_t newState, Instrument_c* newOwner);
    void assignVoice(int32_t ownerIndex, Instrument_c* owner, int32_t i, NoteC_c note);
    void releaseVoice(int32_t i, int32_t velocity);
    int32_t noteOff(int32_t ownerIndex, NoteC_c note);
    VoiceEntry_c* freeVoice(int32_t i);
    VoiceEntry_c* chokeVoice(int32_t i);
    int32_t stealVoices(int32_t ownerIndex, int32_t count);
    int32_t allocateVoice(int32_t ownerIndex, Instrument_c* owner, int32_t limit, NoteC_c note,
                          bool* reused, bool retrigger);

    int32_t getCapacity() const { return capacity; }
    int32_t getInUse() const { return inUse; }
    int32_t getPlayingCount() const { return playing; }
    bool isReady() const { return ready; }
    // The clock that stamps note-ons and note-offs; its owner moves it as it renders.
    VoiceClock_c& getClock() { return clock; }
    const VoiceClock_c& getClock() const { return clock; }

private:
    int32_t clampIndex(int32_t i) const;
    // Puts voice i (clamped) into newState without an owner; null without entries.
    VoiceEntry_c* endVoice(int32_t i, int32_t newState);
    void clampOwner(Instrument_c* owner) const;
    int32_t scanFrom(int32_t ownerIndex, int32_t* note);

    int32_t cursor = -2;              // listing position; -2 when no listing runs
    VoiceEntry_c* entries = nullptr;  // capacity + 1 records
    int32_t capacity = 0;
    int32_t inUse = 0;
    int32_t playing = 0;
    bool ready = false;
    VoiceClock_c clock;
};

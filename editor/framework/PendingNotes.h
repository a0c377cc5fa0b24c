#pragma once
// PendingNotes_c: notes reported on a thread other than the GUI thread (the audio thread
// at note on and off), waiting for the editor's next idle to reach the keyboard displays.
// Like the changed-parameter set it is guarded by a spin flag held for a few instructions;
// a reporter that finds the flag held, or the queue full, drops the note (a keyboard
// picture that misses a note is redrawn by the next one) and never waits.

#include <atomic>
#include <cstdint>

#include "foundation/parts/Note.h"

struct PendingNote_c {
    bool all = false;    // every display, else the one the note's channel names
    bool clear = false;  // clear the displays instead of showing a note
    NoteC_c note;
};

class PendingNotes_c {
public:
    static constexpr int32_t kCapacity = 64;

    // Any thread. Never waits; false when the note was dropped.
    bool push(const PendingNote_c& entry);
    // GUI thread: takes the waiting notes out in the order they came; returns how many.
    int32_t take(PendingNote_c* out);
    void clear();

private:
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    int32_t count = 0;
    PendingNote_c entries[kCapacity];
};

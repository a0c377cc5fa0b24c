#pragma once
// A MIDI message at a time in seconds, as the note list and the MIDI file reader produce it.

#include <cstdint>
#include <vector>

namespace tarvohost {

struct TimedMidi {
    double seconds;          // from the start of the render
    unsigned char bytes[3];  // status, data 1, data 2 (0 when unused)
    int32_t sequence;        // position in the source, keeps equal times in order
};

// True for note-offs, including note-ons with velocity 0.
bool isNoteOff(const TimedMidi& m);

// Sorts by time; at equal times note-offs come first (so a re-struck note is released before
// it starts again), otherwise the source order is kept.
void sortTimedMidi(std::vector<TimedMidi>& events);

}  // namespace tarvohost

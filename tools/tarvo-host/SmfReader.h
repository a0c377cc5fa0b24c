#pragma once
// A small reader of standard MIDI files (formats 0 and 1): channel messages of every track,
// timed in seconds through the file's tempo map. Meta events other than tempo and end of
// track, and system exclusive messages, are skipped.

#include <cstddef>
#include <string>
#include <vector>

#include "tools/tarvo-host/TimedMidi.h"

namespace tarvohost {

struct SmfSong {
    int format = 0;
    int trackCount = 0;
    int division = 0;                // ticks per quarter note, or the SMPTE word
    std::vector<TimedMidi> events;   // all tracks merged, sorted (sortTimedMidi)
    double endSeconds = 0;           // time of the last event or end-of-track
};

// Parses size bytes. Every length in the file is checked against the bytes that are there:
// a truncated or malformed file gives false and a message, and nothing past the end is read.
bool parseSmf(const unsigned char* data, std::size_t size, SmfSong& song, std::string& error);

}  // namespace tarvohost

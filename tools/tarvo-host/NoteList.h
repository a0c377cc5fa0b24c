#pragma once
// The --notes option: "start_s:note:velocity:duration_s,..." on MIDI channel 1.

#include <string>
#include <vector>

#include "tools/tarvo-host/TimedMidi.h"

namespace tarvohost {

// Appends a note-on and a note-off per entry. false with a message for a malformed entry
// (times must be finite, start >= 0, duration > 0; note 0..127; velocity 1..127).
bool parseNoteList(const std::string& text, std::vector<TimedMidi>& events, std::string& error);

}  // namespace tarvohost

#pragma once
// The options shared by tarvo-host's commands.

#include <string>
#include <utility>
#include <vector>

namespace tarvohost {

struct Options {
    std::vector<std::string> positional;
    double rate = 44100.0;      // Hz
    int block = 512;            // frames
    double seconds = -1.0;      // render length; negative: from the events
    std::string notes;          // --notes list
    std::string midiFile;       // --midi
    std::string chunkFile;      // --chunk: state loaded before anything else
    bool program = false;       // --program: chunks of the current program, not the bank
    int voices = 16;            // bench: notes struck together
    std::vector<std::pair<int, float>> params;  // --param index=value
};

// Reads args (after the command words). false with a message for unknown options and bad
// values.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace tarvohost

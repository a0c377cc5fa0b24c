/*
 * Turns a note list text into timed MIDI messages and sets the order in which timed messages are
 * played. parseNoteList splits the text at commas, then each entry at colons, and appends an
 * on/off pair without sorting. Ordering is the separate step sortTimedMidi, which uses isNoteOff
 * to settle ties.
 */
#include "tools/tarvo-host/NoteList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/tarvo-host/NumberArg.h"

namespace tarvohost {

bool isNoteOff(const TimedMidi& m) {
    const int kind = m.bytes[0] & 0xF0;
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
    return kind == 0x80 || (kind == 0x90 && m.bytes[2] == 0);
}

void sortTimedMidi(std::vector<TimedMidi>& events) {
    std::stable_sort(events.begin(), events.end(), [](const TimedMidi& a, const TimedMidi& b) {
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        const bool offA = isNoteOff(a), offB = isNoteOff(b);
        // Offs go first at equal times: if one note 60 ends at 1.0 s and another starts there, the
        // opposite order would end the new note at once.
        if (offA != offB) return offA;
        return a.sequence < b.sequence;
    });
}

namespace {

bool parseInteger(const std::string& text, long lo, long hi, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol clamps a number too large for long, so the range check refuses it as well.
    if (end != text.c_str() + text.size() || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

bool parseNoteList(const std::string& text, std::vector<TimedMidi>& events, std::string& error) {
    int32_t sequence = static_cast<int32_t>(events.size());
    for (const std::string& entry : split(text, ',')) {
        // Empty text splits into one empty part, so it succeeds and adds nothing; a trailing comma
        // is accepted the same way.
        if (entry.empty()) continue;
        std::vector<std::string> f = split(entry, ':');
        double start = 0, duration = 0;
        int note = 0, velocity = 0;
        if (f.size() != 4 || !parseNumberArg(f[0], start) || start < 0 || !parseInteger(f[1], 0, 127, note) ||
            !parseInteger(f[2], 1, 127, velocity) || !parseNumberArg(f[3], duration) || duration <= 0) {
            error = "bad note \"" + entry + "\" (expected start_s:note:velocity:duration_s)";
            return false;
        }
        // 0.5:60:100:1 gives an on at 0.5 s and an off at 1.5 s, with consecutive sequence
        // numbers.
        TimedMidi on{start, {0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)}, sequence++};
        TimedMidi off{start + duration, {0x80, static_cast<unsigned char>(note), 64}, sequence++};
        events.push_back(on);
        events.push_back(off);
    }
    return true;
}

}  // namespace tarvohost

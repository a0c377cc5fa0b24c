/*
 * Turns the bytes of a MIDI file into channel messages timed in seconds. parseSmf checks the
 * header, walks the chunks and gives each track to readTrack, which reads through a bounded Cursor
 * and adds to event and tempo lists shared by the tracks. Conversion has to wait until the last
 * track is read, because a later track may hold a tempo change that affects earlier ones. The
 * finished list goes through sortTimedMidi.
 */
#include "tools/tarvo-host/SmfReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Reading works in two passes: each track is walked once, collecting channel messages and
// tempo changes at their absolute tick; then all ticks are turned into seconds with the
// tempo map (tempo changes of any track apply to all, as format 1 intends).

namespace tarvohost {

namespace {

// The sequence runs on across tracks, so messages with the same time can still be told apart in
// file order when sorted.
struct TickEvent {
    uint64_t tick;
    unsigned char bytes[3];
    int32_t sequence;
};

struct TempoChange {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

// A read position inside one track's bytes. pos never passes size, so remaining can't wrap around.
// The reading methods return false at the end, but here does no check: compare with remaining
// before using its pointer.
class Cursor {
public:
    Cursor(const unsigned char* data, std::size_t size) : data(data), size(size) {}
    bool atEnd() const { return pos >= size; }
    std::size_t remaining() const { return size - pos; }
    bool byte(unsigned char& out) {
        if (pos >= size) return false;
        out = data[pos++];
        return true;
    }
    bool peek(unsigned char& out) const {
        if (pos >= size) return false;
        out = data[pos];
        return true;
    }
    // All or nothing: a request that is too long leaves the position where it was.
    bool skip(std::size_t n) {
        if (n > remaining()) return false;
        pos += n;
        return true;
    }
    const unsigned char* here() const { return data + pos; }
    // Variable-length quantity: at most 4 bytes, 28 bits.
    bool vlq(uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char b;
            if (!byte(b)) return false;
            // Each byte adds seven bits, high ones first: 0x81 0x48 gives 1 * 128 + 72 = 200. A
            // clear top bit marks the last byte, and a fourth byte with it set is refused.
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

uint32_t be32(const unsigned char* b) {
    // Widened before shifting, because a top byte of 0x80 or more would not fit a signed int once
    // moved up 24 bits.
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Adds one track's messages to the shared lists. Ticks start at 0 for each track, while sequence
// continues from the track before and endTick keeps the largest value seen. On failure the lists
// may hold part of the track.
bool readTrack(Cursor track, int trackIndex, std::vector<TickEvent>& events, std::vector<TempoChange>& tempos,
               uint64_t& endTick, int32_t& sequence, std::string& error) {
    const std::string where = "track " + std::to_string(trackIndex + 1);
    uint64_t tick = 0;
    // 0 means there is no running status; it can't be mistaken for one, since a status byte has
    // its top bit set.
    unsigned char running = 0;
    while (!track.atEnd()) {
        uint32_t delta;
        if (!track.vlq(delta)) {
            error = where + ": truncated or bad delta time";
            return false;
        }
        tick += delta;
        unsigned char status;
        // Only peeked at, because under running status this byte is already the first data byte
        // and must be left for the message loop below.
        if (!track.peek(status)) {
            error = where + ": truncated event";
            return false;
        }
        if (status & 0x80) {
            track.skip(1);
        } else if (running != 0) {
            status = running;
        } else {
            error = where + ": data byte without a status";
            return false;
        }
        if (status == 0xFF) {
            // Meta and system exclusive events cancel running status, so the next channel message
            // must bring its own status byte.
            running = 0;
            unsigned char type;
            uint32_t length;
            // The length is compared with what is left before the tempo bytes are read through the
            // unchecked pointer.
            if (!track.byte(type) || !track.vlq(length) || length > track.remaining()) {
                error = where + ": truncated meta event";
                return false;
            }
            if (type == 0x51 && length == 3) {
                const unsigned char* p = track.here();
                // Three bytes, high one first: 07 A1 20 is 500000 microseconds per quarter note,
                // or 120 beats per minute. Zero is ignored, as it would make all following ticks
                // last no time.
                uint32_t micros = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                if (micros > 0) tempos.push_back({tick, micros});
            }
            // Looking at the tempo bytes did not move the cursor, so the whole length is still to
            // be skipped.
            track.skip(length);
            // Whatever follows the end-of-track event in the chunk is ignored, but its own delta
            // time has already been counted, so trailing silence is part of the song's length.
            if (type == 0x2F) break;
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length;
            if (!track.vlq(length) || !track.skip(length)) {
                error = where + ": truncated system exclusive message";
                return false;
            }
        } else if (status >= 0xF1) {
            error = where + ": unexpected status byte";
            return false;
        } else {
            running = status;
            const int kind = status & 0xF0;
            // Program change and channel pressure carry one data byte; the third byte of such an
            // event stays 0.
            const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            TickEvent e{tick, {status, 0, 0}, sequence++};
            for (int i = 0; i < dataBytes; ++i) {
                if (!track.byte(e.bytes[1 + i])) {
                    error = where + ": truncated channel message";
                    return false;
                }
                // A set top bit here means the message was cut short by another status.
                if (e.bytes[1 + i] & 0x80) {
                    error = where + ": status byte inside a channel message";
                    return false;
                }
            }
            events.push_back(e);
        }
    }
    endTick = std::max(endTick, tick);
    return true;
}

}  // namespace

// Clears song first and fills its events only after everything has been checked, so a failure
// leaves no events, though the header fields may be set.
bool parseSmf(const unsigned char* data, std::size_t size, SmfSong& song, std::string& error) {
    song = SmfSong();
    // 14 bytes are the chunk name, its length and the six header bytes read below.
    if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0) {
        error = "not a standard MIDI file";
        return false;
    }
    const uint32_t headerLength = be32(data + 4);
    // A header longer than six bytes is accepted, and the extra bytes are passed over when pos is
    // set.
    if (headerLength < 6 || headerLength > size - 8) {
        error = "truncated MIDI file header";
        return false;
    }
    song.format = (data[8] << 8) | data[9];
    song.trackCount = (data[10] << 8) | data[11];
    song.division = (data[12] << 8) | data[13];
    if (song.format > 1) {
        error = "MIDI file format " + std::to_string(song.format) + " is not supported (0 and 1 are)";
        return false;
    }
    if (song.division == 0) {
        error = "MIDI file has a time division of 0";
        return false;
    }

    std::vector<TickEvent> events;
    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    int32_t sequence = 0;
    std::size_t pos = 8 + std::size_t(headerLength);
    int found = 0;
    while (found < song.trackCount) {
        // pos never exceeds size: the header check establishes this and the length check below
        // preserves it, so these subtractions can't wrap.
        if (size - pos < 8) {
            error = "truncated MIDI file: " + std::to_string(found) + " of " + std::to_string(song.trackCount) +
                    " tracks";
            return false;
        }
        const uint32_t length = be32(data + pos + 4);
        if (length > size - pos - 8) {
            error = "truncated MIDI file: track chunk longer than the file";
            return false;
        }
        if (std::memcmp(data + pos, "MTrk", 4) == 0) {
            if (!readTrack(Cursor(data + pos + 8, length), found, events, tempos, endTick, sequence, error)) {
                return false;
            }
            // Only track chunks count towards the declared number, and reading stops once that
            // many are found.
            ++found;
        }
        pos += 8 + std::size_t(length);  // unknown chunks are skipped
    }

    // Ticks to seconds.
    const bool smpte = (song.division & 0x8000) != 0;
    double secondsPerTickSmpte = 0;
    if (smpte) {
        // The high byte is a negative frame rate: for 0xE728 it is -25, giving 25 frames of 40
        // ticks, so a tick lasts 1 ms.
        int fps = -static_cast<int8_t>(song.division >> 8);
        int ticksPerFrame = song.division & 0xFF;
        // 29 stands for the 29.97 drop-frame rate.
        double rate = fps == 29 ? 29.97 : fps;
        if (fps <= 0 || ticksPerFrame == 0) {
            error = "MIDI file has a bad SMPTE time division";
            return false;
        }
        secondsPerTickSmpte = 1.0 / (rate * ticksPerFrame);
    }
    // Tracks were read one after another, so their changes need merging by tick. Stability keeps
    // file order on equal ticks, where the last change read takes effect.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    auto toSeconds = [&](uint64_t tick) {
        if (smpte) return double(tick) * secondsPerTickSmpte;
        const double ticksPerQuarter = song.division;
        double seconds = 0;
        uint64_t at = 0;
        uint32_t micros = 500000;  // 120 beats per minute until the file says otherwise
        for (const TempoChange& t : tempos) {
            // A change at the tick itself can't affect the time leading up to it, and sorting
            // means that no later entry matters either.
            if (t.tick >= tick) break;
            seconds += double(t.tick - at) * micros / (1e6 * ticksPerQuarter);
            at = t.tick;
            micros = t.microsPerQuarter;
        }
        // Adds the stretch since the last change. With 480 ticks per quarter and a change to
        // 250000 at tick 480, tick 960 falls at 0.5 + 0.25 = 0.75 s.
        return seconds + double(tick - at) * micros / (1e6 * ticksPerQuarter);
    };

    song.events.reserve(events.size());
    for (const TickEvent& e : events) {
        TimedMidi m{toSeconds(e.tick), {e.bytes[0], e.bytes[1], e.bytes[2]}, e.sequence};
        song.events.push_back(m);
    }
    sortTimedMidi(song.events);
    // Taken from the longest track, so it can lie after the last message.
    song.endSeconds = toSeconds(endTick);
    return true;
}

}  // namespace tarvohost

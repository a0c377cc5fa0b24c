// The standard MIDI file reader of tarvo-host on small files built in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/tarvo-host/SmfReader.h"

using tarvohost::parseSmf;
using tarvohost::SmfSong;

namespace {

using Bytes = std::vector<unsigned char>;

// Chunk lengths in a MIDI file are big-endian, so the highest byte goes first.
void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// Groups of 7 bits are collected lowest first and written highest first, with the top bit set on
// all but the last byte. For 480 the groups are 0x60 and 0x03, written as 0x83 0x60. The do loop
// makes 0 still give one byte; four groups carry 28 bits, and anything above is dropped.
void putVlq(Bytes& b, uint32_t v) {
    unsigned char groups[4];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0 && n < 4);
    while (n-- > 0) b.push_back(static_cast<unsigned char>(groups[n] | (n > 0 ? 0x80 : 0)));
}

// Nothing is checked here, so tests can announce a wrong format, track count or division.
Bytes header(int format, int tracks, int division) {
    Bytes b = {'M', 'T', 'h', 'd'};
    put32(b, 6);
    b.insert(b.end(), {static_cast<unsigned char>(format >> 8), static_cast<unsigned char>(format),
                       static_cast<unsigned char>(tracks >> 8), static_cast<unsigned char>(tracks),
                       static_cast<unsigned char>(division >> 8), static_cast<unsigned char>(division)});
    return b;
}

// A track chunk from (delta, event bytes) pairs, ended with end-of-track.
Bytes track(const std::vector<std::pair<uint32_t, Bytes>>& events) {
    // The body is built first because its byte length goes in front of it. Event bytes are copied
    // as given, which lets callers leave out a status byte or write a broken message.
    Bytes body;
    for (const auto& e : events) {
        putVlq(body, e.first);
        body.insert(body.end(), e.second.begin(), e.second.end());
    }
    // The leading 0x00 is the delta time of the end-of-track event, so the track ends at the tick
    // of its last event.
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes b = {'M', 'T', 'r', 'k'};
    put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The tempo event stores three bytes, so only the low 24 bits of the value are kept.
Bytes tempo(uint32_t microsPerQuarter) {
    return {0xFF, 0x51, 0x03, static_cast<unsigned char>(microsPerQuarter >> 16),
            static_cast<unsigned char>(microsPerQuarter >> 8), static_cast<unsigned char>(microsPerQuarter)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Format 0 at 480 ticks per quarter: a chord with running status, a sysex in between.
Bytes formatZeroFile() {
    // Delta times add up even across skipped events: 240 for the sysex and 240 for the note-off
    // put the release at tick 480.
    return concat({header(0, 1, 480), track({{0, {0x90, 60, 100}},
                                             {0, {64, 90}},                 // running status
                                             {240, {0xF0, 0x03, 0x7E, 0x01, 0xF7}},  // skipped
                                             {240, {0x80, 60, 0}},
                                             {0, {64, 0}},                  // running status
                                             {0, {0xC0, 5}}})});
}

// Messages with a single data byte, such as a program change, are expected with data2 at 0.
struct Expected {
    double seconds;
    unsigned char status, data1, data2;
};

void expectEvents(const SmfSong& song, const std::vector<Expected>& expected) {
    // A fatal assertion leaves only this helper, not the calling test, but it does keep the loop
    // from indexing past a short event list.
    ASSERT_EQ(song.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = song.events[i];
        EXPECT_NEAR(e.seconds, expected[i].seconds, 1e-9) << "event " << i;
        EXPECT_EQ(e.bytes[0], expected[i].status) << "event " << i;
        EXPECT_EQ(e.bytes[1], expected[i].data1) << "event " << i;
        EXPECT_EQ(e.bytes[2], expected[i].data2) << "event " << i;
    }
}

}  // namespace

TEST(SmfReader, FormatZeroWithRunningStatusAndSysex) {
    Bytes file = formatZeroFile();
    SmfSong song;
    std::string error;
    ASSERT_TRUE(parseSmf(file.data(), file.size(), song, error)) << error;
    EXPECT_EQ(song.format, 0);
    // 480 ticks = one quarter = 0.5 s at the default 120 beats per minute. Note-offs sort
    // before the program change at the same time.
    expectEvents(song, {{0.0, 0x90, 60, 100}, {0.0, 0x90, 64, 90}, {0.5, 0x80, 60, 0}, {0.5, 0x80, 64, 0},
                        {0.5, 0xC0, 5, 0}});
    EXPECT_NEAR(song.endSeconds, 0.5, 1e-9);
}

TEST(SmfReader, FormatOneFollowsTheTempoMapOfAnyTrack) {
    // Tempo track: 120 bpm, then 240 bpm from tick 960 (1 s). Note track: events around it.
    Bytes file = concat({header(1, 2, 480), track({{0, tempo(500000)}, {960, tempo(250000)}}),
                         track({{480, {0x90, 72, 80}}, {480, {0x80, 72, 0}}, {480, {0x90, 74, 80}},
                                {960, {0x90, 74, 0}}})});
    SmfSong song;
    std::string error;
    ASSERT_TRUE(parseSmf(file.data(), file.size(), song, error)) << error;
    EXPECT_EQ(song.trackCount, 2);
    // Tick 960 is reached after 1 s at 0.5 s per quarter; from there a quarter takes 0.25 s. Tick
    // 1440 is 1 + 0.25 = 1.25 s, and tick 2400 is 1 + 3 * 0.25 = 1.75 s. The final note-on with
    // velocity 0 keeps its 0x90 status rather than becoming 0x80.
    expectEvents(song, {{0.5, 0x90, 72, 80}, {1.0, 0x80, 72, 0}, {1.25, 0x90, 74, 80}, {1.75, 0x90, 74, 0}});
}

TEST(SmfReader, SmpteDivisionCountsTicksPerSecond) {
    // -25 frames per second, 40 ticks per frame: 1000 ticks per second.
    Bytes file = concat({header(0, 1, 0xE728), track({{500, {0x90, 60, 1}}})});
    SmfSong song;
    std::string error;
    ASSERT_TRUE(parseSmf(file.data(), file.size(), song, error)) << error;
    expectEvents(song, {{0.5, 0x90, 60, 1}});
}

// Each shorter prefix must fail with a message, even one that lacks only the final end-of-track
// byte. The file mixes tempo, running status and a text event so that cuts fall inside different
// kinds of data.
TEST(SmfReader, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
    const Bytes full = concat({header(1, 2, 96), track({{0, tempo(600000)}}),
                               track({{10, {0x90, 60, 100}}, {200, {60, 0}}, {0, {0xFF, 0x01, 0x02, 'h', 'i'}}})});
    for (std::size_t size = 0; size < full.size(); ++size) {
        // An exact-size copy, so a read past the end is caught by the address sanitizer.
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        SmfSong song;
        std::string error;
        // An empty vector's data() may or may not be null, so size 0 is passed with an explicit
        // null pointer.
        EXPECT_FALSE(parseSmf(cut.empty() ? nullptr : cut.data(), cut.size(), song, error)) << "size " << size;
        EXPECT_FALSE(error.empty());
    }
    SmfSong song;
    std::string error;
    // The uncut file must parse; without this check, a reader that refuses everything would pass
    // the loop.
    EXPECT_TRUE(parseSmf(full.data(), full.size(), song, error)) << error;
}

TEST(SmfReader, MalformedFilesAreRejected) {
    struct Case {
        const char* what;
        Bytes file;
    };
    // The cases for the long delta time and the oversized meta event spell out their track chunks
    // by hand, because track() would write a valid delta time and add an end-of-track. The meta
    // event claims 0x40 = 64 bytes inside a track of 4.
    const Case cases[] = {
        {"not a MIDI file", Bytes(20, 'x')},
        {"format 2", concat({header(2, 1, 96), track({})})},
        {"time division 0", concat({header(0, 1, 0), track({})})},
        {"data byte without status", concat({header(0, 1, 96), track({{0, {60, 100}}})})},
        {"delta time longer than 4 bytes", concat({header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 6, 0xFF, 0xFF, 0xFF,
                                                                      0xFF, 0x7F, 0x90}})},
        {"status byte inside a message", concat({header(0, 1, 96), track({{0, {0x90, 60, 0x80}}})})},
        {"meta event longer than its track",
         concat({header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x01, 0x40}})},
        {"fewer tracks than announced", concat({header(1, 3, 96), track({}), track({})})},
    };
    for (const Case& c : cases) {
        SmfSong song;
        std::string error;
        EXPECT_FALSE(parseSmf(c.file.data(), c.file.size(), song, error)) << c.what;
    }
}

TEST(SmfReader, UnknownChunksAreSkipped) {
    // The foreign chunk sits between header and track, so the reader must step over its 8 header
    // bytes and 2 data bytes to find the track. It must not count as the one announced track.
    Bytes file = concat({header(0, 1, 480), {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2}, track({{0, {0x90, 61, 7}}})});
    SmfSong song;
    std::string error;
    ASSERT_TRUE(parseSmf(file.data(), file.size(), song, error)) << error;
    expectEvents(song, {{0.0, 0x90, 61, 7}});
}

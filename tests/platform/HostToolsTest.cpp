// tarvo-host's WAV writer and note list.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tarvo-host/FileAccess.h"
#include "tools/tarvo-host/NoteList.h"
#include "tools/tarvo-host/WavWriter.h"

namespace {

// The top byte is widened to unsigned before its shift: from 0x80 up, shifting it by 24 would not
// fit in a signed int. The lower three bytes always fit.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Three frames of two 4-byte samples make 24 data bytes. The header is 58 bytes, and the RIFF size
// leaves out the first 8, hence 50 + 24.
TEST(WavWriter, FloatHeaderDescribesTheData) {
    std::vector<unsigned char> h = tarvohost::wavFloatHeader(3, 2, 48000);
    ASSERT_EQ(h.size(), tarvohost::kWavFloatHeaderSize);
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(&h[4]), 50u + 24u);  // everything after the size field
    EXPECT_EQ(std::memcmp(&h[8], "WAVEfmt ", 8), 0);
    // The format chunk's body starts at byte 20 and is 18 bytes long, which puts the fact chunk at
    // byte 38.
    EXPECT_EQ(le32(&h[16]), 18u);
    EXPECT_EQ(le16(&h[20]), 3);      // IEEE float
    EXPECT_EQ(le16(&h[22]), 2);      // channels
    EXPECT_EQ(le32(&h[24]), 48000u);
    EXPECT_EQ(le32(&h[28]), 48000u * 8u);
    EXPECT_EQ(le16(&h[32]), 8);      // bytes per frame
    EXPECT_EQ(le16(&h[34]), 32);     // bits per sample
    EXPECT_EQ(std::memcmp(&h[38], "fact", 4), 0);
    EXPECT_EQ(le32(&h[46]), 3u);     // frames
    EXPECT_EQ(std::memcmp(&h[50], "data", 4), 0);
    EXPECT_EQ(le32(&h[54]), 24u);
}

// Comparing bit patterns allows no tolerance: a detour through 16-bit integers would turn the two
// 1e-7 samples into zero and lose their sign.
TEST(WavWriter, SamplesAreStoredBitForBit) {
    const std::vector<float> samples = {0.5f, -1.0f, 1e-7f, -1e-7f};
    const std::string path = ::testing::TempDir() + "tarvo-wavwriter-test.wav";
    std::string error;
    ASSERT_TRUE(tarvohost::writeWavFloat(path, samples, 2, 44100, error)) << error;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(tarvohost::readWholeFile(path, bytes, error)) << error;
    ASSERT_EQ(bytes.size(), tarvohost::kWavFloatHeaderSize + 16);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        uint32_t bits;
        std::memcpy(&bits, &samples[i], 4);
        EXPECT_EQ(le32(&bytes[tarvohost::kWavFloatHeaderSize + 4 * i]), bits);
    }
    std::remove(path.c_str());
}

// An entry reads start:note:velocity:length and yields a note-on and a note-off at start + length.
// The second entry ends at 0.25 + 0.1 = 0.35, so its release sorts ahead of the first one's at
// 0.5.
TEST(NoteList, EntriesBecomeNotePairs) {
    std::vector<tarvohost::TimedMidi> events;
    std::string error;
    ASSERT_TRUE(tarvohost::parseNoteList("0:60:100:0.5,0.25:64:90:1e-1", events, error)) << error;
    tarvohost::sortTimedMidi(events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].bytes[1], 60);
    EXPECT_EQ(events[1].seconds, 0.25);
    EXPECT_NEAR(events[2].seconds, 0.35, 1e-12);
    EXPECT_TRUE(tarvohost::isNoteOff(events[2]));
    EXPECT_EQ(events[3].seconds, 0.5);
    EXPECT_EQ(events[3].bytes[0], 0x80);
}

// The restrike is listed first on purpose, so the sort has to move the release ahead of it. In the
// other order the release would cut off the new note at once.
TEST(NoteList, ReleaseComesBeforeARestrikeAtTheSameTime) {
    std::vector<tarvohost::TimedMidi> events;
    std::string error;
    ASSERT_TRUE(tarvohost::parseNoteList("0.5:60:100:0.5,0:60:100:0.5", events, error));
    tarvohost::sortTimedMidi(events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(tarvohost::isNoteOff(events[1]));
    EXPECT_EQ(events[2].bytes[0], 0x90);
    EXPECT_EQ(events[1].seconds, events[2].seconds);
}

TEST(NoteList, MalformedEntriesAreRefused) {
    // Velocity 0 is refused because a note-on with velocity 0 means a release in MIDI. The last
    // entry has a fifth field, which must not be ignored.
    const char* bad[] = {"0:60:100",  "0:128:100:1", "0:60:0:1",  "0:60:100:0", "-1:60:100:1",
                         "x:60:100:1", "0:60:100:nan", "0:60.5:100:1", "0:60:100:1:2"};
    for (const char* text : bad) {
        std::vector<tarvohost::TimedMidi> events;
        std::string error;
        EXPECT_FALSE(tarvohost::parseNoteList(text, events, error)) << text;
    }
}

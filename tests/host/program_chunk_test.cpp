// Program memory and the program chunk: block layout, reading by type code and version,
// unknown blocks, blocks a chunk lacks, chunks that do not hold together, the accepted
// preset identifiers and the program form of the host chunk.

#include "host/chunk_fixture.h"

namespace {
using namespace ct;

class ProgramChunk : public ChunkTest {};

TEST_F(ProgramChunk, LayoutOfAFreshProgram)
{
    auto s = make();
    const std::vector<uint8_t> p = s->programBytes(1);
    // Rows from 2 on of the instrument kind, in row order: tone (v0), voices, tone2 (v1);
    // the global row is not part of a program.
    const std::vector<Record> r = records(p);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].code, kToneCode);
    EXPECT_EQ(r[0].third, 0);
    EXPECT_EQ(r[1].code, kVoiceCode);
    EXPECT_EQ(r[2].code, kToneCode);
    EXPECT_EQ(r[2].third, 1);
    // Tone block: header, pitch 0, "Sine " (8), empty name (4), on 1.
    EXPECT_EQ(r[0].size, 12 + 4 + (4 + 8) + (4 + 4) + 4);
    const uint8_t tone[] = {'0', 'A', 'S', 'T', 40, 0, 0, 0, 0, 0, 0, 0,
                            0,   0,   0,   0,   8,  0, 0, 0, 'S', 'i', 'n', 'e',
                            ' ', 0,   0,   0,   4,  0, 0, 0, 0,   0,   0,   0,
                            1,   0,   0,   0};
    ASSERT_GE(p.size(), sizeof(tone));
    EXPECT_EQ(0, std::memcmp(p.data(), tone, sizeof(tone)));
    EXPECT_EQ(r[1].size, 12 + 4 + 4);
    EXPECT_EQ(word(p, r[1].offset + 12), 500);
    EXPECT_EQ(r[2].offset + static_cast<size_t>(r[2].size), p.size());
}

TEST_F(ProgramChunk, BlocksAreFoundByCodeAndVersionNotPosition)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> p = s->programBytes(0);
    const std::vector<Record> r = records(p);
    ASSERT_EQ(r.size(), 3u);
    // Reverse the block order.
    std::vector<uint8_t> reversed;
    for (int i = 2; i >= 0; --i) {
        reversed.insert(reversed.end(), p.begin() + static_cast<long>(r[i].offset),
                        p.begin() + static_cast<long>(r[i].offset + r[i].size));
    }
    auto t = make();
    EXPECT_EQ(t->setProgramChunk(0, reversed.data(), static_cast<int32_t>(reversed.size())),
              static_cast<int32_t>(reversed.size()));
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 7);
    EXPECT_EQ(t->tone.getText(0, TonePart::kName), "Lead one");
    EXPECT_EQ(t->tone2.getValue(0, TonePart::kPitch), 12);
    EXPECT_EQ(bytesDiffer(t->programBytes(0), p), "");

    // The same blocks in the second header form (complemented version, scrambled size).
    std::vector<uint8_t> second = p;
    for (const Record& x : r) {
        putWord(second, x.offset + 4,
                static_cast<int32_t>(scrambleBlockSize(static_cast<uint32_t>(x.size))));
        putWord(second, x.offset + 8, ~x.third);
    }
    auto u = make();
    EXPECT_EQ(u->setProgramChunk(0, second.data(), static_cast<int32_t>(second.size())),
              static_cast<int32_t>(second.size()));
    EXPECT_EQ(bytesDiffer(u->programBytes(0), p), "");
}

TEST_F(ProgramChunk, UnknownVersionEndsTheReadWithAMessage)
{
    auto s = make();
    s->tone.setValue(0, TonePart::kPitch, 5);
    s->tone2.setValue(0, TonePart::kPitch, 6);
    s->voices[0].setValue(0, VoicePart::kCutoff, 9);
    const std::vector<uint8_t> p = s->programBytes(0);
    const std::vector<Record> r = records(p);
    // tone (v0), then a tone block of version 2, then the voices and tone2.
    std::vector<uint8_t> bad(p.begin(), p.begin() + r[0].size);
    std::vector<uint8_t> v2(p.begin(), p.begin() + r[0].size);
    putWord(v2, 8, 2);
    bad = bad + v2 + std::vector<uint8_t>(p.begin() + static_cast<long>(r[1].offset), p.end());

    auto t = make();
    t->voices[0].setValue(0, VoicePart::kCutoff, 777);
    takeLoadErrors(t->idle());
    EXPECT_GT(t->setProgramChunk(0, bad.data(), static_cast<int32_t>(bad.size())), 0);
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 5);           // read before
    EXPECT_EQ(t->voices[0].getValue(0, VoicePart::kCutoff), 500);  // after: default
    EXPECT_EQ(t->tone2.getValue(0, TonePart::kPitch), 0);
    EXPECT_EQ(takeLoadErrors(t->idle()),
              std::vector<std::string>{"Load Error|format mismatch TSA0 Order 2"});
}

TEST_F(ProgramChunk, BlocksTheChunkLacksEndAtTheirDefaults)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> p = s->programBytes(0);
    const std::vector<Record> r = records(p);
    const std::vector<uint8_t> onlyTone(p.begin(), p.begin() + r[0].size);
    s->tone2.setValue(0, TonePart::kPitch, 11);
    s->voices[1].setValue(0, VoicePart::kCutoff, 1);
    EXPECT_EQ(s->setProgramChunk(0, onlyTone.data(), static_cast<int32_t>(onlyTone.size())),
              static_cast<int32_t>(onlyTone.size()));
    EXPECT_EQ(s->tone.getValue(0, TonePart::kPitch), 7);
    EXPECT_EQ(s->tone2.getValue(0, TonePart::kPitch), 0);
    EXPECT_EQ(s->voices[0].getValue(0, VoicePart::kCutoff), 500);
    // The other instrument's program is untouched.
    EXPECT_EQ(s->tone.getValue(1, TonePart::kPitch), -3);
}

// Outside input that does not hold together changes nothing and never reads past the data.
TEST_F(ProgramChunk, BrokenChunksKeepTheProgram)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> good = s->programBytes(0);
    std::vector<uint8_t> oddSize = good;
    putWord(oddSize, 4, word(good, 4) - 2);
    std::vector<uint8_t> tiny = good;
    putWord(tiny, 4, 8);
    std::vector<uint8_t> huge = good;
    putWord(huge, 4, 0x7FFFFFF0);
    std::vector<uint8_t> negative = good;
    putWord(negative, 4, -16);
    std::vector<uint8_t> foreign = good;
    putWord(foreign, 0, makeTypeCode('X', 'Y', 'Z', 1));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool message;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 5), false},
        {"cut in a header", std::vector<uint8_t>(good.begin(), good.begin() + 8), false},
        {"padded", good + std::vector<uint8_t>(4, 0), false},
        {"size not a multiple of 4", oddSize, false},
        {"size below the header", tiny, false},
        {"size beyond the data", huge, false},
        {"negative size", negative, false},
        {"foreign first block", foreign, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_EQ(s->setProgramChunk(0, bytes.data(), static_cast<int32_t>(bytes.size())), -1);
        EXPECT_EQ(bytesDiffer(s->programBytes(0), good), "");
        const std::vector<std::string> errors = takeLoadErrors(s->idle());
        EXPECT_EQ(errors.size(), c.message ? 1u : 0u);
        if (c.message && !errors.empty()) {
            // Unprintable bytes of the code show as '?'.
            EXPECT_EQ(errors[0], "Load Error|format mismatch XYZ? Order 0");
        }
    }
    EXPECT_EQ(s->setProgramChunk(0, nullptr, 40), -1);
    EXPECT_EQ(s->setProgramChunk(0, good.data(), 0), -1);
    EXPECT_EQ(s->setProgramChunk(2, good.data(), static_cast<int32_t>(good.size())), 0);
    EXPECT_EQ(s->setProgramChunk(-1, good.data(), static_cast<int32_t>(good.size())), 0);
}

TEST_F(ProgramChunk, HandingOutResults)
{
    auto s = make();
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(s->getProgramChunk(2, &out), -1);
    EXPECT_EQ(s->getProgramChunk(-1, &out), -1);
    EXPECT_EQ(s->getProgramChunk(0, nullptr), -2);
    const int32_t n = s->getProgramChunk(0, &out);
    EXPECT_GT(n, 0);
    EXPECT_EQ(out, s->getProgramMemory(0)->getData());

    // Without product rows a program is empty: nothing to hand out, and no bank either.
    auto empty = make({2, false});
    EXPECT_EQ(empty->getProgramChunk(0, &out), 0);
    EXPECT_EQ(empty->chunk(true).size(), 0u);
    EXPECT_EQ(empty->chunk(false).size(), 0u);
}

TEST_F(ProgramChunk, AcceptedPresetIdentifiers)
{
    auto s = make();
    const struct {
        int32_t id;
        bool accepted;
    } cases[] = {
        {makeTypeCode('V', 'r', 'T', 'z'), true},
        {makeTypeCode('z', 'T', 'r', 'V'), true},
        {makeTypeCode('V', 'R', 'M', 'K'), true},
        {makeTypeCode('J', 'M', 'R', 'V'), true},
        {makeTypeCode('V', 'R', 'M', 'X'), false},
        {makeTypeCode(',', 'V', 'R', 'M'), false},
        {0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s->isAcceptedPresetId(c.id), c.accepted) << std::hex << c.id;
    }
}

// The program form of the host chunk: the edited instrument only, byte for byte.
TEST_F(ProgramChunk, ProgramFormRoundTrip)
{
    auto s = make();
    edit(*s);
    s->setEditIns(1);
    const std::vector<uint8_t> saved = s->chunk(true);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved, s->programBytes(1));

    auto t = make();
    t->setEditIns(1);
    t->tone.setValue(0, TonePart::kPitch, 4);
    EXPECT_EQ(t->load(saved, true), static_cast<int32_t>(saved.size()));
    EXPECT_EQ(t->tone.getValue(1, TonePart::kPitch), -3);
    EXPECT_EQ(t->tone.getValue(1, TonePart::kWave), 2);
    EXPECT_EQ(t->voices[0].getValue(1, VoicePart::kCutoff), 123);
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 4);  // the other instrument keeps its own
    EXPECT_EQ(bytesDiffer(t->chunk(true), saved), "");
}

}  // namespace

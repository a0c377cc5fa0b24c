// Host chunks of the plug-in itself, damaged the way a project file gets damaged, handed
// back through the effect record's setChunk: a broken chunk is answered with 0 and every
// value stays as it was (the chunk read back afterwards is byte-equal), while a program of
// another version (a whole block of a type no row knows) still reads up to that block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/params/ParaBlock.h"
#include "tests/engine/product_rig.h"

namespace {

using producttest::Rig;

constexpr int32_t kProg = makeTypeCode('P', 'R', 'O', 'G');

// Index 1 asks for the program form and 0 for the bank. The bytes are copied out at once, so later
// calls into the plug-in can't disturb them; a failed call gives an empty vector.
std::vector<uint8_t> chunkOf(Rig& rig, bool preset)
{
    void* data = nullptr;
    const intptr_t n = rig.call(effGetChunk, preset ? 1 : 0, 0, &data);
    if (n <= 0 || data == nullptr)
        return {};
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + n);
}

// The vector is taken by value, giving the plug-in a writable buffer of its own while the caller's
// bytes stay intact.
intptr_t setChunkOf(Rig& rig, std::vector<uint8_t> bytes, bool preset)
{
    return rig.call(effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(bytes.size()),
                    bytes.empty() ? nullptr : bytes.data());
}

// The size counts the 12-byte header as well as the body, and the offset is absolute within the
// scanned vector.
struct Block {
    int32_t code, size;
    size_t offset;
};
// The blocks (or records) that tile bytes [from, to).
std::vector<Block> blocksOf(const std::vector<uint8_t>& b, size_t from, size_t to)
{
    std::vector<Block> out;
    // A header is read only when all 12 bytes fit before the end. A size below 12, negative ones
    // included, ends the walk, since stepping by it would loop forever or go backwards.
    for (size_t at = from; at + 12 <= to;) {
        const Block x{readLE32(b.data() + at), readLE32(b.data() + at + 4), at};
        if (x.size < 12)
            break;
        out.push_back(x);
        at += static_cast<size_t>(x.size);
    }
    return out;
}

// Works on a copy, so one intact chunk can serve many cases. The position isn't checked: four
// bytes must exist from there on.
std::vector<uint8_t> withWord(std::vector<uint8_t> b, size_t at, int32_t v)
{
    writeLE32(b.data() + at, v);
    return b;
}

class ProductChunk : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessageBoxRecording(true);
        clearMessageBoxRecords();
        // A sound away from the defaults in several parts.
        rig.set(producttest::kOsc1Wave1, 3);
        rig.set(producttest::kFilterCutoff, 40);
        rig.set(producttest::kAmpAttack, 25);
        rig.set(producttest::kDetune, 7);
        rig.set(producttest::kMainVolume, 20);
        bank = chunkOf(rig, false);
        program = chunkOf(rig, true);
        records = blocksOf(bank, 0, bank.size());
        // With no such record the block keeps its zero code and size, the inner list stays empty,
        // and the shape test reports it.
        for (const Block& r : records)
            if (r.code == kProg)
                prog = r;
        inner = blocksOf(bank, prog.offset + 12, prog.offset + static_cast<size_t>(prog.size));
    }
    void TearDown() override
    {
        clearMessageBoxRecords();
        setMessageBoxRecording(false);
    }

    Rig rig;
    std::vector<uint8_t> bank, program;
    std::vector<Block> records, inner;
    Block prog{0, 0, 0};
};

TEST_F(ProductChunk, TheRealChunksHaveTheExpectedShape)
{
    ASSERT_GT(bank.size(), 0u);
    ASSERT_GT(program.size(), 0u);
    EXPECT_EQ(prog.code, kProg);
    // The other tests index the first two inner blocks without checking.
    ASSERT_GE(inner.size(), 2u);
    // The walk may stop early at a bad size, so the header plus all block sizes must land exactly
    // on the record's end.
    size_t end = prog.offset + 12;
    for (const Block& b : inner)
        end += static_cast<size_t>(b.size);
    EXPECT_EQ(end, prog.offset + static_cast<size_t>(prog.size));
    // The program form is the body of the "PROG" record.
    EXPECT_TRUE(std::equal(program.begin(), program.end(), bank.begin() + static_cast<long>(prog.offset) + 12));
}

TEST_F(ProductChunk, BrokenBankChunksKeepEveryValue)
{
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (int bit = 0; bit < 32; ++bit)
        cases.push_back({"PROG code bit " + std::to_string(bit),
                         withWord(bank, prog.offset, static_cast<int32_t>(kProg ^ (1u << bit)))});
    // Skips the record's 12-byte header, then the inner block's 4-byte code, to reach its size
    // field.
    const size_t firstSize = prog.offset + 12 + 4;
    // Besides shifts by whole words, the list has an odd half-word step, a bare header (12), sizes
    // smaller than a header, and one near the 32-bit limit, where adding even the 12-byte header
    // would overflow.
    for (int32_t size : {inner[0].size - 8, inner[0].size - 4, inner[0].size + 4, inner[0].size + 8,
                         inner[0].size + 2, 12, 0, -1, 0x7FFFFFFC})
        cases.push_back({"first block inside PROG size " + std::to_string(size),
                         withWord(bank, firstSize, size)});
    cases.push_back({"cut just before PROG",
                     std::vector<uint8_t>(bank.begin(), bank.begin() + static_cast<long>(prog.offset))});
    // The record's header and first inner block survive whole, but its size still counts the bytes
    // cut off.
    cases.push_back({"cut inside PROG",
                     std::vector<uint8_t>(bank.begin(), bank.begin() + static_cast<long>(inner[1].offset))});
    cases.push_back({"cut one byte short", std::vector<uint8_t>(bank.begin(), bank.end() - 1)});
    // Four extra bytes make a record claim the start of its neighbour, or run past the end of the
    // bank if it is the last.
    for (const Block& r : records)
        cases.push_back({"record at " + std::to_string(r.offset) + " one word longer",
                         withWord(bank, r.offset + 4, r.size + 4)});

    // Two reads in a row must match, or the byte comparisons in the loop would prove nothing.
    const std::vector<uint8_t> before = chunkOf(rig, false);
    ASSERT_EQ(before, bank);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessageBoxRecords();
        EXPECT_EQ(setChunkOf(rig, c.bytes, false), 0);
        EXPECT_TRUE(chunkOf(rig, false) == before);
        const auto boxes = takeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Bank Load Error");
    }
    EXPECT_EQ(rig.value(producttest::kFilterCutoff), 40);
    EXPECT_EQ(rig.value(producttest::kMainVolume), 20);
}

TEST_F(ProductChunk, BrokenProgramChunksKeepTheProgram)
{
    std::vector<std::vector<uint8_t>> cases;
    // The top bit of each character of the first block's code: never a code of ours.
    for (int bit : {7, 15, 23, 31})
        cases.push_back(withWord(program, 0, static_cast<int32_t>(readLE32(program.data()) ^ (1u << bit))));
    // The program form has no outer header, so the first block's size sits at offset 4.
    for (int32_t size : {inner[0].size - 4, inner[0].size + 4, 8, 0x40000000})
        cases.push_back(withWord(program, 4, size));
    cases.push_back(std::vector<uint8_t>(program.begin(), program.end() - 4));
    for (const auto& bytes : cases) {
        SCOPED_TRACE(cases.size());
        EXPECT_EQ(setChunkOf(rig, bytes, true), 0);
        EXPECT_TRUE(chunkOf(rig, true) == program);
        // The bank is compared too, because a rejected program must not disturb anything outside
        // the program either.
        EXPECT_TRUE(chunkOf(rig, false) == bank);
    }
    rig.call(effIdle);  // shows the queued messages of the foreign chunks
}

TEST_F(ProductChunk, AProgramOfAnotherVersionReadsUpToTheUnknownBlock)
{
    // Only the code changes. All sizes still tile the chunk, so it counts as well formed and its
    // full length is returned.
    std::vector<uint8_t> newer = withWord(bank, inner[1].offset, makeTypeCode('Z', 'Z', 'Z', '9'));
    // A fresh rig holds the defaults, so the values found in it afterwards came from this chunk.
    Rig other;
    clearMessageBoxRecords();
    EXPECT_EQ(setChunkOf(other, newer, false), static_cast<intptr_t>(newer.size()));
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
    // The load itself shows no box; the message waits for the idle call.
    other.call(effIdle);
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Load Error");
    EXPECT_EQ(boxes[0].text.rfind("format mismatch ZZZ9 Order ", 0), 0u) << boxes[0].text;
    // The settings and the first block came through.
    const std::vector<uint8_t> read = chunkOf(other, false);
    // Guards the comparison below from reading past the end.
    ASSERT_GT(read.size(), prog.offset + 12 + static_cast<size_t>(inner[0].size));
    // The range covers the record's header as well, so the size written back must equal the
    // original one.
    EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + static_cast<long>(prog.offset + 12 + inner[0].size),
                           read.begin()));
}

}  // namespace

// The bank form of the host chunk: record order and sizes, save-load-save identity between
// instances, chunks refused whole (unknown records, damage at any depth, chunks cut short)
// and a program of another version read partly, older records, indexes out of range, calls
// before open and the lifetime of the pointer given out.

#include <random>

#include "foundation/parts/PartTypeCodes.h"
#include "host/chunk_fixture.h"
#include "platform/vst2/AEffect.h"

namespace {
using namespace ct;

constexpr int32_t kProg = makeTypeCode('P', 'R', 'O', 'G');

// Where the field of parameter `param` starts in the block at `at` (text forms, float
// arrays and strings of the count form are stepped over by their length words).
size_t fieldOffset(const ParaSet_c& set, const std::vector<uint8_t>& b, size_t at, int32_t param)
{
    size_t cursor = at + 12;
    for (int32_t p = 0; p < param; ++p) {
        const int32_t w = word(b, cursor);
        switch (set.getRow(0)[p].getKind()) {
        case kParaEnum:
        case kParaText:
            cursor += 4 + static_cast<size_t>(w);
            break;
        case kParaFloatArray:
            cursor += 4 + 4 * static_cast<size_t>(w);
            break;
        case kParaStdString:
            cursor += 4 + 4 * static_cast<size_t>(w - 1000000);
            break;
        case kParaNoValue:
            break;
        default:
            cursor += 4;
        }
    }
    return cursor;
}

class BankChunk : public ChunkTest {};

// A record starts with a header of three 4-byte words: type code, size including the header, and
// an index. The payload follows at byte 12.
TEST_F(BankChunk, LayoutOfAFreshBank)
{
    auto s = make();
    const std::vector<uint8_t> b = s->chunk(false);
    ASSERT_FALSE(b.empty());
    const std::vector<Record> r = records(b);
    const std::vector<int32_t> codes = {kTypeSynGlo, kTypeSynGloIns, kTypeSynGloIns, kGlobalCode,
                                        kTypeTuning, kProg, kProg};
    ASSERT_EQ(r.size(), codes.size());
    // The third word is the instrument or program number where a type occurs twice, and 0 for the
    // single records.
    const std::vector<int32_t> thirds = {0, 0, 1, 0, 0, 0, 1};
    size_t at = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].code, codes[i]);
        EXPECT_EQ(r[i].third, thirds[i]);
        // Each record has to begin where the one before it ended. Together with the final
        // comparison against b.size() this rules out gaps, overlaps and trailing bytes.
        EXPECT_EQ(r[i].offset, at);
        at += static_cast<size_t>(r[i].size);
    }
    EXPECT_EQ(at, b.size());
    // The bytes of a code stand in reverse order.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "0GYS");
    EXPECT_EQ(r[0].size, s->getSynGlo().getParaSet()->getBlockSize(0));
    EXPECT_EQ(r[1].size, s->getSynGloIns().getParaSet()->getBlockSize(0));
    EXPECT_EQ(r[4].size, s->tuningSet()->getBlockSize(0));
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> program = s->programBytes(i);
        // Five records come before the programs, so program i is record 5 + i. Its payload has to
        // match the separately stored program byte for byte.
        const Record& p = r[5 + static_cast<size_t>(i)];
        EXPECT_EQ(p.size, static_cast<int32_t>(program.size()) + 12);
        EXPECT_TRUE(std::equal(program.begin(), program.end(), b.begin() + static_cast<long>(p.offset) + 12));
    }
    // Neither the controller assignments nor the machine-wide settings travel.
    EXPECT_EQ(s->ecsSet()->getTypeCode(), kTypeEcs);
    for (const Record& x : r) {
        EXPECT_NE(x.code, kTypeEcs);
        EXPECT_NE(x.code, kTypeSysGlo);
    }
}

TEST_F(BankChunk, SaveLoadSaveBetweenInstances)
{
    auto s = make();
    edit(*s);
    // Selection and solo state are changed as well, because loading has to restore the current
    // instrument and work out the solo count, not just copy parameter values.
    s->selectInstrument(1);
    s->getSynGloIns().setValue(1, SynGloIns_c::kRowSolo, 1);
    const std::vector<uint8_t> saved = s->chunk(false);
    ASSERT_FALSE(saved.empty());

    auto t = make();
    // A value different from the saved 7, so the check below fails if loading leaves the old pitch
    // in place.
    t->tone.setValue(0, TonePart::kPitch, -20);
    EXPECT_EQ(t->load(saved, false), static_cast<int32_t>(saved.size()));
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 7);
    EXPECT_EQ(t->tone.getValue(1, TonePart::kWave), 2);
    EXPECT_EQ(t->tone.getText(0, TonePart::kName), "Lead one");
    EXPECT_EQ(t->tone2.getValue(0, TonePart::kPitch), 12);
    EXPECT_EQ(t->voices[1].getValue(1, VoicePart::kCutoff), 123);
    EXPECT_EQ(t->global.getValue(0, GlobalPart::kVolume), 33);
    EXPECT_EQ(t->insValue(1, SynGloIns_c::kRowNoteLo), 40);
    EXPECT_EQ(t->getSynGloIns().getText(0, SynGloIns_c::kRowPresetLoadPath), "C:\\Presets\\a.fxp");
    EXPECT_EQ(t->getSynGlo().getValue(0, SynGlo_c::kRowGloTune), 4410);
    EXPECT_EQ(t->current(), 1);
    EXPECT_EQ(t->getSoloCount(), 1);
    // bytesDiffer gives an empty text for equal chunks, so a failure prints its description of the
    // difference.
    EXPECT_EQ(bytesDiffer(t->chunk(false), saved), "");
    // And once more through the host's opcodes.
    void* data = nullptr;
    // Index 0 asks for the bank and 1 would ask for the single program. The returned number is the
    // byte count, and effSetChunk takes it back as its value argument. The data still belongs to
    // t, which stays alive while u reads it.
    const intptr_t n = t->dispatcher(effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_EQ(n, static_cast<intptr_t>(saved.size()));
    auto u = make();
    EXPECT_EQ(u->dispatcher(effSetChunk, 0, n, data, 0.0f), n);
    EXPECT_EQ(bytesDiffer(u->chunk(false), saved), "");
}

// An unknown record anywhere: the box names it, and the chunk is refused before anything
// was reset, so the previous bank (its solo count and edited instrument included) stays.
// The reader itself still runs its closing steps after such a record, so no stale solo
// count outlives a bank read part way.
TEST_F(BankChunk, UnknownRecordIsRefusedWhole)
{
    auto s = make();
    s->getSynGloIns().setValue(0, SynGloIns_c::kRowSolo, 1);
    s->tone.setValue(0, TonePart::kPitch, 4);
    s->selectInstrument(1);
    const std::vector<uint8_t> solo = s->chunk(false);
    auto t = make();
    ASSERT_GT(t->load(solo, false), 0);
    ASSERT_EQ(t->getSoloCount(), 1);
    ASSERT_EQ(t->current(), 1);

    auto fresh = make();
    fresh->tone.setValue(0, TonePart::kPitch, 9);
    const std::vector<uint8_t> plain = fresh->chunk(false);
    const std::vector<uint8_t> bank =
        plain + block(makeTypeCode('Z', 'Z', 'Z', 'Z'), 3) + block(kProg, 0);
    clearMessageBoxRecords();
    EXPECT_EQ(t->load(bank, false), 0);
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Bank Load Error");
    EXPECT_EQ(boxes[0].text, "format mismatch ZZZZ Order 3 Size 12");
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 4);
    EXPECT_EQ(t->getSoloCount(), 1);
    EXPECT_EQ(t->current(), 1);
    EXPECT_EQ(bytesDiffer(t->chunk(false), solo), "");

    std::vector<uint8_t> direct = plain + block(makeTypeCode('Z', 'Z', 'Z', 'Z'), 3);
    clearMessageBoxRecords();
    EXPECT_EQ(t->readBankChunk(direct.data(), static_cast<int32_t>(direct.size()), 0, 0, false),
              static_cast<int32_t>(direct.size()));
    EXPECT_EQ(takeRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(t->getSoloCount(), 0);
    EXPECT_EQ(t->current(), 0);
}

// Damage that the record walk alone does not see: a record code or index changed, a block
// inside a program whose size word is wrong, a field running past its block, a chunk cut
// at a record boundary. Each is refused with the bank error and keeps the previous state.
TEST_F(BankChunk, DamageAtAnyDepthIsRefused)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> good = s->chunk(false);
    const std::vector<Record> r = records(good);
    ASSERT_EQ(r.size(), 7u);
    const Record& prog0 = r[5];
    const Record& prog1 = r[6];
    ASSERT_EQ(prog0.code, kProg);
    // The blocks of instrument 0's program: tone, voices, tone2.
    const std::vector<uint8_t> body0(good.begin() + static_cast<long>(prog0.offset + 12),
                                     good.begin() + static_cast<long>(prog0.offset + prog0.size));
    const std::vector<Record> inner = records(body0);
    ASSERT_EQ(inner.size(), 3u);
    const size_t firstInner = prog0.offset + 12;
    // The tone block's text field ("Name") is its third field: numeric, enumeration, text.
    const size_t enumLength = firstInner + 16;
    const size_t textLength = enumLength + 4 + static_cast<size_t>(word(good, enumLength));
    ASSERT_EQ(word(good, textLength), 12);  // "Lead one" and its NUL, padded

    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string box;  // "" when only the caption is checked
    };
    std::vector<Case> cases;
    auto with = [&](const std::string& name, size_t at, int32_t value, const std::string& box = "") {
        std::vector<uint8_t> b = good;
        putWord(b, at, value);
        cases.push_back({name, b, box});
    };
    for (int bit : {0, 9, 17, 30, 31}) {
        with("PROG code bit " + std::to_string(bit), prog0.offset, kProg ^ (1 << bit));
        with("PROG index bit " + std::to_string(bit), prog1.offset + 8, 1 ^ (1 << bit),
             bit == 31 ? "" : "format mismatch PROG Order 1 Size 0");
    }
    with("PROG code flipped to another record", prog0.offset, makeTypeCode('P', 'R', 'O', 'F'),
         "format mismatch PROF Order 0 Size " + std::to_string(prog0.size));
    for (int32_t delta : {-8, -4, 4, 8}) {
        with("first block inside PROG size " + std::to_string(delta), firstInner + 4,
             inner[0].size + delta);
    }
    with("first block inside PROG size 0", firstInner + 4, 0);
    with("first block inside PROG size 12", firstInner + 4, 12);
    with("first block inside PROG foreign", firstInner, makeTypeCode('Q', 'Q', 'Q', 'Q'),
         "format mismatch QQQQ Order 0 Size " + std::to_string(inner[0].size));
    with("text length past the block", textLength, 400,
         "format mismatch TSA0 Order 0 Size " + std::to_string(inner[0].size));
    with("enumeration length past the block", enumLength, 0x7FFFFFF0);
    with("settings text past the block",
         fieldOffset(*s->getSynGloIns().getParaSet(), good, r[1].offset,
                     SynGloIns_c::kRowPresetLoadPath),
         1 << 20, "format mismatch SYG1 Order 0 Size " + std::to_string(r[1].size));
    cases.push_back({"cut just before PROG",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(prog0.offset)),
                     "format mismatch PROG Order 0 Size 0"});
    cases.push_back({"cut just before the second PROG",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(prog1.offset)),
                     "format mismatch PROG Order 1 Size 0"});
    cases.push_back({"cut inside PROG at a block boundary",
                     std::vector<uint8_t>(good.begin(),
                                          good.begin() + static_cast<long>(firstInner + inner[0].size)),
                     ""});
    std::vector<uint8_t> emptyProgram(good.begin(), good.begin() + static_cast<long>(prog1.offset));
    emptyProgram = emptyProgram + block(kProg, 1);
    cases.push_back({"empty PROG", emptyProgram, "format mismatch PROG Order 1 Size 12"});

    auto t = make();
    ASSERT_EQ(t->load(good, false), static_cast<int32_t>(good.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessageBoxRecords();
        EXPECT_EQ(t->dispatcher(effSetChunk, 0, static_cast<intptr_t>(c.bytes.size()),
                                const_cast<uint8_t*>(c.bytes.data()), 0.0f),
                  0);
        EXPECT_EQ(bytesDiffer(t->chunk(false), good), "");
        const auto boxes = takeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Bank Load Error");
        if (!c.box.empty()) {
            EXPECT_EQ(boxes[0].text, c.box);
        }
        EXPECT_TRUE(takeLoadErrors(t->idle()).empty());
    }
}

// A whole block of a type no row knows inside a program is a program of another version:
// the program reads up to it with the program reader's message, and the rest of the bank
// still reads.
TEST_F(BankChunk, UnknownBlockInsideAProgramReadsPartly)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> good = s->chunk(false);
    const std::vector<Record> r = records(good);
    const Record& prog0 = r[5];
    std::vector<uint8_t> bank = good;
    const size_t second = prog0.offset + 12 + static_cast<size_t>(word(good, prog0.offset + 16));
    putWord(bank, second, makeTypeCode('Z', 'Z', 'Z', 'Z'));

    auto t = make();
    t->voices[0].setValue(0, VoicePart::kCutoff, 9);
    t->tone2.setValue(0, TonePart::kPitch, 5);
    takeLoadErrors(t->idle());
    clearMessageBoxRecords();
    EXPECT_EQ(t->load(bank, false), static_cast<int32_t>(bank.size()));
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
    EXPECT_EQ(takeLoadErrors(t->idle()),
              std::vector<std::string>{"Load Error|format mismatch ZZZZ Order 0"});
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 7);           // before the block
    EXPECT_EQ(t->voices[0].getValue(0, VoicePart::kCutoff), 500);  // the block itself
    EXPECT_EQ(t->tone2.getValue(0, TonePart::kPitch), 0);          // after it: default
    EXPECT_EQ(t->tone.getValue(1, TonePart::kPitch), -3);          // the next PROG record
    EXPECT_EQ(t->global.getValue(0, GlobalPart::kVolume), 33);
}

TEST_F(BankChunk, OlderRecordsAndIndexesOutOfRange)
{
    auto s = make();
    const std::vector<uint8_t> base = s->chunk(false);
    const std::vector<Record> r = records(base);
    ASSERT_EQ(r[1].code, kTypeSynGloIns);
    // A copy of instrument 0's settings block with another mute value and index 5.
    std::vector<uint8_t> stray(base.begin() + static_cast<long>(r[1].offset),
                               base.begin() + static_cast<long>(r[1].offset + r[1].size));
    // Byte 8 is the index word. The settings rows start behind the 12-byte header at 4 bytes each,
    // so a row's value stands at 12 + 4 * row.
    putWord(stray, 8, 5);
    putWord(stray, 12 + 4 * SynGloIns_c::kRowMute, 1);
    // Tuning block for a set that does not exist.
    std::vector<uint8_t> tuning(base.begin() + static_cast<long>(r[4].offset),
                                base.begin() + static_cast<long>(r[4].offset + r[4].size));
    putWord(tuning, 8, 3);
    // An "ECS1" record of an older writer: the controller set, with "Active Group" 4.
    std::vector<uint8_t> ecs(static_cast<size_t>(s->ecsSet()->getBlockSize(0)));
    // The group is set to 4 just long enough to write the block and then put back to 1. Afterwards
    // only the type code is replaced, so the payload keeps the current layout.
    s->ecsSet()->setValue(0, ECS2_c::kRowActiveGroup, 4);
    s->ecsSet()->writeBlock(ecs.data(), static_cast<int32_t>(ecs.size()), 0);
    s->ecsSet()->setValue(0, ECS2_c::kRowActiveGroup, 1);
    putWord(ecs, 0, makeTypeCode('E', 'C', 'S', '1'));
    // The extra records stand behind a complete bank. An index of 5 or 3 wrongly pulled into range
    // would therefore overwrite values already loaded and show up in the checks below.
    const std::vector<uint8_t> bank = base + stray + tuning + ecs +
                                      block(makeTypeCode('M', 'I', 'D', '1'), 0, {1, 2, 3});

    auto t = make();
    clearMessageBoxRecords();
    EXPECT_EQ(t->load(bank, false), static_cast<int32_t>(bank.size()));
    // Unlike an unknown code, these records are passed over without a box, and the full size is
    // returned.
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
    EXPECT_EQ(t->insValue(0, SynGloIns_c::kRowMute), 0);  // not clamped onto instrument 0
    EXPECT_EQ(t->insValue(1, SynGloIns_c::kRowMute), 0);
    EXPECT_EQ(t->ecsSet()->getValue(0, ECS2_c::kRowActiveGroup), 4);
    // The controller set did change to 4, but it is not part of a bank, so the saved bytes still
    // equal the base.
    EXPECT_EQ(bytesDiffer(t->chunk(false), base), "");
}

// Outside input: chunks that do not hold together, or are not ours, fail softly and
// change nothing; no size handed back is ever negative.
TEST_F(BankChunk, BrokenChunksKeepThePreviousState)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> good = s->chunk(false);
    const std::vector<Record> r = records(good);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> corpus;
    // The cuts fall on the boundaries that matter: nothing at all, inside the first code word, one
    // byte short of a header, a header without payload, inside the size word of the second record,
    // the middle, and one word or one byte before the end.
    for (size_t cut : {size_t(0), size_t(3), size_t(11), size_t(12), r[1].offset + 6, good.size() / 2,
                       good.size() - 4, good.size() - 1}) {
        corpus.emplace_back("truncated at " + std::to_string(cut),
                            std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
    }
    for (size_t i : {size_t(0), size_t(2), size_t(5)}) {
        // 0 and 8 are smaller than the 12-byte header, 13 is not a multiple of 4, and -12 would
        // step backwards. 0x7FFFFFFC is 3 below the 32-bit maximum, so adding the offset of a
        // later record would overflow. The last value reaches past the end of the chunk.
        for (int32_t size : {0, 8, 13, 0x7FFFFFFC, -12, static_cast<int32_t>(good.size()) + 4}) {
            std::vector<uint8_t> b = good;
            putWord(b, r[i].offset + 4, size);
            corpus.emplace_back("record " + std::to_string(i) + " size " + std::to_string(size), b);
        }
    }
    std::vector<uint8_t> foreign = good;
    putWord(foreign, 0, makeTypeCode('Q', 'Q', 'Q', 'Q'));
    corpus.emplace_back("foreign first record", foreign);
    // The fixed seed makes the same byte strings on each run, so a failing case can be repeated by
    // its name.
    std::mt19937 random(1234);
    for (int n = 0; n < 20; ++n) {
        std::vector<uint8_t> b(static_cast<size_t>(random() % 600));
        for (uint8_t& x : b) {
            x = static_cast<uint8_t>(random());
        }
        corpus.emplace_back("random " + std::to_string(n), b);
    }

    auto t = make();
    // The target holds a known good state first, which makes any partial change by a rejected
    // chunk visible.
    ASSERT_GT(t->load(good, false), 0);
    for (auto& c : corpus) {
        SCOPED_TRACE(c.first);
        clearMessageBoxRecords();
        // Each chunk is tried as a bank and as a single program. Both have to return 0, and the
        // state is compared after each attempt, so a failure shows which of the two changed
        // something.
        EXPECT_EQ(t->load(c.second, false), 0);
        EXPECT_EQ(bytesDiffer(t->chunk(false), good), "");
        EXPECT_EQ(t->load(c.second, true), 0);
        EXPECT_EQ(bytesDiffer(t->chunk(false), good), "");
        takeLoadErrors(t->idle());
    }
}

TEST_F(BankChunk, CallsBeforeOpen)
{
    auto s = make();
    edit(*s);
    const std::vector<uint8_t> saved = s->chunk(false);

    ChunkSynth unopened;
    // A pointer that is not null, so the size of 0 is the sign of failure and not an empty
    // pointer. Asking for a chunk must not open the plug-in either, which the count of 0 confirms.
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(unopened.getChunk(&data, false), 0);
    EXPECT_EQ(unopened.getChunk(&data, true), 0);
    EXPECT_EQ(unopened.opens, 0);
    // A chunk set before open opens the plug-in first.
    EXPECT_EQ(unopened.load(saved, false), static_cast<int32_t>(saved.size()));
    // Exactly one opening: a second would mean that loading did not notice the first.
    EXPECT_EQ(unopened.opens, 1);
    EXPECT_EQ(unopened.chunk(false), saved);
}

// The host keeps what getChunk gave it until its next getChunk, whatever else stores
// programs meanwhile.
TEST_F(BankChunk, HostPointerLivesUntilTheNextGetChunk)
{
    auto s = make();
    edit(*s);
    for (bool preset : {true, false}) {
        SCOPED_TRACE(preset);
        void* data = nullptr;
        const int32_t n = s->getChunk(&data, preset);
        ASSERT_GT(n, 0);
        EXPECT_TRUE(s->hostChunkIsOwn(data));
        // Copies the bytes themselves, since the pointer is what the test puts to the proof.
        const std::vector<uint8_t> copy(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
        // With another pitch the programs stored next hold different bytes, so writing them into
        // the host's buffer would be noticed.
        s->tone.setValue(0, TonePart::kPitch, 1);
        s->storeProgram(0);
        s->storeProgram(1);
        void* program = nullptr;
        s->getProgramChunk(0, &program);
        // The program chunk has to come from a buffer of its own; sharing one would replace what
        // the host still holds.
        EXPECT_NE(program, data);
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), static_cast<uint8_t*>(data)));
        // Puts back the pitch set by edit, so the second round starts from the same state.
        s->tone.setValue(0, TonePart::kPitch, 7);
    }
}

// The bank replaces the whole state: no block runs while the parts are reset and read,
// and blocks run again afterwards.
TEST_F(BankChunk, ResetAndReadRunWithTheProcessingHeldOff)
{
    auto s = make();
    const std::vector<uint8_t> saved = s->chunk(false);
    bool heldOff = false;
    s->onReset = [&] { heldOff = s->processingHeldOff(); };
    EXPECT_GT(s->load(saved, false), 0);
    EXPECT_TRUE(heldOff);
    EXPECT_FALSE(s->processingHeldOff());
}

TEST_F(BankChunk, PresetLoadChangesOnlyTheEditedInstrument)
{
    auto s = make();
    edit(*s);
    // The single-program form holds the current instrument, here number 0 with a pitch of 7.
    const std::vector<uint8_t> program0 = s->chunk(true);
    auto t = make();
    // Marks what a program load must leave alone: the other instrument's pitch of 20 and the
    // global volume of 1.
    t->tone.setValue(1, TonePart::kPitch, 20);
    t->global.setValue(0, GlobalPart::kVolume, 1);
    t->getSynGloIns().setValue(0, SynGloIns_c::kRowNotesOn, 3);
    EXPECT_EQ(t->load(program0, true), static_cast<int32_t>(program0.size()));
    EXPECT_EQ(t->tone.getValue(0, TonePart::kPitch), 7);
    EXPECT_EQ(t->tone.getValue(1, TonePart::kPitch), 20);
    EXPECT_EQ(t->global.getValue(0, GlobalPart::kVolume), 1);
    // The value 3 set above is gone: loading a program brings this row of the instrument back to
    // 0.
    EXPECT_EQ(t->insValue(0, SynGloIns_c::kRowNotesOn), 0);
}

}  // namespace

namespace {
using namespace ct;

// setChunk always runs the queued idle work first; getChunk only for Kore.
TEST_F(BankChunk, IdleWorkBeforeChunkCalls)
{
    const struct {
        const char* product;
        bool getDrains;
    } cases[] = {{"FakeHost", false}, {"Kore 2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        // Set before the instance is made, so the instance meets the product name from its start.
        host.product = c.product;
        auto s = make();
        CmdRecord_c work;
        work.code = 200;  // a command nobody handles: harmless when executed
        s->idle().push(work, kPushAppend);
        s->chunk(false);
        // For the first host the command is still waiting after getChunk; for the second it has
        // already run.
        EXPECT_EQ(s->idle().count() == 0, c.getDrains);
        const std::vector<uint8_t> bank = s->chunk(false);
        // Queued again because the second host's queue is empty by now. For the first host the
        // earlier command has not run yet, so setChunk has to clear the whole queue and not just
        // one entry.
        s->idle().push(work, kPushAppend);
        ASSERT_GT(s->load(bank, false), 0);
        EXPECT_EQ(s->idle().count(), 0);
    }
}

}  // namespace

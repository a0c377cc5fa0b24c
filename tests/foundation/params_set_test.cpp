// Parameter sets: rows, resets, copies, accessor bounds, and the parameter-set block.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/PathName.h"
#include "foundation/params/ParaSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The last character ends up in the lowest byte. Written in little-endian order the code therefore
// appears in a block as '1', 'T', 'S', 'T'.
constexpr int32_t kCode = makeTypeCode('T', 'S', 'T', '1');

// Parameters of the small fixture row.
enum { kNum, kSwitch, kWave, kFixtureParams };

// Defines row 0 only and then copies it to the other rows. Tests set their values after this call,
// as the copy would overwrite the rows above 0.
void defineFixture(ParaSet_c& s)
{
    Parameter_c* r = s.getRow(0);
    r[kNum].defineNumeric("Num", "", 0, 0, 1000, 0, 10);
    r[kSwitch].defineSwitch("Sw", 0);
    r[kWave].defineEnum("Wave", "", 0, 2, 5, 0, "Sine Saw  Pulse");
    s.copyFirstSetToAll();
}

// One parameter of every stored kind.
enum { kAN, kAText, kAEmpty, kAString, kAArray, kANone, kALevel, kAPan, kAEnum, kANote, kAllParams };

// The order of the parameters fixes the order of their fields in a block. The tests below compute
// byte offsets from it, so a new kind belongs after the array or those offsets need adjusting.
void defineAllKinds(ParaSet_c& s)
{
    Parameter_c* r = s.getRow(0);
    r[kAN].defineNumeric("Version", "", 0, 0, 9999, 2, 100);
    r[kAText].defineText("Text", false, false, "default text");
    r[kAEmpty].defineText("Empty", false, false, nullptr);
    // Kinds set up through define() alone are reached through the set's descriptor for that
    // column.
    s.getDef(kAString)->define("Str", "", kParaStdString, 0, 0, 0, 0);
    r[kAArray].defineArray("Arr", 3);
    s.getDef(kANone)->define("None", "", kParaNoValue, 0, 0, 0, 0);
    r[kALevel].defineLevel("Level", -24, 6, 0, true);
    s.getDef(kAPan)->define("Pan", "", kParaPan, -100, 100, 0, 0);
    r[kAEnum].defineEnum("Mode", "", 0, 2, 4, 1, "ONE TWO THRE");
    r[kANote].defineNote("Key", 0, 127, 0, 60);
    s.copyFirstSetToAll();
}

// The buffer is exactly as large as getBlockSize says, so a disagreement between the size
// calculation and the writer shows up in the returned count.
Bytes write(const ParaSet_c& s, int32_t set)
{
    Bytes b(static_cast<size_t>(s.getBlockSize(set)));
    const int32_t n = s.writeBlock(b.data(), static_cast<int32_t>(b.size()), set);
    EXPECT_EQ(n, static_cast<int32_t>(b.size()));
    return b;
}

// Builds a block from 32-bit words in little-endian order, independent of the machine's own byte
// order. The first three words of a block are type code, size in bytes and version.
Bytes words(std::initializer_list<int32_t> ws)
{
    Bytes b;
    for (int32_t w : ws) {
        uint8_t x[4];
        writeLE32(x, w);
        b.insert(b.end(), x, x + 4);
    }
    return b;
}

TEST(ParaBlock, FixtureRowBytes)
{
    ParaSet_c s(kCode, 2, kFixtureParams);
    defineFixture(s);
    s.setValue(1, kNum, 200);
    s.setSwitch(1, kSwitch, true);
    s.setValue(1, kWave, 0);
    // 12 header bytes, two values of 4, a length word of 4 and 8 bytes of item text. "Sine " with
    // its NUL takes 6 bytes and is padded to a multiple of four.
    EXPECT_EQ(s.getBlockSize(1), 32);
    const Bytes b = write(s, 1);
    const Bytes expected = {'1', 'T', 'S', 'T', 32, 0, 0, 0, 0, 0, 0, 0, // header; version -1 as 0
                            200, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0,
                            'S', 'i', 'n', 'e', ' ', 0, 0, 0};
    EXPECT_EQ(b, expected);
}

TEST(ParaBlock, WriteNeedsRoom)
{
    ParaSet_c s(kCode, 1, kFixtureParams);
    defineFixture(s);
    // One byte less than the 32 needed. The fill pattern shows that the writer checks the room
    // first and leaves no partial block behind.
    Bytes b(31, 0xEE);
    EXPECT_EQ(s.writeBlock(b.data(), 31, 0), 0);
    EXPECT_EQ(b, Bytes(31, 0xEE));
    EXPECT_EQ(s.writeBlock(nullptr, 100, 0), 0);
}

TEST(ParaBlock, EveryKindRoundTripsBetweenInstances)
{
    ParaSet_c a(kCode, 3, kAllParams), b(kCode, 3, kAllParams);
    defineAllKinds(a);
    defineAllKinds(b);
    a.setVersion(7);
    a.setValue(2, kAN, 4321);
    a.setText(2, kAText, "a text of some length");
    a.setString(2, kAString, "std string");
    a.getParameter(2, kAArray)->setArrayEntry(0, 1.25f);
    a.getParameter(2, kAArray)->setArrayEntry(2, -3.5f);
    a.setValue(2, kALevel, -121);
    a.setValue(2, kAPan, -37);
    a.setText(2, kAEnum, "THRE");
    a.setValue(2, kANote, 72);

    // Row 2 of one set is read into row 1 of another, since a block does not carry its row number.
    const Bytes block = write(a, 2);
    EXPECT_EQ(readLE32(block.data() + 8), 7);
    // The arguments are the size claimed by the header, the bytes really present and the target
    // row. The result is the number of bytes consumed.
    ASSERT_EQ(b.readBlock(block.data(), readLE32(block.data() + 4), static_cast<int32_t>(block.size()), 1),
              static_cast<int32_t>(block.size()));
    for (int p = 0; p < kAllParams; ++p)
        EXPECT_EQ(b.getDisplayText(1, p), a.getDisplayText(2, p)) << p;
    EXPECT_EQ(b.getText(1, kAText), "a text of some length");
    EXPECT_EQ(b.getText(1, kAEmpty), "");
    EXPECT_EQ(b.getParameter(1, kAString)->getString(), "std string");
    EXPECT_EQ(b.getParameter(1, kAArray)->getArrayEntry(2), -3.5f);
    EXPECT_EQ(b.getValue(1, kAEnum), 2);
    EXPECT_EQ(b.getGain(1, kALevel), 0.0f);
    EXPECT_EQ(write(b, 1).size(), block.size());
}

TEST(ParaBlock, EmptyTextAndStringForms)
{
    ParaSet_c s(kCode, 1, kAllParams);
    defineAllKinds(s);
    const Bytes b = write(s, 0);
    // Header, numeric, then the default text "default text" (12 characters: L = 16).
    EXPECT_EQ(readLE32(b.data() + 16), 16);
    // The empty text: L = 4 and four zero bytes.
    const size_t empty = 12 + 4 + 4 + 16;
    EXPECT_EQ(readLE32(b.data() + empty), 4);
    EXPECT_EQ(readLE32(b.data() + empty + 4), 0);
    // The empty string: its count word only.
    EXPECT_EQ(readLE32(b.data() + empty + 8), 1000000);
}

TEST(ParaBlock, StringAcceptsTextForm)
{
    ParaSet_c s(kCode, 1, kAllParams);
    defineAllKinds(s);
    Bytes b = write(s, 0);
    // Replace the string field (count word 1000000) by the text form "ab".
    const size_t at = 12 + 4 + 20 + 8;
    ASSERT_EQ(readLE32(b.data() + at), 1000000);
    Bytes text = words({4});
    text.insert(text.end(), {'a', 'b', 0, 0});
    // A four-byte count word gives way to an eight-byte text field, so the later fields move by
    // four bytes. The size in the header is left as it was; the read below passes the new size
    // itself.
    b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    b.insert(b.begin() + static_cast<long>(at), text.begin(), text.end());
    s.readBlock(b.data(), static_cast<int32_t>(b.size()), static_cast<int32_t>(b.size()), 0);
    EXPECT_EQ(s.getParameter(0, kAString)->getString(), "ab");
}

TEST(ParaBlock, ShortBlockLeavesLaterParametersAlone)
{
    ParaSet_c s(kCode, 1, kFixtureParams);
    defineFixture(s);
    s.setValue(0, kSwitch, 1);
    s.setValue(0, kWave, 2);
    // The size of 16 covers the header and one value, so the block ends before the switch and the
    // wave.
    const Bytes b = words({kCode, 16, 0, 300});
    s.readBlock(b.data(), 16, 16, 0);
    EXPECT_EQ(s.getValue(0, kNum), 300);
    EXPECT_EQ(s.getValue(0, kSwitch), 1);
    EXPECT_EQ(s.getValue(0, kWave), 2);
}

TEST(ParaBlock, UnknownItemTextGivesDefault)
{
    static const char* const alts[] = {"sine saw  pulse", nullptr};
    ParaSet_c s(kCode, 1, 1);
    s.getRow(0)[0].defineEnum("W", "", 0, 2, 5, 1, "Sine Saw  Pulse", alts);
    s.copyFirstSetToAll();
    s.setValue(0, 0, 2);
    // "Noise" is in neither the item list nor the alternatives. The read then gives the default
    // item 1, not the 2 set before, unlike selectItem, which leaves the value alone.
    Bytes b = words({kCode, 24, 0, 8});
    b.insert(b.end(), {'N', 'o', 'i', 's', 'e', 0, 0, 0});
    s.readBlock(b.data(), 24, 24, 0);
    EXPECT_EQ(s.getValue(0, 0), 1);
}

TEST(ParaBlock, ItemOutsideListWritesDefaultItem)
{
    ParaSet_c s(kCode, 1, 1);
    s.getRow(0)[0].defineEnum("W", "", 0, 3, 5, 1, "Sine Saw  "); // three values, two items
    s.copyFirstSetToAll();
    s.setValue(0, 0, 3);
    EXPECT_EQ(s.getDisplayText(0, 0), "Error!");
    EXPECT_EQ(s.getText(0, 0), "");
    const Bytes b = write(s, 0);
    // Item 3 has no text to write, so the text of default item 1 is written. It follows the
    // 12-byte header and the 4-byte length word.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 16)), "Saw  ");
}

// Blocks that lie about their sizes: nothing is read outside the bytes passed, and a field
// that does not fit leaves its parameter and the later ones as they were.
struct HostileCase {
    const char* what;
    Bytes block;
    // This may differ from the real length of the block; the reader has to respect the smaller of
    // the two.
    int32_t headerSize; // byteSize passed to readBlock
    int32_t num, sw, wave; // values after the read
};

std::vector<HostileCase> hostileCases()
{
    // The block is taken by value, so raw text bytes can be added behind the words without
    // changing the caller's copy.
    std::vector<HostileCase> v;
    auto withText = [](Bytes b, std::initializer_list<uint8_t> t) {
        b.insert(b.end(), t);
        return b;
    };
    // The starting values are 7, 1 and 2, so a field that was not read shows one of them. Here
    // number and switch are read, while 400 text bytes cannot fit in the 4 that are left, and the
    // wave stays 2.
    v.push_back({"enum length past the end", withText(words({kCode, 28, 0, 5, 1, 400}), {'S', 'a', 'w', ' '}),
                 28, 5, 1, 2});
    // A negative length counts as an empty field: the word is consumed and the wave falls back to
    // its default 0 instead of keeping 2.
    v.push_back({"negative enum length consumes its word", words({kCode, 24, 0, 5, 1, -8}), 24, 5, 1, 0});
    // The four bytes "Saw " have no NUL, so the text must be bounded by its length word. They
    // match at offset 5 of the item list, and 5 / 5 is item 1.
    v.push_back({"enum text without NUL stops at its field",
                 withText(words({kCode, 28, 0, 5, 1, 4}), {'S', 'a', 'w', ' '}), 28, 5, 1, 1});
    v.push_back({"header larger than the bytes there", words({kCode, 4000, 0, 5, 0}), 4000, 5, 0, 2});
    v.push_back({"header smaller than the bytes there", words({kCode, 16, 0, 5, 0, 8}), 16, 5, 1, 2});
    // A size of 8 is less than the 12-byte header, so even the number that is present is not read.
    v.push_back({"header below the header size", words({kCode, 8, 0, 5}), 8, 7, 1, 2});
    // 19 - 12 leaves 7 bytes: one whole word for the number and three bytes that are not enough
    // for the switch.
    v.push_back({"odd size reads whole words only", words({kCode, 19, 0, 5, 0}), 19, 5, 1, 2});
    v.push_back({"value out of range is clamped", words({kCode, 20, 0, -50, 7}), 20, 0, 1, 2});
    return v;
}

TEST(ParaBlock, HostileBlocksAreBounded)
{
    for (const HostileCase& c : hostileCases()) {
        ParaSet_c s(kCode, 1, kFixtureParams);
        defineFixture(s);
        s.setValue(0, kNum, 7);
        s.setValue(0, kSwitch, 1);
        s.setValue(0, kWave, 2);
        // The bytes live in a buffer of exactly their size, so the sanitizer sees overreads.
        std::vector<uint8_t> exact(c.block);
        s.readBlock(exact.data(), c.headerSize, static_cast<int32_t>(exact.size()), 0);
        EXPECT_EQ(s.getValue(0, kNum), c.num) << c.what;
        EXPECT_EQ(s.getValue(0, kSwitch), c.sw) << c.what;
        EXPECT_EQ(s.getValue(0, kWave), c.wave) << c.what;
    }
}

TEST(ParaBlock, HostileCountsOfStringsAndArrays)
{
    ParaSet_c s(kCode, 1, kAllParams);
    defineAllKinds(s);
    s.setString(0, kAString, "keep");
    s.getParameter(0, kAArray)->setArrayEntry(1, 9.0f);
    Bytes good = write(s, 0);
    const size_t strAt = 12 + 4 + 20 + 8;
    // "keep" takes one count word and 16 bytes, four per character, so the array's count word
    // comes 20 bytes after the string's.
    const size_t arrAt = strAt + 4 + 16;
    struct Patch {
        size_t at;
        int32_t word;
    };
    // The counts are too large, negative, or chosen to overflow: 1 << 30 entries of four bytes
    // make 2^32 bytes, which wraps to 0 in 32-bit arithmetic and would pass a simple size check.
    const Patch patches[] = {{strAt, 1000000 + 100000}, {strAt, -7}, {strAt, 2000000000},
                             {arrAt, -1}, {arrAt, 1 << 30}};
    for (const Patch& p : patches) {
        Bytes b = good;
        writeLE32(b.data() + p.at, p.word);
        // A new target for each patch, so that values from an earlier read cannot hide a failure.
        ParaSet_c t(kCode, 1, kAllParams);
        defineAllKinds(t);
        t.setString(0, kAString, "before");
        t.getParameter(0, kAArray)->setArrayEntry(1, 5.0f);
        t.setValue(0, kANote, 10);
        t.readBlock(b.data(), static_cast<int32_t>(b.size()), static_cast<int32_t>(b.size()), 0);
        // Reading stops at the first bad field. A bad string count leaves string and array alone;
        // with a bad array count the string before it has already been read as "keep". The note
        // after both keeps 10 in either case.
        if (p.at == strAt) {
            EXPECT_EQ(t.getParameter(0, kAString)->getString(), "before") << p.word;
            EXPECT_EQ(t.getParameter(0, kAArray)->getArrayEntry(1), 5.0f) << p.word;
        } else {
            EXPECT_EQ(t.getParameter(0, kAString)->getString(), "keep") << p.word;
            EXPECT_EQ(t.getParameter(0, kAArray)->getArrayEntry(1), 5.0f) << p.word;
        }
        EXPECT_EQ(t.getValue(0, kANote), 10) << p.word;
    }
}

TEST(ParaBlock, NegativeSizesReadNothing)
{
    ParaSet_c s(kCode, 1, kFixtureParams);
    defineFixture(s);
    const Bytes b = words({kCode, 16, 0, 300});
    EXPECT_EQ(s.readBlock(b.data(), -16, 16, 0), 0);
    EXPECT_EQ(s.readBlock(b.data(), 16, -1, 0), 0);
    EXPECT_EQ(s.readBlock(nullptr, 16, 16, 0), 0);
    EXPECT_EQ(s.getValue(0, kNum), 10);
}

TEST(ParaBlock, LockedSetIsNotRead)
{
    ParaSet_c s(kCode, 1, kFixtureParams);
    defineFixture(s);
    s.setLocked(true);
    const Bytes b = words({kCode, 16, 0, 300});
    // The size is still returned for a locked set, so a caller can step over the block although
    // nothing was taken from it.
    EXPECT_EQ(s.readBlock(b.data(), 16, 16, 0), 16);
    EXPECT_EQ(s.getValue(0, kNum), 10);
    // The lock holds back block reads and resets, but not direct value changes.
    s.setValue(0, kNum, 20);
    s.resetAll();
    EXPECT_EQ(s.getValue(0, kNum), 20);
}

TEST(ParaBlock, SecondHeaderForm)
{
    ParaSetMCFACT_c s(kCode, 2, kFixtureParams);
    defineFixture(s);
    s.setVersion(3);
    s.setValue(1, kNum, 321);
    Bytes b(static_cast<size_t>(s.getBlockSize(1)));
    ASSERT_EQ(s.writeBlock(b.data(), static_cast<int32_t>(b.size()), 1), 32);
    // A negative version word marks this form, and the size word is scrambled. Code that looks for
    // the size must go through readParaBlockHeader instead of reading the word directly.
    EXPECT_LT(readLE32(b.data() + 8), 0);
    EXPECT_NE(readLE32(b.data() + 4), 32);
    ParaBlockHeader_c h;
    ASSERT_TRUE(readParaBlockHeader(b.data(), static_cast<int32_t>(b.size()), h));
    EXPECT_TRUE(h.secondForm);
    EXPECT_EQ(h.size, 32);
    EXPECT_EQ(h.version, 3);
    EXPECT_EQ(h.typeCode, kCode);
    ParaSet_c t(kCode, 1, kFixtureParams);
    defineFixture(t);
    // A plain ParaSet_c reads this form too; the size passed is the decoded one from the header,
    // not the raw word.
    t.readBlock(b.data(), h.size, static_cast<int32_t>(b.size()), 0);
    EXPECT_EQ(t.getValue(0, kNum), 321);
    EXPECT_FALSE(readParaBlockHeader(b.data(), 31, h)); // size beyond the bytes there
    // Decoding must undo encoding over the full 32 bits, including 0 and values with the top bit
    // set.
    for (uint32_t x : {0u, 12u, 32u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(unscrambleBlockSize(scrambleBlockSize(x)), x);
}

TEST(ParaSet, ResetSetsRange)
{
    ParaSet_c s(kCode, 4, kFixtureParams);
    defineFixture(s);
    for (int set = 0; set < 4; ++set)
        s.setValue(set, kNum, 500);
    // The second argument is an end that is not itself reset. A start beyond it is moved back to
    // the set just before it, so (5, 3) resets set 2 alone.
    s.resetSets(5, 3);
    EXPECT_EQ(s.getValue(2, kNum), 10);
    EXPECT_EQ(s.getValue(1, kNum), 500);
    EXPECT_EQ(s.getValue(3, kNum), 500);
    // An end of 0 leaves no set before it, so nothing is reset.
    s.resetSets(0, 0);
    EXPECT_EQ(s.getValue(0, kNum), 500);
    s.resetSet(3);
    EXPECT_EQ(s.getValue(3, kNum), 10);
    // Both limits are clamped to the sets that exist.
    s.resetSets(-5, 100);
    EXPECT_EQ(s.getValue(0, kNum), 10);
}

TEST(ParaSet, CopyFirstSetToAllDuplicatesData)
{
    ParaSet_c s(kCode, 3, kAllParams);
    Parameter_c* r = s.getRow(0);
    r[kAText].defineText("T", false, false, "row zero");
    r[kAArray].defineArray("A", 3);
    r[kAArray].setArrayEntry(1, 4.0f);
    r[kAN].defineNumeric("N", "", 0, 0, 100, 0, 0);
    r[kAN].setMax(50); // a private descriptor on row 0 before the copy
    s.copyFirstSetToAll();
    EXPECT_TRUE(s.isDefined());
    s.setText(1, kAText, "row one");
    EXPECT_EQ(s.getText(0, kAText), "row zero");
    EXPECT_EQ(s.getText(2, kAText), "row zero");
    s.getParameter(2, kAArray)->setArrayEntry(1, 8.0f);
    EXPECT_EQ(s.getParameter(0, kAArray)->getArrayEntry(1), 4.0f);
    EXPECT_EQ(s.getParameter(1, kAN)->getMax(), 50);
    // Each row gets a private descriptor of its own. Sharing one would let setMax on row 1 change
    // row 2 as well.
    EXPECT_NE(s.getParameter(1, kAN)->getDef(), s.getParameter(0, kAN)->getDef());
    EXPECT_NE(s.getParameter(1, kAN)->getDef(), s.getParameter(2, kAN)->getDef());
    s.setMax(1, kAN, 40);
    EXPECT_EQ(s.getParameter(2, kAN)->getMax(), 50);
    // Destruction frees each private copy once (the sanitizer build checks).
}

TEST(ParaSet, OutOfRangeIndexesAreIgnored)
{
    ParaSet_c s(kCode, 2, kFixtureParams);
    defineFixture(s);
    s.setValue(0, kFixtureParams, 99);
    s.setValue(0, -1, 99);
    s.setValue(2, kNum, 99);
    EXPECT_EQ(s.getValue(0, kNum), 10);
    EXPECT_EQ(s.getValue(1, kWave), 0);
    EXPECT_EQ(s.getValue(0, kFixtureParams), 0);
    EXPECT_EQ(s.getValue(0, -1), 0);
    EXPECT_EQ(s.getFloat(0, 1000), 0.0f);
    EXPECT_EQ(s.getDisplayText(0, 1000), "");
    EXPECT_EQ(s.getName(0, kNum), "Num");
    EXPECT_EQ(s.getName(0, 3), "");
    EXPECT_TRUE(s.isSetValid(1));
    EXPECT_FALSE(s.isSetValid(2));
    EXPECT_FALSE(s.isSetValid(-1));
    // Cut to 16 bits, 65536 would become 0 and pass for the first set.
    EXPECT_FALSE(s.isSetValid(65536)); // not taken as 16 bits
    EXPECT_EQ(s.getRow(65536), nullptr);
}

TEST(ParaSet, TextAndPathAccess)
{
    ParaSet_c s(kCode, 1, 2);
    s.getRow(0)[0].defineText("File", true, true, nullptr);
    s.getRow(0)[1].defineText("Name", false, false, "x");
    s.copyFirstSetToAll();
    // The path is given with forward slashes and comes back with backslashes, the separator used
    // in the program's paths.
    s.setPath(0, 0, PathName_c("C:/Tunings/just.tun"));
    PathName_c p;
    s.getPath(0, 0, p);
    EXPECT_EQ(p.text(), "C:\\Tunings\\just.tun");
    EXPECT_TRUE(p.isAbsolute());
    EXPECT_EQ(s.getDisplayText(0, 0), "just");
    char buf[3];
    s.getText(0, 1, buf, sizeof buf);
    EXPECT_STREQ(buf, "x");
    EXPECT_EQ(s.getLabel(0, 1), "");
}

TEST(ParaSet, ZeroSizedSetIsInvalid)
{
    // Rows without parameters make the whole set invalid: no row pointer, a block size of 0, and
    // not even a header is written although there is room for one.
    ParaSet_c s(kCode, 4, 0);
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.getRow(0), nullptr);
    EXPECT_EQ(s.getBlockSize(0), 0);
    uint8_t b[64];
    EXPECT_EQ(s.writeBlock(b, 64, 0), 0);
}

} // namespace

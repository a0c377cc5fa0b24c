/*
 * Checks the conversions between UTF-8 and UTF-16, with well-formed and malformed input. Two
 * tables drive the parameterised tests: one is converted in both directions, the other shows how
 * many replacement characters a broken sequence yields. The remaining tests cover unpaired
 * surrogates, counted input with embedded zeros, null and empty strings, and output into a fixed
 * buffer. Functions returning a char16_t pointer allocate the text, and the caller releases it
 * with std::free.
 */
#include "foundation/text/Utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct UtfCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const UtfCase& c, std::ostream* os) { *os << c.name; }

class UtfRoundTrip : public ::testing::TestWithParam<UtfCase> {};

TEST_P(UtfRoundTrip, BothDirections) {
    const UtfCase& c = GetParam();
    EXPECT_EQ(utf8ToU16(c.utf8), c.utf16);
    EXPECT_EQ(u16ToUtf8(c.utf16), c.utf8);
    char16_t* w = utf8ToWide(c.utf8);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w), c.utf16);
    EXPECT_EQ(wideToUtf8(w), c.utf8);
    std::free(w);
    // The size is in bytes and includes the terminator: a single surrogate pair gives 2 * (2 + 1)
    // = 6.
    EXPECT_EQ(utf8ToWideSize(c.utf8), static_cast<int32_t>(2 * (c.utf16.size() + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UtfRoundTrip,
    ::testing::Values(UtfCase{"Empty", "", u""}, UtfCase{"Ascii", "Tarvo 3.2", u"Tarvo 3.2"},
                      UtfCase{"TwoByte", "\xC3\xA4\xC3\xB6", u"\u00E4\u00F6"},
                      UtfCase{"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
                      UtfCase{"LastBmp", "\xEF\xBF\xBF", u"\uFFFF"},
                      UtfCase{"SurrogatePair", "\xF0\x9F\x8E\xB9", u"\U0001F3B9"},
                      UtfCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                      UtfCase{"Mixed", "a\xF0\x90\x80\x80z", u"a\U00010000z"}),
    [](const ::testing::TestParamInfo<UtfCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string utf8;
    // Decoding resumes at the first byte that cannot continue the sequence. E2 82 is a valid start
    // cut short and gives one replacement, and the z after it survives. In ED A0 80 the A0 may not
    // follow ED, so all three bytes are replaced one by one.
    std::u16string utf16; // each malformed sequence becomes one U+FFFD
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class Utf8Malformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(Utf8Malformed, BecomesReplacementCharacters) {
    EXPECT_EQ(utf8ToU16(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Malformed,
    ::testing::Values(BadCase{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
                      BadCase{"BadLeadByte", "\xFF", u"\uFFFD"},
                      BadCase{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      BadCase{"OverlongThree", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                      BadCase{"TruncatedAtEnd", "ab\xE2\x82", u"ab\uFFFD"},
                      BadCase{"TruncatedBeforeAscii", "\xE2\x82z", u"\uFFFDz"},
                      BadCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      BadCase{"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(Utf16Malformed, UnpairedSurrogatesBecomeReplacementCharacters) {
    // D800 is followed by a letter, DC00 has no high half before it, and D83C stands before the
    // terminator. DC00 and D83C are in the wrong order to form a pair, so each gives its own
    // replacement.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xD83C, 0};
    // The literal is split because the b would otherwise be read as another digit of the hex
    // escape.
    EXPECT_EQ(wideToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf, CountedConversionKeepsEmbeddedZeros) {
    const char bytes[5] = {'a', 'b', 'c', 0, 0};
    char16_t* w = utf8ToWideN(bytes, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w[0], u'a');
    EXPECT_EQ(w[2], u'c');
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[4], 0);
    std::free(w);
    // A filter text: description, 0, pattern, 0, 0.
    const char filter[] = "Mods\0*.MOD\0";
    // sizeof counts the terminator the compiler adds: 4 + 1 + 5 + 1 + 1 = 12 characters. The
    // pattern thus starts at index 5, and the closing zeros are at 10 and 11.
    w = utf8ToWideN(filter, sizeof filter);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w + 5), u"*.MOD");
    EXPECT_EQ(w[10], 0);
    EXPECT_EQ(w[11], 0);
    std::free(w);
    // Null input gives null even with a count above zero, so there is nothing to free.
    EXPECT_EQ(utf8ToWideN(nullptr, 3), nullptr);
    w = utf8CStrToWide("x\xC3\xA4");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w), u"x\u00E4");
    std::free(w);
}

TEST(Utf, EmptyAndNullWideStrings) {
    const char16_t empty[] = {0};
    EXPECT_EQ(wideToUtf8(empty), "");
    EXPECT_EQ(wideToUtf8(nullptr), "");
}

TEST(Utf, FixedBufferConversionCutsAtWholeCodePoints) {
    char16_t out[4];
    // A length of -1 means up to the terminator. Of the 4 units one is kept for the closing zero,
    // leaving 3: "ab" plus a pair needs 4 and is cut before the pair, while "a" plus a pair fits
    // exactly.
    EXPECT_EQ(utf8ToUtf16Into("ab\xF0\x9F\x8E\xB9", -1, out, 4), 2u); // the pair does not fit
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_EQ(utf8ToUtf16Into("a\xF0\x9F\x8E\xB9", -1, out, 4), 3u);
    EXPECT_EQ(std::u16string(out), u"a\U0001F3B9");
    // Here the zero ends the text before the given length of 7, unlike in utf8ToWideN.
    EXPECT_EQ(utf8ToUtf16Into("abc\0def", 7, out, 4), 3u); // stops at the 0 byte
}

} // namespace

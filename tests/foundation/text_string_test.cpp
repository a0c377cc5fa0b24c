/*
 * Pins down the edge cases of the string helpers: start positions past the end, empty search
 * texts, bytes above 0x7F, embedded zeros and destination buffers that are too small. Most helpers
 * change a string in place, so the tests copy or reassign the text before a call and compare the
 * result afterwards. Case folding and ordering work on bytes and leave UTF-8 sequences alone.
 */
#include "foundation/text/StringUtil.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
    std::string text, search, replacement;
    size_t start;
    std::string expected;
};

// Starting at 2 spares the drive colon at index 1. Turning "a" into "aa" ends at six letters
// because inserted text is not searched again. In "xyxy" from 1 the first match lies at 2, so the
// leading "xy" stays. An empty search text or a start past the end changes nothing.
TEST(StringUtil, ReplaceAll) {
    const ReplaceCase cases[] = {
        {"C:\\a:b:c", ":", "", 2, "C:\\abc"},
        {"abc", "", "x", 0, "abc"},
        {"aaa", "a", "aa", 0, "aaaaaa"},
        {"a.b.c", ".", "::", 0, "a::b::c"},
        {"xyxy", "xy", "", 1, "xy"},
        {"abc", "c", "d", 9, "abc"},
    };
    for (const ReplaceCase& c : cases) {
        std::string t = c.text;
        strReplaceAll(t, c.search, c.replacement, c.start);
        EXPECT_EQ(t, c.expected) << c.text << " / " << c.search;
        // The C string overload has to give the same result as the std::string one.
        std::string u = c.text;
        strReplaceAll(u, c.search.c_str(), c.replacement.c_str(), c.start);
        EXPECT_EQ(u, c.expected);
    }
}

// A blank is the space character alone: tab and newline stay, so "x\n " loses just its last
// character.
TEST(StringUtil, TrimRemovesOnlyBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"}, {"   ", ""}, {"\tx", "\tx"}, {"", ""}, {"x\n ", "x\n"}};
    for (const auto& c : cases) {
        std::string t = c.first;
        strTrim(t);
        EXPECT_EQ(t, c.second) << '"' << c.first << '"';
    }
}

TEST(StringUtil, Split) {
    // The old entry proves that the output is cleared even when the input is empty. Runs of
    // separators yield no empty parts.
    std::vector<std::string> parts{"stale"};
    strSplit("", parts, ' ');
    EXPECT_TRUE(parts.empty());
    strSplit("a  b", parts, ' ');
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b"}));
    strSplit("  FXP  fxp ", parts, ' ');
    EXPECT_EQ(parts, (std::vector<std::string>{"FXP", "fxp"}));
    strSplit(";;;", parts, ';');
    EXPECT_TRUE(parts.empty());
}

TEST(StringUtil, CompareIsBytewiseThenByLength) {
    EXPECT_EQ(strCompare("abc", "ABC", false), 0);
    EXPECT_NE(strCompare("abc", "ABC", true), 0);
    EXPECT_LT(strCompare("ab", "abc", true), 0);
    EXPECT_LT(strCompare("ab", "abc", false), 0);
    EXPECT_GT(strCompare("b", "a", true), 0);
    EXPECT_GT(strCompare("\xC3\xA4", "z", true), 0); // unsigned bytes
    EXPECT_NE(strCompare("\xC3\x84", "\xC3\xA4", false), 0); // only ASCII folds
}

TEST(StringUtil, SmallOperations) {
    EXPECT_EQ(strLeft("abcdef", 3), "abc");
    EXPECT_EQ(strLeft("abc", 10), "abc");
    EXPECT_EQ(strCharAt("ab", 1), 'b');
    EXPECT_EQ(strCharAt("ab", 2), 0);
    EXPECT_EQ(strCharAt("\xC3", 0), static_cast<char>(0xC3));
    std::string t = "A-Z \xC3\x84q";
    strToLower(t);
    EXPECT_EQ(t, "a-z \xC3\x84q");
    t = "a/b/c";
    // The search starts at index 2, so the slash at 1 stays and the one at 3 is replaced.
    strReplaceChar(t, '/', '\\', 2);
    EXPECT_EQ(t, "a/b\\c");
    strReplaceChar(t, 'a', 'x', 99);
    EXPECT_EQ(t, "a/b\\c");
    // A zero counts as an ordinary character here: the length grows from 5 to 6.
    strAppendChar(t, 0);
    EXPECT_EQ(t.size(), 6u);
    EXPECT_EQ(t[5], 0);
}

TEST(StringUtil, CopyIntoCutsAndTerminates) {
    char out[4];
    std::memset(out, 'x', sizeof out);
    strCopyInto("abcdef", out, 4);
    EXPECT_STREQ(out, "abc");
    strCopyInto("a", out, 4);
    EXPECT_STREQ(out, "a");
    // With a size of 1 there is room for the terminator alone.
    strCopyInto("abc", out, 1);
    EXPECT_STREQ(out, "");
    out[0] = 'x';
    strCopyInto("abc", out, 0); // no room: untouched
    EXPECT_EQ(out[0], 'x');
    // A null destination has to be accepted; the test passes by returning.
    strCopyInto("abc", nullptr, 4);
}

} // namespace

// Item lists built from text rows, and enumerations that use them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/params/CodedEnuData.h"
#include "foundation/params/Parameter.h"

namespace {

// One row describes one item: its display text, then its variant texts, then a null. A null where
// the next row would start ends the table. The texts are padded to six characters, so item n
// starts at offset 6 * n in a joined list.
const char* const kRows[] = {
    "Sine  ", "SIN   ", "s1    ", nullptr,
    "Saw   ", "SAW   ", "s2    ", nullptr,
    "Pulse ", "PLS   ", "s3    ", nullptr,
    nullptr,
};

TEST(CodedEnuData, BuildsDisplayAndVariantLists)
{
    CodedEnuData_c d;
    d.build(kRows);
    EXPECT_EQ(d.getWidth(), 6);
    EXPECT_EQ(d.getRowCount(), 3);
    // Each row has three texts; the first is for display, which leaves two variant lists.
    EXPECT_EQ(d.getVariantCount(), 2);
    EXPECT_STREQ(d.getDisplayList(), "Sine  Saw   Pulse ");
    const char* const* v = d.getVariantLists();
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v[0], "SIN   SAW   PLS   ");
    EXPECT_STREQ(v[1], "s1    s2    s3    ");
    EXPECT_EQ(v[2], nullptr);
}

TEST(CodedEnuData, CodedNamesSelectItems)
{
    CodedEnuData_c d;
    d.build(kRows);
    ParaDef_c def;
    Parameter_c p;
    p.setDef(&def);
    p.defineEnum("Wave", "", 0, d.getRowCount() - 1, static_cast<int16_t>(d.getWidth()), 0,
                 d.getDisplayList(), d.getVariantLists());
    // This text is the third entry of the second variant list, so the value becomes 2, while the
    // display still comes from the display list.
    p.selectItem("s3    ");
    EXPECT_EQ(p.getValue(), 2);
    EXPECT_EQ(p.getDisplayText(), "Pulse ");
    p.selectItem("SAW   ");
    EXPECT_EQ(p.getValue(), 1);
}

TEST(CodedEnuData, RowLimitAndEmptyInput)
{
    std::vector<const char*> rows;
    // Of 300 rows 256 are kept, and 256 items of two characters give 512. Rows with a single text
    // produce no variant lists, hence the null.
    for (int i = 0; i < 300; ++i) {
        rows.push_back("ab");
        rows.push_back(nullptr);
    }
    rows.push_back(nullptr);
    CodedEnuData_c d;
    d.build(rows.data());
    EXPECT_EQ(d.getRowCount(), 256);
    EXPECT_EQ(std::string(d.getDisplayList()).size(), 512u);
    EXPECT_EQ(d.getVariantLists(), nullptr);

    CodedEnuData_c empty;
    empty.build(nullptr);
    const char* const none[] = {"", nullptr, nullptr};
    empty.build(none);
    EXPECT_EQ(empty.getDisplayList(), nullptr);
    EXPECT_EQ(empty.getRowCount(), 0);
}

TEST(CodedEnuData, ShortTextsArePaddedWithZeros)
{
    const char* const rows[] = {"abcd", nullptr, "x", nullptr, "long text", nullptr, nullptr};
    CodedEnuData_c d;
    d.build(rows);
    // The list has NUL bytes inside it, so the length must be given. At width 4, "x" is filled
    // with three zeros and "long text" is cut to "long".
    const std::string list(d.getDisplayList(), 12);
    EXPECT_EQ(list, std::string("abcdx\0\0\0long", 12));
}

} // namespace

// Arrangement of enumeration items into a menu with submenus.

#include <gtest/gtest.h>

#include "editor/menus/MenuLayout.h"

// The string holds four labels of three characters: "A$1", "A$2", "B  " and "C$1". The part before
// '$' names the group, '$' is shown as a space and trailing blanks are cut. With suffix set,
// submenu entries leave out the group name that their title already shows.
TEST(MenuLayout, GroupsSharedPrefixesIntoSubmenus) {
    const char labels[] = "A$1A$2B  C$1";
    for (bool suffix : {false, true}) {
        MenuLayout_c layout;
        layout.build(labels, 3, 4, suffix);
        ASSERT_EQ(layout.mainTexts.size(), 2u);
        EXPECT_EQ(layout.mainTexts[0], "B");
        EXPECT_EQ(layout.mainTexts[1], "C 1");  // no label follows it: stays single
        ASSERT_EQ(layout.subMenus.size(), 1u);
        EXPECT_EQ(layout.subMenus[0].title, "A");
        EXPECT_EQ(layout.subMenus[0].firstItem, 0);
        ASSERT_EQ(layout.subMenus[0].texts.size(), 2u);
        EXPECT_EQ(layout.subMenus[0].texts[0], suffix ? "1" : "A 1");
        EXPECT_EQ(layout.subMenus[0].texts[1], suffix ? "2" : "A 2");
        // A holder of -1 means the main menu, otherwise it is the submenu's index; position counts
        // within that menu.
        EXPECT_EQ(layout.items[2].holder, -1);
        EXPECT_EQ(layout.items[2].position, 0);
        EXPECT_EQ(layout.items[3].position, 1);
        EXPECT_EQ(layout.items[1].holder, 0);
        EXPECT_EQ(layout.items[1].position, 1);
    }
}

TEST(MenuLayout, PlainListsAndBadInput) {
    MenuLayout_c layout;
    layout.build("Off  Learn", 5, 2, false);
    ASSERT_EQ(layout.mainTexts.size(), 2u);
    EXPECT_EQ(layout.mainTexts[1], "Learn");
    EXPECT_TRUE(layout.subMenus.empty());

    // Different groups that start alike are not merged.
    layout.build("A$1AB$2", 4, 2, false);
    EXPECT_TRUE(layout.subMenus.empty());

    // The same layout object is reused, so the empty item list also shows that a rejected build
    // keeps nothing of the one before.
    for (int32_t width : {0, 320}) {
        layout.build("abc", width, 1, false);
        EXPECT_TRUE(layout.items.empty());
    }
    layout.build(nullptr, 3, 1, false);
    EXPECT_TRUE(layout.items.empty());
    EXPECT_EQ(MenuLayout_c::labelText("ab$cd ", 6, 1, 0, 0), "ab cd");
    // Item 1 does not exist when the count is 1, and the result is an empty text.
    EXPECT_EQ(MenuLayout_c::labelText("ab$cd ", 6, 1, 1, 0), "");
}

TEST(MenuLayout, GroupsBeyondTheLastSubmenuStaySingle) {
    // 33 groups of two items each: the last group's items become single entries.
    std::string labels;
    // The second letter keeps the names distinct after the alphabet runs out: group 0 is "Aa",
    // group 26 is "Ab" and group 32 is "Gb".
    for (int32_t g = 0; g < 33; ++g) {
        const char name = static_cast<char>('A' + (g % 26));
        const char second = static_cast<char>('a' + g / 26);
        for (int32_t k = 0; k < 2; ++k) {
            labels += name;
            labels += second;
            labels += '$';
            labels += static_cast<char>('0' + k);
        }
    }
    MenuLayout_c layout;
    layout.build(labels.c_str(), 4, 66, true);
    // 32 submenus take 64 of the 66 items, which leaves two for the main menu.
    EXPECT_EQ(layout.subMenus.size(), 32u);
    EXPECT_EQ(layout.mainTexts.size(), 2u);
    for (const auto& placement : layout.items) {
        EXPECT_NE(placement.holder, -2);
    }
}

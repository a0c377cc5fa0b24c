#pragma once
// The arrangement of an enumeration's items in a menu with submenus. Labels of the form
// "group$item" whose group is shared with the following label are gathered into one
// submenu per group; every other item is a single entry of the main menu. Single entries
// come first (in item order), then the submenus in group order, which is how the popup
// lists them.
//
// The item list is the descriptor's fixed-width text: item i is `width` characters from
// i x width on, padded with blanks. Any thread (pure).

#include <cstdint>
#include <string>
#include <vector>

struct MenuLayout_c {
    static constexpr int32_t kMaxSubMenus = 32;
    static constexpr int32_t kMaxItems = 256;

    struct SubMenu {
        std::string title;              // the group's name
        int32_t firstItem = 0;          // item index of its first entry
        std::vector<std::string> texts;  // entry texts, one per item from firstItem on
    };
    struct Placement {
        int32_t holder = -2;    // -1 the main menu, k >= 0 submenu k, -2 not placed
        int32_t position = -1;  // position inside the holder
    };

    std::vector<std::string> mainTexts;  // the single entries in order
    std::vector<int32_t> mainItems;      // item index of each single entry
    std::vector<SubMenu> subMenus;
    std::vector<Placement> items;        // one per item

    // Builds the arrangement of items 0..count-1. suffixOnly: submenu entries show only
    // the text after the group's '$'. Nothing for a missing list or a width outside 1..319.
    void build(const char* labels, int32_t width, int32_t count, bool suffixOnly);

    // Text of item i from `offset` characters in: trailing blanks cut, the first '$'
    // turned into a blank. Empty outside the list.
    static std::string labelText(const char* labels, int32_t width, int32_t count, int32_t item,
                                 int32_t offset);
    // Length of the group prefix of item i (position of its first '$'), 0 without one.
    static int32_t groupPrefixLength(const char* labels, int32_t width, int32_t count,
                                     int32_t item);
    // Item i + 1 exists and carries the same group prefix as item i (which has one).
    static bool isSameGroupAsNext(const char* labels, int32_t width, int32_t count, int32_t item);
};

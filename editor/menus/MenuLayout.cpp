/*
 * Turns a flat list of fixed-width labels into a two-level menu plan made of strings and indices,
 * with no widgets involved. The build step walks the list once, asks whether neighbouring labels
 * share a prefix, and fetches the text each entry shows. The helpers are static and keep no state;
 * bad arguments give them an empty text, 0 or false.
 */
#include "editor/menus/MenuLayout.h"

#include <cstring>

namespace {
bool validList(const char* labels, int32_t width, int32_t count) {
    return labels != nullptr && width > 0 && width < 320 && count > 0;
}
}  // namespace

std::string MenuLayout_c::labelText(const char* labels, int32_t width, int32_t count,
                                    int32_t item, int32_t offset) {
    if (!validList(labels, width, count) || item < 0 || item >= count || offset < 0 ||
        offset >= width) {
        return std::string();
    }
    const char* start = labels + static_cast<size_t>(item) * static_cast<size_t>(width) + offset;
    size_t n = 0;
    // A label that fills its whole width has no terminator, so the scan must stop at the item's
    // end as well as at a null.
    const size_t room = static_cast<size_t>(width - offset);
    while (n < room && start[n] != '\0') {
        ++n;
    }
    std::string text(start, n);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    // With width 10, "Osc$Saw   " gives "Osc Saw" from offset 0 and "Saw" from offset 4.
    const size_t dollar = text.find('$');
    if (dollar != std::string::npos) {
        text[dollar] = ' ';
    }
    return text;
}

// A '$' in the first column also gives 0, so such a label counts as ungrouped.
int32_t MenuLayout_c::groupPrefixLength(const char* labels, int32_t width, int32_t count,
                                        int32_t item) {
    if (!validList(labels, width, count) || item < 0 || item >= count) {
        return 0;
    }
    const char* start = labels + static_cast<size_t>(item) * static_cast<size_t>(width);
    for (int32_t i = 0; i < width && start[i] != '\0'; ++i) {
        if (start[i] == '$') {
            return i;
        }
    }
    return 0;
}

bool MenuLayout_c::isSameGroupAsNext(const char* labels, int32_t width, int32_t count,
                                     int32_t item) {
    // Tested first because the comparison below reads the following item, and there is none after
    // the last.
    if (item + 1 >= count) {
        return false;
    }
    const int32_t n = groupPrefixLength(labels, width, count, item);
    if (n <= 0) {
        return false;
    }
    const char* a = labels + static_cast<size_t>(item) * static_cast<size_t>(width);
    const char* b = a + width;
    // The prefix and its '$' must match (n < width because the '$' lies inside the item).
    return std::memcmp(a, b, static_cast<size_t>(n) + 1) == 0;
}

void MenuLayout_c::build(const char* labels, int32_t width, int32_t count, bool suffixOnly) {
    mainTexts.clear();
    mainItems.clear();
    subMenus.clear();
    items.clear();
    if (!validList(labels, width, count)) {
        return;
    }
    // The group tests below get the reduced count too, so a group that runs past item 255 ends
    // there.
    if (count > kMaxItems) {
        count = kMaxItems;
    }
    items.assign(static_cast<size_t>(count), Placement());
    int32_t i = 0;
    // For "Off", "Osc$Sin", "Osc$Saw", "Noise" the placements become {-1,0}, {0,0}, {0,1}, {-1,1}
    // and mainItems holds 0 and 3. A '$' label whose neighbours have other prefixes stays a single
    // entry.
    while (i < count) {
        const bool grouped = isSameGroupAsNext(labels, width, count, i) &&
                             static_cast<int32_t>(subMenus.size()) < kMaxSubMenus;
        if (!grouped) {
            // A group beyond the last submenu slot keeps its items as single entries.
            items[static_cast<size_t>(i)] = {-1, static_cast<int32_t>(mainTexts.size())};
            mainTexts.push_back(labelText(labels, width, count, i, 0));
            mainItems.push_back(i);
            ++i;
            continue;
        }
        const int32_t n = groupPrefixLength(labels, width, count, i);
        SubMenu sub;
        sub.title = std::string(labels + static_cast<size_t>(i) * static_cast<size_t>(width),
                                static_cast<size_t>(n));
        sub.firstItem = i;
        const int32_t holder = static_cast<int32_t>(subMenus.size());
        int32_t j = i;
        // Item j is placed before the test, so the last member, which no longer matches its
        // successor, still lands in the submenu.
        for (;;) {
            items[static_cast<size_t>(j)] = {holder, j - i};
            sub.texts.push_back(labelText(labels, width, count, j, suffixOnly ? n + 1 : 0));
            if (!isSameGroupAsNext(labels, width, count, j)) {
                break;
            }
            ++j;
        }
        subMenus.push_back(std::move(sub));
        i = j + 1;
    }
}

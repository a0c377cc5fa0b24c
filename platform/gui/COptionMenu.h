#pragma once
// A popup menu control: a list of entries (texts, separators "-", or submenus) of which
// one is the current one; the control shows the current entry's text. A press opens the
// popup (modal); when the user chooses, the menu that holds the entry (this one or a
// submenu) gets the entry's position as its value and current entry, and the listener of
// this menu hears valueChanged with the holding menu. GUI thread.

#include <string>
#include <vector>

#include "platform/gui/CParamDisplay.h"

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    // Inserts a text entry at index (beyond the end or -1: appended). Texts beginning with
    // "-" are separators.
    bool addEntry(const char* text, int32_t index = -1);
    // Appends a submenu entry; the menu takes over the caller's reference.
    bool addEntry(COptionMenu* subMenu, const char* title);
    bool removeEntry(int32_t index);
    bool removeAllEntry();
    int32_t getNbEntries() const { return int32_t(entries.size()); }
    // The entry's text, or null.
    const char* getEntry(int32_t index) const;
    bool setEntry(int32_t index, const char* text);
    COptionMenu* getSubMenu(int32_t index) const;
    bool isSeparator(int32_t index) const;

    // Current entry (-1 none); setting it sets the value to the position.
    int32_t getCurrent() const { return current; }
    bool setCurrent(int32_t index);
    bool checkEntry(int32_t index, bool checked);
    bool checkEntryAlone(int32_t index);
    bool isCheckEntry(int32_t index) const;

    // The value is the current position: setValue(x) selects position int(x).
    void setValue(float v) override;

    // The menu that held the last chosen entry and its position there.
    COptionMenu* getLastItemMenu(int32_t& index) const {
        index = lastResult;
        return lastMenu;
    }
    int32_t getLastResult() const { return lastResult; }

    CBitmap* getBackgroundWhenClick() const { return bgWhenClick; }

    // The popup lays the entries out in columns of n (0: one column). A new column starts
    // before every entry for which startsColumn answers true.
    void setNbItemsPerColumn(int32_t n) { itemsPerColumn = n > 0 ? n : 0; }
    int32_t getNbItemsPerColumn() const { return itemsPerColumn; }
    bool startsColumn(int32_t index) const {
        return itemsPerColumn > 0 && index > 0 && index % itemsPerColumn == 0;
    }

    // Opens the popup at the control (modal) and reports a choice; answers 3.
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    // Called by the popup when an entry of this menu (or a submenu) was chosen.
    void reportChoice(COptionMenu* holder, int32_t index);
    std::string getDisplayText() const override;
    void draw(CDrawContext* context) override;

    bool isTypeOf(const char* name) const override;

private:
    struct Entry {
        std::string text;
        COptionMenu* subMenu = nullptr;
        bool checked = false;
    };
    std::vector<Entry> entries;
    int32_t current = -1;
    CBitmap* bgWhenClick;
    COptionMenu* lastMenu = nullptr;
    int32_t lastResult = -1;
    bool popupOpen = false;
    int32_t itemsPerColumn = 0;
};

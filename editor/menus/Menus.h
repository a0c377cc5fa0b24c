#pragma once
// The editor's popup menus, built on the kit's COptionMenu:
//   CMenuBase      tells the listener controlTouched after a press (controller learning);
//   CSubMenuVs     a submenu of a CMenuWithSub; its value is the item's index over the
//                  whole list, so an item has one value wherever it is chosen;
//   CMenuSimple    the items of an enumeration parameter, one entry each;
//   CMenuWithSub   the same with labels "group$item" gathered into submenus (MenuLayout_c);
//   CMenuECS       the controller-assignment menu, drawn as a two-state button;
//   CMenuFileList  the programs or banks of a preset folder (26 entries per column).
// Values are normalised: an item's value is its index / (max - min). GUI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/framework/ControlListenerVs.h"
#include "editor/menus/MenuLayout.h"
#include "platform/gui/COptionMenu.h"

class FolderList_c;
class Synth;

class CMenuBase : public COptionMenu {
public:
    CMenuBase(const CRect& size, CControlListenerVs* listener, int32_t tag, CBitmap* bitmap,
              CBitmap* bgWhenClick, int32_t style);
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool wasRightButton() const { return rightButton; }

protected:
    int32_t firstIndex = 0;
    bool rightButton = false;
    CControlListenerVs* listenerVs;
};

class CSubMenuVs : public CMenuBase {
public:
    CSubMenuVs(const CRect& size, CControlListenerVs* owner, int32_t tag, CBitmap* bitmap,
               CBitmap* bgWhenClick, const CColor& colour, int32_t style, int32_t first,
               int32_t count);
    float getValue() const override;
    int32_t getFirstIndex() const { return firstIndex; }

private:
    int32_t itemCount;
};

class CMenuSimple : public CMenuBase {
public:
    CMenuSimple(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                const CColor& colour, bool textFlag, CBitmap* bitmap, CBitmap* bgWhenClick,
                int32_t style, bool rebuildNow, int32_t alignment);
    void draw(CDrawContext* context) override;
    float getValue() const override;
    virtual void setNormalisedValue(float x);
    virtual void addLabelEntry(COptionMenu* menu, int32_t item, int32_t position, int32_t offset);
    virtual void addLabel(COptionMenu* menu, int32_t item, int32_t position) {
        addLabelEntry(menu, item, position, 0);
    }
    virtual void rebuild();

    int32_t getMinimum() const { return minimum; }
    int32_t getMaximum() const { return maximum; }

protected:
    bool listUsable() const;
    int32_t itemCountOfList() const { return maximum - minimum + 1; }

    Synth* plugin;
    bool textFlag;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t itemWidth = 0;  // characters per item
    const char* items = nullptr;
};

class CMenuWithSub : public CMenuSimple, public CControlListenerVs {
public:
    CMenuWithSub(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                 const CColor& colour, bool textFlag, CBitmap* bitmap, CBitmap* bgWhenClick,
                 int32_t style, bool suffixOnly, int32_t alignment);
    void draw(CDrawContext* context) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    float getValue() const override;
    void setFontColor(const CColor& c) override;
    void setHoriAlign(CHoriTxtAlign a) override;
    void setNormalisedValue(float x) override;
    void rebuild() override;

    int32_t getCurrentItem() const { return currentItem; }
    // The text of the current item as the menu shows it.
    std::string getCurrentText() const;
    const MenuLayout_c& getLayout() const { return layout; }
    CSubMenuVs* getSubMenu(int32_t k) const;
    // The menu that holds an item (this one or a submenu) and its position there.
    COptionMenu* holderOf(int32_t item, int32_t* position);

private:
    void selectItem(int32_t item);

    CColor colour;
    bool suffixOnly;
    MenuLayout_c layout;
    std::vector<CSubMenuVs*> subMenus;  // owned by this menu's entries
    std::vector<float> positionValues;  // main-menu position -> item value
    int32_t currentItem = 0;            // relative to the minimum
};

class CMenuECS : public CMenuWithSub {
public:
    CMenuECS(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
             const CColor& colour);
    void draw(CDrawContext* context) override;
    void setButtonBitmap(CBitmap* b) { buttonBitmap = b; }
    bool showsActiveFrame() const { return getCurrent() > 0; }

private:
    CBitmap* buttonBitmap = nullptr;
};

class CMenuFileList : public COptionMenu {
public:
    static constexpr int32_t kItemsPerColumn = 26;

    // bankList: the instrument's bank list, else its program list (looked up at each
    // refill, so a re-made list is never read through a stale pointer).
    CMenuFileList(const CRect& size, CControlListenerVs* listener, int32_t tag, CBitmap* bitmap,
                  bool bankList, int32_t instrument, Synth* plugin, const char* placeholder);
    // The list anew with the entry at index selected.
    void refill(int32_t index);
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;

private:
    const FolderList_c* currentList() const;

    bool bankList;
    int32_t instrument;
    Synth* plugin;
    CControlListenerVs* listenerVs;
    std::string placeholder;
};

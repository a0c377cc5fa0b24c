/*
 * Builds the popup entries from a parameter's label text or a folder's list and keeps selection,
 * value and drawing in step. A press goes to COptionMenu first and is then reported to the
 * listener with the button used. Parameter menus read range and labels from the Synth at
 * construction; rebuild() makes the entries and selects the host's present value. With submenus,
 * the placements from MenuLayout_c turn an item index into a holder menu and a position for
 * selection, wheel steps and text. Program and bank menus read the preset folders afresh at each
 * refill.
 */
#include "editor/menus/Menus.h"

#include <new>

#include "editor/framework/EditorFonts.h"
#include "foundation/files/FolderList.h"
#include "host/programs/PresetFolders.h"
#include "host/synth/Synth.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CParamDisplay.h"

// --- CMenuBase ----------------------------------------------------------------------------

CMenuBase::CMenuBase(const CRect& size, CControlListenerVs* listener, int32_t tag,
                     CBitmap* bitmap, CBitmap* bgWhenClick, int32_t style)
    : COptionMenu(size, listener, tag, bitmap, bgWhenClick, style), listenerVs(listener) {
    if (!bitmap) {
        setTransparency(true);
    }
}

CMouseEventResult CMenuBase::onMouseDown(CPoint& where, const int32_t& buttons) {
    // Stored before the base call, so wasRightButton() already answers for this press while
    // COptionMenu::onMouseDown runs.
    rightButton = (buttons & kRButton) != 0;
    const CMouseEventResult result = COptionMenu::onMouseDown(where, buttons);
    if (listenerVs) {
        listenerVs->controlTouched(this, rightButton);
    }
    if (isDirty()) {
        invalid();
    }
    return result;
}

// --- CSubMenuVs ---------------------------------------------------------------------------

CSubMenuVs::CSubMenuVs(const CRect& size, CControlListenerVs* owner, int32_t tag,
                       CBitmap* bitmap, CBitmap* bgWhenClick, const CColor& colour,
                       int32_t style, int32_t first, int32_t count)
    : CMenuBase(size, owner, tag, bitmap, bgWhenClick, style), itemCount(count) {
    firstIndex = first;
    setFont(editorFont(11));
    setFontColor(colour);
}

// The submenu's offset makes the value refer to the whole list. rebuild() passes maximum - minimum
// as count, so first item 4, entry 2 and span 12 give 6 / 12 = 0.5.
float CSubMenuVs::getValue() const {
    if (itemCount <= 0) {
        return 0.0f;
    }
    return static_cast<float>(getCurrent() + firstIndex) / static_cast<float>(itemCount);
}

// --- CMenuSimple --------------------------------------------------------------------------

CMenuSimple::CMenuSimple(const CRect& size, CControlListenerVs* listener, int32_t tag,
                         Synth* plugin, const CColor& colour, bool textFlag, CBitmap* bitmap,
                         CBitmap* bgWhenClick, int32_t style, bool rebuildNow, int32_t alignment)
    : CMenuBase(size, listener, tag, bitmap, bgWhenClick, style), plugin(plugin),
      textFlag(textFlag) {
    // Without a plugin items stays null, listUsable() is false and rebuild() does nothing.
    if (plugin) {
        minimum = plugin->getHostParamMin(tag);
        maximum = plugin->getHostParamMax(tag);
        itemWidth = plugin->getHostParamDecimals(tag);
        items = plugin->getHostParamLabels(tag);
    }
    setFont(editorFont(11));
    setFontColor(colour);
    setHoriAlign(alignment == 0 ? kLeftText : (alignment == 2 ? kRightText : kCenterText));
    // A virtual call in a constructor reaches this class's rebuild(), not an override, so a
    // derived class with its own version passes false and calls it itself.
    if (rebuildNow) {
        rebuild();
    }
}

// The width limits match those of MenuLayout_c::build. maximum == minimum passes as a list of one
// item.
bool CMenuSimple::listUsable() const {
    return plugin && items && itemWidth > 0 && itemWidth < 320 && maximum >= minimum;
}

// item counts from 0 at the minimum, position is the place in the target menu, and offset skips
// leading characters of the label.
void CMenuSimple::addLabelEntry(COptionMenu* menu, int32_t item, int32_t position,
                                int32_t offset) {
    if (!menu || item < 0 || position < 0 || item > maximum - minimum) {
        return;
    }
    const std::string text =
        MenuLayout_c::labelText(items, itemWidth, itemCountOfList(), item, offset);
    menu->addEntry(text.c_str(), position);
}

// Entry i stands for the value minimum + i: with a minimum of 3 and a host value of 5, entry 2 is
// selected. Selecting comes last, when the entry exists.
void CMenuSimple::rebuild() {
    if (!listUsable()) {
        return;
    }
    removeAllEntry();
    const int32_t v = plugin->getHostParamValue(getTag());
    for (int32_t i = 0; i <= maximum - minimum; ++i) {
        addLabel(this, i, i);
    }
    setCurrent(v - minimum);
    checkEntryAlone(v - minimum);
}

float CMenuSimple::getValue() const {
    if (maximum <= minimum) {
        return 0.0f;
    }
    return static_cast<float>(getCurrent()) / static_cast<float>(maximum - minimum);
}

// The 0.1 keeps rounding error from landing just below a whole index: 0.3 over a span of 10
// becomes about 3.1, not 2.9999.
void CMenuSimple::setNormalisedValue(float x) {
    COptionMenu::setValue(static_cast<float>(maximum - minimum) * x + 0.1f);
}

// The dirty mark is cleared even when no text is drawn, or the view would go on counting as
// changed.
void CMenuSimple::draw(CDrawContext* context) {
    if (textFlag) {
        COptionMenu::draw(context);
    }
    setDirty(false);
}

// --- CMenuWithSub -------------------------------------------------------------------------

CMenuWithSub::CMenuWithSub(const CRect& size, CControlListenerVs* listener, int32_t tag,
                           Synth* plugin, const CColor& colour, bool textFlag, CBitmap* bitmap,
                           CBitmap* bgWhenClick, int32_t style, bool suffixOnly,
                           int32_t alignment)
    : CMenuSimple(size, listener, tag, plugin, colour, textFlag, bitmap, bgWhenClick,
                  style & ~kCheckStyle, false, alignment),
      colour(colour), suffixOnly(suffixOnly) {
    // Has to wait for this body: colour, suffixOnly, layout and the vectors do not exist yet while
    // the CMenuSimple part is constructed.
    rebuild();
}

// Null means either that k is outside the list or that rebuild() could not allocate that submenu.
CSubMenuVs* CMenuWithSub::getSubMenu(int32_t k) const {
    return k >= 0 && k < static_cast<int32_t>(subMenus.size()) ? subMenus[static_cast<size_t>(k)]
                                                               : nullptr;
}

void CMenuWithSub::rebuild() {
    if (!listUsable()) {
        return;
    }
    // The entries own the submenus, so the pointers in subMenus must not be used after this call
    // and are dropped at once.
    removeAllEntry();
    subMenus.clear();
    positionValues.clear();
    const int32_t count = itemCountOfList();
    layout.build(items, itemWidth, count, suffixOnly);
    const float span = static_cast<float>(maximum - minimum);
    for (size_t p = 0; p < layout.mainTexts.size(); ++p) {
        addEntry(layout.mainTexts[p].c_str(), static_cast<int32_t>(p));
        const int32_t item = layout.mainItems[p];
        // The value follows the item, not the position: item 6 of a span of 12 stores 0.5 wherever
        // it stands in the main menu.
        positionValues.push_back(span > 0.0f ? static_cast<float>(item) / span : 0.0f);
    }
    for (const MenuLayout_c::SubMenu& group : layout.subMenus) {
        CSubMenuVs* sub = new (std::nothrow)
            CSubMenuVs(size, this, getTag(), getBackground(), getBackgroundWhenClick(), colour,
                       getStyle(), group.firstItem, maximum - minimum);
        if (!sub) {
            // The null keeps index k equal to the group number in Placement::holder; skipping it
            // would shift the later submenus.
            subMenus.push_back(nullptr);
            continue;
        }
        sub->setHoriAlign(getHoriAlign());
        for (size_t k = 0; k < group.texts.size(); ++k) {
            sub->addEntry(group.texts[k].c_str(), static_cast<int32_t>(k));
        }
        subMenus.push_back(sub);
        // Titles follow the single entries, so a main position at or past positionValues.size() is
        // a submenu title, for which getValue() returns 0.
        addEntry(sub, group.title.c_str());
    }
    selectItem(plugin->getHostParamValue(getTag()) - minimum);
}

// position can be written even though the result is null (a submenu that was not allocated), so
// callers test the returned pointer.
COptionMenu* CMenuWithSub::holderOf(int32_t item, int32_t* position) {
    if (item < 0 || item >= static_cast<int32_t>(layout.items.size())) {
        return nullptr;
    }
    const MenuLayout_c::Placement& p = layout.items[static_cast<size_t>(item)];
    *position = p.position;
    if (p.holder == -1) {
        return this;
    }
    return getSubMenu(p.holder);
}

// currentItem is set before the lookup, so text and wheel steps go on from the requested item even
// when it has no holder.
void CMenuWithSub::selectItem(int32_t item) {
    currentItem = item;
    int32_t position = -1;
    COptionMenu* holder = holderOf(item, &position);
    if (!holder) {
        return;
    }
    holder->setCurrent(position);
    holder->checkEntryAlone(position);
    setDirty(true);
}

void CMenuWithSub::setNormalisedValue(float x) {
    setDirty(true);
    if (maximum > minimum) {
        // The cast cuts off the fraction: with a span of 10, 0.7 gives about 7.1 and so item 7.
        selectItem(static_cast<int32_t>(static_cast<float>(maximum - minimum) * x + 0.1f));
    }
}

float CMenuWithSub::getValue() const {
    const int32_t p = getCurrent();
    if (p < 0 || p >= static_cast<int32_t>(positionValues.size())) {
        return 0.0f;
    }
    return positionValues[static_cast<size_t>(p)];
}

// Only the sign of distance counts, one item per call. At either end of the list the same item is
// selected again and the listener is still told.
bool CMenuWithSub::onWheel(const CPoint& /*where*/, const float& distance,
                           const int32_t& /*buttons*/) {
    int32_t item = currentItem + (distance > 0.0f ? 1 : (distance < 0.0f ? -1 : 0));
    if (item < 0) item = 0;
    if (item > maximum - minimum) item = maximum - minimum;
    beginEdit();
    selectItem(item);
    int32_t position = -1;
    COptionMenu* holder = holderOf(item, &position);
    if (listenerVs && holder) {
        // The listener gets the holder because its getValue() yields the item's value: a submenu
        // adds its first index, the main menu looks in positionValues.
        listenerVs->valueChanged(holder);
    }
    if (isDirty()) {
        invalid();
    }
    endEdit();
    return true;
}

// The colour is also kept for the submenus a later rebuild() creates.
void CMenuWithSub::setFontColor(const CColor& c) {
    CMenuSimple::setFontColor(c);
    colour = c;
    for (CSubMenuVs* sub : subMenus) {
        if (sub) sub->setFontColor(c);
    }
}

void CMenuWithSub::setHoriAlign(CHoriTxtAlign a) {
    CMenuSimple::setHoriAlign(a);
    for (CSubMenuVs* sub : subMenus) {
        if (sub) sub->setHoriAlign(a);
    }
}

// Reads from layout and not from the menu entries, so it also works for an item whose submenu
// object is null.
std::string CMenuWithSub::getCurrentText() const {
    if (currentItem < 0 || currentItem >= static_cast<int32_t>(layout.items.size())) {
        return std::string();
    }
    const MenuLayout_c::Placement& p = layout.items[static_cast<size_t>(currentItem)];
    if (p.holder == -1) {
        return layout.mainTexts[static_cast<size_t>(p.position)];
    }
    if (p.holder >= 0 && p.holder < static_cast<int32_t>(layout.subMenus.size())) {
        return layout.subMenus[static_cast<size_t>(p.holder)].texts[static_cast<size_t>(p.position)];
    }
    return std::string();
}

void CMenuWithSub::draw(CDrawContext* context) {
    if (textFlag) {
        drawText(context, getCurrentText().c_str());
    }
    setDirty(false);
}

// --- CMenuECS -----------------------------------------------------------------------------

CMenuECS::CMenuECS(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                   const CColor& colour)
    : CMenuWithSub(size, listener, tag, plugin, colour, false, nullptr, nullptr, 0, false, 1) {}

// The bitmap holds two frames, one above the other: at a height of 20 the active frame starts at y
// = 20, the other at 0.
void CMenuECS::draw(CDrawContext* context) {
    if (buttonBitmap) {
        buttonBitmap->draw(context, size, CPoint(0, showsActiveFrame() ? size.height() : 0));
    }
    setDirty(false);
}

// --- CMenuFileList ------------------------------------------------------------------------

CMenuFileList::CMenuFileList(const CRect& size, CControlListenerVs* listener, int32_t tag,
                             CBitmap* bitmap, bool bankList, int32_t instrument, Synth* plugin,
                             const char* placeholderText)
    : COptionMenu(size, listener, tag, bitmap, nullptr, kCheckStyle), bankList(bankList),
      instrument(instrument), plugin(plugin), listenerVs(listener),
      placeholder(placeholderText ? placeholderText : "") {
    setNbItemsPerColumn(kItemsPerColumn);
    if (placeholder.size() > 79) {
        placeholder.resize(79);
    }
    if (!bitmap) {
        setTransparency(true);
    }
}

const FolderList_c* CMenuFileList::currentList() const {
    if (!plugin) {
        return nullptr;
    }
    PresetFolders_c& folders = plugin->getPresetFolders();
    return bankList ? folders.bankList(instrument) : folders.programList(instrument);
}

// Without a list the old entries stay. An empty list shows the placeholder, and an index at or
// past the count leaves the menu empty with nothing selected.
void CMenuFileList::refill(int32_t index) {
    const FolderList_c* list = currentList();
    if (!list || !plugin) {
        return;
    }
    removeAllEntry();
    const int32_t n = list->count();
    if (n == 0) {
        addEntry(placeholder.c_str());
        setCurrent(index);
        checkEntryAlone(index);
        return;
    }
    if (index >= n) {
        return;  // stays empty
    }
    for (int32_t i = 0; i < n; ++i) {
        std::string title = list->getEntryTitle(i);
        if (title.empty()) {
            title = "unknown";
        }
        if (title.size() > 319) {
            title.resize(319);
        }
        addEntry(title.c_str());
    }
    setCurrent(index);
    checkEntryAlone(index);
}

// CMenuBase is not a base of this class, so the press is reported here.
CMouseEventResult CMenuFileList::onMouseDown(CPoint& where, const int32_t& buttons) {
    const CMouseEventResult result = COptionMenu::onMouseDown(where, buttons);
    if (listenerVs) {
        listenerVs->controlTouched(this, (buttons & kRButton) != 0);
    }
    return result;
}

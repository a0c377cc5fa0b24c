/*
 * Keeps an ordered list of entries and a current position, which setCurrent() and setValue()
 * mirror in the control's value. A press runs the backend's modal popup, and the choice passes
 * through reportChoice() to the menu holding the entry and then to this menu's listener. Each
 * submenu entry owns one reference to its menu, given back when the entry goes.
 */
#include "platform/gui/COptionMenu.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"

COptionMenu::COptionMenu(const CRect& size, CControlListener* l, int32_t t, CBitmap* bg, CBitmap* bgClick,
                         int32_t style)
    : CParamDisplay(size, bg, style), bgWhenClick(bgClick) {
    // The base constructor passes a null listener and tag -1 on, so both are set here.
    listener = l;
    tag = t;
    // Without a bitmap the control is transparent, which makes drawText() skip the back colour and
    // the frame.
    if (!bg) transparent = true;
    if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
    removeAllEntry();
    if (bgWhenClick) bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* text, int32_t index) {
    Entry e;
    e.text = text ? text : "";
    // With 3 entries, index 3 or -1 appends, while index 1 goes in before the old entry 1.
    if (index < 0 || size_t(index) >= entries.size())
        entries.push_back(std::move(e));
    else
        entries.insert(entries.begin() + index, std::move(e));
    return true;
}

bool COptionMenu::addEntry(COptionMenu* subMenu, const char* title) {
    if (!subMenu) return false;
    Entry e;
    e.text = title ? title : "";
    // No remember() here: the caller's reference becomes the entry's. On a null submenu nothing is
    // taken.
    e.subMenu = subMenu;
    entries.push_back(std::move(e));
    return true;
}

bool COptionMenu::removeEntry(int32_t index) {
    if (index < 0 || size_t(index) >= entries.size()) return false;
    if (entries[size_t(index)].subMenu) entries[size_t(index)].subMenu->forget();
    entries.erase(entries.begin() + index);
    // Keeps current inside the shorter list: with 3 entries and current 2, removing one gives 1;
    // removing the only entry gives -1.
    if (current >= int32_t(entries.size())) current = int32_t(entries.size()) - 1;
    return true;
}

bool COptionMenu::removeAllEntry() {
    for (Entry& e : entries)
        if (e.subMenu) e.subMenu->forget();
    entries.clear();
    current = -1;
    // May point to a submenu just forgotten, so it must not outlive the entries.
    lastMenu = nullptr;
    lastResult = -1;
    return true;
}

const char* COptionMenu::getEntry(int32_t index) const {
    if (index < 0 || size_t(index) >= entries.size()) return nullptr;
    // Points into the entry's own string, so it holds only until that text or the list changes.
    return entries[size_t(index)].text.c_str();
}

bool COptionMenu::setEntry(int32_t index, const char* text) {
    if (index < 0 || size_t(index) >= entries.size()) return false;
    entries[size_t(index)].text = text ? text : "";
    setDirty(true);
    return true;
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const {
    if (index < 0 || size_t(index) >= entries.size()) return nullptr;
    return entries[size_t(index)].subMenu;
}

bool COptionMenu::isSeparator(int32_t index) const {
    const char* t = getEntry(index);
    // A submenu whose title begins with "-" still counts as a submenu.
    return t && t[0] == '-' && !getSubMenu(index);
}

bool COptionMenu::setCurrent(int32_t index) {
    if (index < 0 || size_t(index) >= entries.size()) return false;
    current = index;
    value = float(index);
    setDirty(true);
    return true;
}

bool COptionMenu::checkEntry(int32_t index, bool checked) {
    if (index < 0 || size_t(index) >= entries.size()) return false;
    entries[size_t(index)].checked = checked;
    return true;
}

bool COptionMenu::checkEntryAlone(int32_t index) {
    // An index out of range matches no entry, so it clears every check and answers false.
    for (size_t i = 0; i < entries.size(); ++i) entries[i].checked = int32_t(i) == index;
    return index >= 0 && size_t(index) < entries.size();
}

bool COptionMenu::isCheckEntry(int32_t index) const {
    return index >= 0 && size_t(index) < entries.size() && entries[size_t(index)].checked;
}

void COptionMenu::setValue(float v) {
    const int32_t index = int32_t(v);
    if (index >= 0 && size_t(index) < entries.size()) {
        if (index != current) setDirty(true);
        current = index;
    }
    // A position out of range leaves the current entry and snaps the value back to it: with 3
    // entries and current 1, setValue(7) stores 1. With no current entry the raw number is kept.
    value = current >= 0 ? float(current) : v;
}

std::string COptionMenu::getDisplayText() const {
    const char* t = getEntry(current);
    return t ? t : "";
}

void COptionMenu::draw(CDrawContext* context) {
    drawText(context, getDisplayText().c_str());
    setDirty(false);
}

void COptionMenu::reportChoice(COptionMenu* holder, int32_t index) {
    if (!holder) return;
    // The holder takes its new value before the listener is called, so the listener can read the
    // chosen position from it.
    holder->setCurrent(index);
    lastMenu = holder;
    lastResult = index;
    beginEdit();
    if (listener) listener->valueChanged(holder);
    endEdit();
    // The holder may be a submenu, whose setCurrent() marks only itself dirty.
    setDirty(true);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& where, const int32_t& buttons) {
    // The popup is modal, so another press can arrive while it is open; popupOpen turns that one
    // away.
    if (popupOpen || !(buttons & (kLButton | kRButton))) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    CFrame* frame = getFrame();
    FrameBackend* backend = frame ? frame->getBackend() : nullptr;
    if (!backend) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    CPoint at(size.left, size.bottom);
    localToFrame(at);
    (void)where;
    // Keeps the menu alive through the popup and the listener's call, either of which may drop
    // other references. The matching forget() comes after the last use of a member.
    remember();
    popupOpen = true;
    MenuChoice choice;
    const bool chosen = backend->popupMenu(this, at, choice);
    popupOpen = false;
    if (chosen) reportChoice(choice.menu, choice.index);
    forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::isTypeOf(const char* name) const {
    static const char* const names[] = {"COptionMenu", "CParamDisplay", "CControl", "CView"};
    return kitTypeIs(name, names, 4);
}

// Popup menus and text fields of the X11 backend, drawn with the kit itself. A menu is a
// row of override-redirect windows (the menu and its open submenus) that hold the pointer
// and keyboard grab while open; every pointer event is judged by its screen position, so
// a click anywhere outside the menus cancels. A text field is a child window over the
// frame's field with the keyboard grab. Both block the host's GUI thread until done, as
// the system menus of other platforms do.
#include "platform/gui/X11Popup_x11.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/COptionMenu.h"

namespace {

constexpr int32_t kRowHeight = 18;    // pixels
constexpr int32_t kTextInset = 16;    // room for the check mark
constexpr int32_t kArrowSpace = 18;   // room for the submenu arrow
// Text narrow enough to fall below this still gets the full width: 40 pixels of text need 16 + 40
// + 18 = 74, so the column becomes 80.
constexpr int32_t kMinColumnWidth = 80;
// Limits typing only; a longer text handed in is neither cut nor refused.
constexpr size_t kMaxFieldText = 255;  // bytes

const CColor kMenuBack = {236, 236, 236, 255};
const CColor kMenuLine = {96, 96, 96, 255};
const CColor kMenuText = {0, 0, 0, 255};
const CColor kHotBack = {48, 96, 192, 255};
const CColor kHotText = {255, 255, 255, 255};

// No key events here: the keyboard grab delivers those to the grabbing window whatever its mask
// says.
const long kMenuEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Override-redirect keeps the window manager from placing or decorating the window. Depth and
// visual come from the root window, which is why the session computes its pixel format from the
// screen's defaults and not from the frame. The window is returned unmapped.
Window makePopupWindow(Display* display, const CRect& screenRect, long events) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.save_under = True;
    a.event_mask = events;
    const int screen = DefaultScreen(display);
    a.background_pixel = WhitePixel(display, screen);
    return XCreateWindow(display, RootWindow(display, screen), screenRect.left, screenRect.top,
                         unsigned(screenRect.width()), unsigned(screenRect.height()), 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWEventMask | CWBackPixel, &a);
}

// One open menu. Its whole picture stays in pixels, so an exposure needs only a copy and no
// redraw. An index into cells is also the entry index in menu.
struct MenuLevel {
    COptionMenu* menu = nullptr;
    Window window = 0;
    CRect screenRect;            // root window pixels
    std::vector<CRect> cells;    // one per entry, window pixels
    PixelSurface pixels;
    int32_t hot = -1;            // entry under the pointer
};

// Keeps the open menus as a stack: levels[0] is the menu asked for, and each further level is the
// submenu of the highlighted entry in the level before it. Grabs, windows and GC last as long as
// the object, so every way out of run() ends in the same cleanup.
class PopupSession {
public:
    PopupSession(Display* display, Window frameWindow, const X11EventSink& onFrameEvent)
        : display(display), frameWindow(frameWindow), onFrameEvent(onFrameEvent) {
        const int screen = DefaultScreen(display);
        screenSize = CRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
        format = x11PixelFormat(display, DefaultVisual(display, screen), DefaultDepth(display, screen));
        gc = XCreateGC(display, RootWindow(display, screen), 0, nullptr);
    }
    // Also runs when run() gave up before or at the grab; ungrabbing without holding a grab does
    // nothing. The display belongs to the caller and stays open, so the flush is what sends these
    // requests out now.
    ~PopupSession() {
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        closeFrom(0);
        if (gc) XFreeGC(display, gc);
        XFlush(display);
    }

    // Answers true only when an entry was chosen; in every other case choice keeps its old value.
    bool run(COptionMenu* menu, int rootX, int rootY, MenuChoice& choice) {
        if (!gc || !open(menu, rootX, rootY)) return false;
        // This window outlives the loop, because track() closes only levels above the one under
        // the pointer and so never level 0.
        const Window grab = levels[0].window;
        if (XGrabPointer(display, grab, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
            return false;  // without the grab a click elsewhere would never end the menu
        // Its result is not checked, unlike the pointer grab's: the mouse alone can still choose
        // or cancel.
        XGrabKeyboard(display, grab, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        for (;;) {
            XEvent e;
            // The connection is shared with the frame window, so its events arrive here too. Its
            // exposures are passed on to keep the frame painted behind the menu; its other events
            // are not forwarded.
            XNextEvent(display, &e);
            switch (e.type) {
            case Expose:
                if (MenuLevel* level = levelOf(e.xexpose.window))
                    present(*level);
                else if (e.xexpose.window == frameWindow)
                    onFrameEvent(e);
                break;
            case MotionNotify:
                track(e.xmotion.x_root, e.xmotion.y_root);
                break;
            case ButtonPress: {
                // Tracking first makes the press count for the entry it hits even if no motion
                // came before. It may also open or close levels, so the reference below must be
                // taken after it.
                const size_t at = track(e.xbutton.x_root, e.xbutton.y_root);
                if (at == kNone) return false;  // a click outside every menu
                MenuLevel& level = levels[at];
                const int32_t i = level.hot;
                // A press on the border, a separator or an entry with a submenu leaves the menu
                // open.
                if (i < 0 || level.menu->getSubMenu(i) || level.menu->isSeparator(i)) break;
                // Names the menu the entry belongs to, which may be a submenu, with the index
                // inside that menu.
                choice = MenuChoice{level.menu, i};
                return true;
            }
            case KeyPress:
                if (XLookupKeysym(&e.xkey, 0) == XK_Escape) return false;
                break;
            // Button releases end here, so letting go of the click that opened the menu neither
            // chooses nor cancels.
            default:
                break;
            }
        }
    }

private:
    static constexpr size_t kNone = size_t(-1);

    // Adds one level on top of the stack, or answers false and leaves the stack as it was. The
    // depth limit also ends a chain of menus that contain each other. Pushing may move the levels
    // in memory, so pointers and references into them are invalid afterwards.
    bool open(COptionMenu* menu, int x, int y) {
        if (levels.size() >= 16) return false;
        MenuLevel level;
        level.menu = menu;
        layout(level);
        if (level.cells.empty()) return false;
        CRect r(CPoint(x, y), level.pixels.width(), level.pixels.height());
        // Shifts the menu back onto the screen, but never past its left edge. On a 1920 pixel wide
        // screen, a 200 wide menu at 1800 ends at 2000 and moves by max(-80, -1800) = -80 to 1720.
        // One wider than the screen starts at 0, losing its right end. The next line does the same
        // vertically.
        if (r.right > screenSize.right) r.offset(std::max(screenSize.right - r.right, -r.left), 0);
        if (r.bottom > screenSize.bottom) r.offset(0, std::max(screenSize.bottom - r.bottom, -r.top));
        level.screenRect = r;
        level.window = makePopupWindow(display, r, kMenuEvents);
        if (!level.window) return false;
        draw(level);
        XMapRaised(display, level.window);
        levels.push_back(std::move(level));
        present(levels.back());
        return true;
    }

    void closeFrom(size_t first) {
        while (levels.size() > first) {
            if (levels.back().window) XDestroyWindow(display, levels.back().window);
            levels.pop_back();
        }
    }

    // Columns where the menu asks for them, and never taller than the screen; each column
    // is as wide as its widest text.
    void layout(MenuLevel& level) {
        COptionMenu* menu = level.menu;
        const int32_t n = menu->getNbEntries();
        // Leaves cells empty, which open() takes as nothing to show.
        if (n <= 0) return;
        // Only there because measuring text needs a drawing context, and that needs a surface.
        PixelSurface scratch(1, 1);
        CDrawContext measure(scratch);
        // The 4 pixels leave room for the border: a 1080 pixel high screen gives 1076 / 18 = 59
        // rows, a menu 59 * 18 + 2 = 1064 high.
        const int32_t screenRows = std::max<int32_t>(1, (screenSize.height() - 4) / kRowHeight);
        int32_t x = 1, rows = 0;
        for (int32_t first = 0; first < n;) {
            // Each column takes its first entry without asking startsColumn(), so no column is
            // empty and the loop always advances.
            int32_t last = first + 1;
            while (last < n && last - first < screenRows && !menu->startsColumn(last)) ++last;
            int32_t width = kMinColumnWidth;
            for (int32_t i = first; i < last; ++i) {
                const char* text = menu->getEntry(i);
                width = std::max(width, kTextInset + measure.getStringWidth(text ? text : "") + kArrowSpace);
            }
            for (int32_t i = first; i < last; ++i)
                level.cells.push_back(CRect(x, 1 + (i - first) * kRowHeight, x + width, 1 + (i - first + 1) * kRowHeight));
            rows = std::max(rows, last - first);
            x += width;
            first = last;
        }
        // Cells start at 1, so the extra pixels hold the frame line around them. Three entries in
        // one 80 wide column give a surface of 82 by 56.
        level.pixels.resize(x + 1, rows * kRowHeight + 2);
    }

    // Paints the complete menu into the buffer only; present() must follow before anything changes
    // on the screen.
    void draw(MenuLevel& level) {
        CDrawContext c(level.pixels);
        c.setFillColor(kMenuBack);
        c.fillRect(CRect(0, 0, level.pixels.width(), level.pixels.height()));
        c.setFrameColor(kMenuLine);
        c.drawRect(CRect(0, 0, level.pixels.width(), level.pixels.height()));
        COptionMenu* menu = level.menu;
        for (int32_t i = 0; i < int32_t(level.cells.size()); ++i) {
            const CRect& cell = level.cells[size_t(i)];
            if (menu->isSeparator(i) && !menu->getSubMenu(i)) {
                const int32_t y = (cell.top + cell.bottom) / 2;
                c.drawLine(CPoint(cell.left + 4, y), CPoint(cell.right - 5, y));
                continue;
            }
            const bool hot = i == level.hot;
            if (hot) {
                c.setFillColor(kHotBack);
                c.fillRect(cell);
            }
            c.setFontColor(hot ? kHotText : kMenuText);
            if ((menu->getStyle() & kCheckStyle) && menu->isCheckEntry(i))
                c.drawString("x", CRect(cell.left, cell.top, cell.left + kTextInset, cell.bottom));
            const char* text = menu->getEntry(i);
            c.drawString(text ? text : "", CRect(cell.left + kTextInset, cell.top, cell.right - kArrowSpace, cell.bottom),
                         false, kLeftText);
            if (menu->getSubMenu(i))
                c.drawString(">", CRect(cell.right - kArrowSpace, cell.top, cell.right, cell.bottom));
        }
    }

    void present(MenuLevel& level) {
        x11PutPixels(display, level.window, gc, format, level.pixels,
                     CRect(0, 0, level.pixels.width(), level.pixels.height()));
        XFlush(display);
    }

    // The pointer holds only until a level is opened or closed.
    MenuLevel* levelOf(Window w) {
        for (MenuLevel& level : levels)
            if (level.window == w) return &level;
        return nullptr;
    }

    // Highlights the entry under the screen point and opens or closes submenus to match;
    // answers the level under the point (the topmost), or kNone.
    size_t track(int x, int y) {
        size_t at = kNone;
        // Searches from the newest level down, since a submenu may lie over its parent.
        for (size_t i = levels.size(); i-- > 0;) {
            if (levels[i].screenRect.pointInside(CPoint(x, y))) {
                at = i;
                break;
            }
        }
        // Outside all menus nothing changes: highlight and submenus stay, so the pointer may stray
        // and return.
        if (at == kNone) return kNone;
        MenuLevel* level = &levels[at];
        const CPoint local(x - level->screenRect.left, y - level->screenRect.top);
        int32_t hot = -1;
        for (int32_t i = 0; i < int32_t(level->cells.size()); ++i)
            if (level->cells[size_t(i)].pointInside(local) && !level->menu->isSeparator(i)) hot = i;
        // The same entry keeps its submenu open, so coming back from a submenu to its parent entry
        // does not close and reopen it.
        if (hot == level->hot) return at;
        level->hot = hot;
        draw(*level);
        present(*level);
        // The highlight changed, so submenus opened from the old entry go before a new one may
        // open.
        closeFrom(at + 1);
        level = &levels[at];
        if (hot >= 0) {
            if (COptionMenu* sub = level->menu->getSubMenu(hot)) {
                const CRect& cell = level->cells[size_t(hot)];
                // The submenu starts at the entry's right edge, level with its top: a menu at
                // (300, 200) with a cell ending at 81 and starting at 19 puts it at (381, 219).
                // After this call level and cell may dangle. If it does not open, the entry is
                // merely highlighted.
                open(sub, level->screenRect.left + cell.right, level->screenRect.top + cell.top);
            }
        }
        return at;
    }

    Display* display;
    Window frameWindow;
    // A reference, so the callback must outlive the session.
    const X11EventSink& onFrameEvent;
    CRect screenSize;
    X11PixelFormat format;
    GC gc = nullptr;
    std::vector<MenuLevel> levels;
};

// Two looks: selected shows the whole text highlighted, otherwise a caret stands behind the last
// character. There is no other caret position, as editing happens only at the end.
void drawField(PixelSurface& pixels, const std::string& text, bool selected) {
    CDrawContext c(pixels);
    const CRect all(0, 0, pixels.width(), pixels.height());
    c.setFillColor(kWhiteCColor);
    c.fillRect(all);
    c.setFrameColor(kBlackCColor);
    c.drawRect(all);
    const CRect inner(3, 1, pixels.width() - 3, pixels.height() - 1);
    const int32_t textWidth = c.getStringWidth(text.c_str());
    if (selected && !text.empty()) {
        c.setFillColor(kHotBack);
        c.fillRect(CRect(inner.left, inner.top + 1, std::min(inner.right, inner.left + textWidth), inner.bottom - 1));
    }
    c.setFontColor(selected ? kHotText : kBlackCColor);
    c.drawString(text.c_str(), inner, false, kLeftText);
    if (!selected) {
        // Keeps the caret visible when the text is too long: in a 100 wide field, 40 pixels of
        // text put it at 43, 120 pixels at 96.
        const int32_t x = std::min(inner.right - 1, inner.left + textWidth);
        c.drawLine(CPoint(x, inner.top + 1), CPoint(x, inner.bottom - 2));
    }
}

}  // namespace

bool x11PopupMenu(Display* display, Window frameWindow, COptionMenu* menu, int rootX, int rootY, MenuChoice& choice,
                  const X11EventSink& onFrameEvent) {
    PopupSession session(display, frameWindow, onFrameEvent);
    return session.run(menu, rootX, rootY, choice);
}

// Runs its own event loop until Return, Escape or a click outside the field. Only Return writes
// the edited copy back to text; otherwise text is untouched and the answer is false.
bool x11EditText(Display* display, Window frameWindow, const X11PixelFormat& format, const CRect& r, std::string& text,
                 const X11EventSink& onFrameEvent) {
    // X refuses windows of zero width or height.
    if (r.isEmpty()) return false;
    XSetWindowAttributes a{};
    a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask;
    // As a child with copied depth and visual, the field can use the frame's pixel format, and r
    // can stay in frame pixels.
    const Window field = XCreateWindow(display, frameWindow, r.left, r.top, unsigned(r.width()), unsigned(r.height()), 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &a);
    if (!field) return false;
    GC gc = XCreateGC(display, field, 0, nullptr);
    XMapRaised(display, field);
    PixelSurface pixels(r.width(), r.height());
    std::string edited = text;
    // At first the whole text counts as selected, so the first key replaces it: with "120", typing
    // 5 gives "5", and Backspace gives an empty field.
    bool selected = true;
    auto show = [&] {
        drawField(pixels, edited, selected);
        x11PutPixels(display, field, gc, format, pixels, CRect(0, 0, r.width(), r.height()));
        XFlush(display);
    };
    show();
    bool accepted = false;
    // Both grabs are needed. If either fails the loop is skipped, and the cleanup below still
    // runs.
    const bool grabbed =
        XGrabPointer(display, field, True, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
            GrabSuccess &&
        XGrabKeyboard(display, field, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    for (bool done = !grabbed; !done;) {
        XEvent e;
        XNextEvent(display, &e);
        switch (e.type) {
        case Expose:
            if (e.xexpose.window == field)
                show();
            else if (e.xexpose.window == frameWindow)
                onFrameEvent(e);
            break;
        case ButtonPress: {
            const XButtonEvent& b = e.xbutton;
            // The window alone does not decide: the grab also reports clicks outside our windows
            // to the field, with coordinates beyond its edges.
            if (b.window == field && b.x >= 0 && b.y >= 0 && b.x < r.width() && b.y < r.height()) break;
            // Put back at the head of the queue, the press is the next event the frame's own loop
            // reads, so one click both closes the field and reaches the control under it.
            if (b.window == frameWindow) XPutBackEvent(display, &e);  // the click goes on to where it was meant
            done = true;
            break;
        }
        case KeyPress: {
            char typed[8] = {};
            KeySym sym = NoSymbol;
            const int n = XLookupString(&e.xkey, typed, int(sizeof typed), &sym, nullptr);
            if (sym == XK_Return || sym == XK_KP_Enter) {
                accepted = true;
                done = true;
            } else if (sym == XK_Escape) {
                done = true;
            } else if (sym == XK_BackSpace || sym == XK_Delete) {
                // Delete acts like Backspace, since nothing can stand behind the caret.
                if (selected)
                    edited.clear();
                else if (!edited.empty())
                    edited.pop_back();
                selected = false;
                show();
            } else if (n == 1 && typed[0] >= 0x20 && typed[0] < 0x7f) {
                if (selected) edited.clear();
                selected = false;
                // At the limit further characters are dropped, while the field stays open.
                if (edited.size() < kMaxFieldText) edited.push_back(typed[0]);
                show();
            }
            break;
        }
        default:
            break;
        }
    }
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XFreeGC(display, gc);
    // Removing the child makes the server expose the frame area beneath it, which the frame then
    // repaints from its own pixels.
    XDestroyWindow(display, field);
    XFlush(display);
    if (accepted) text = edited;
    return accepted;
}

// The frame's window on Linux: a child window of the host's X11 window, on a display
// connection of our own. The kit draws into a plain pixel buffer; present() copies the
// drawn rectangle to the window with XPutImage. Nothing here runs on a thread of its own:
// the host calls effEditIdle on its GUI thread, the frame's idle then dispatches what the
// server queued for our window (exposures, mouse, wheel, keys), fires the kit's due timers
// and redraws what became dirty. A parent that is no window, or no display at all, makes
// the backend fail, so the editor does not open (the host then shows its own controls).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>

#include "platform/gui/CFrame.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/gui/FrameBackend.h"
#include "platform/gui/X11Popup_x11.h"
#include "platform/gui/X11Support_x11.h"
#include "platform/vst2/VstRecords.h"

namespace {

constexpr int32_t kDoubleClickDistance = 4;  // pixels

int32_t buttonsFromState(unsigned int state) {
    int32_t b = 0;
    if (state & Button1Mask) b |= kLButton;
    if (state & Button2Mask) b |= kMButton;
    if (state & Button3Mask) b |= kRButton;
    if (state & ShiftMask) b |= kShift;
    if (state & ControlMask) b |= kControl;
    if (state & Mod1Mask) b |= kAlt;
    return b;
}

int32_t buttonBit(unsigned int button) {
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
    }
}

struct KeyMapping {
    KeySym sym;
    unsigned char virt;
};

const KeyMapping kVirtualKeys[] = {
    {XK_BackSpace, VKEY_BACK},     {XK_Tab, VKEY_TAB},           {XK_Clear, VKEY_CLEAR},
    {XK_Return, VKEY_RETURN},      {XK_Pause, VKEY_PAUSE},       {XK_Escape, VKEY_ESCAPE},
    {XK_space, VKEY_SPACE},        {XK_End, VKEY_END},           {XK_Home, VKEY_HOME},
    {XK_Left, VKEY_LEFT},          {XK_Up, VKEY_UP},             {XK_Right, VKEY_RIGHT},
    {XK_Down, VKEY_DOWN},          {XK_Page_Up, VKEY_PAGEUP},    {XK_Page_Down, VKEY_PAGEDOWN},
    {XK_Select, VKEY_SELECT},      {XK_Print, VKEY_PRINT},       {XK_KP_Enter, VKEY_ENTER},
    {XK_Insert, VKEY_INSERT},      {XK_Delete, VKEY_DELETE},     {XK_Help, VKEY_HELP},
    {XK_KP_0, VKEY_NUMPAD0},       {XK_KP_1, VKEY_NUMPAD1},      {XK_KP_2, VKEY_NUMPAD2},
    {XK_KP_3, VKEY_NUMPAD3},       {XK_KP_4, VKEY_NUMPAD4},      {XK_KP_5, VKEY_NUMPAD5},
    {XK_KP_6, VKEY_NUMPAD6},       {XK_KP_7, VKEY_NUMPAD7},      {XK_KP_8, VKEY_NUMPAD8},
    {XK_KP_9, VKEY_NUMPAD9},       {XK_KP_Multiply, VKEY_MULTIPLY}, {XK_KP_Add, VKEY_ADD},
    {XK_KP_Separator, VKEY_SEPARATOR}, {XK_KP_Subtract, VKEY_SUBTRACT}, {XK_KP_Decimal, VKEY_DECIMAL},
    {XK_KP_Divide, VKEY_DIVIDE},   {XK_F1, VKEY_F1},             {XK_F2, VKEY_F2},
    {XK_F3, VKEY_F3},              {XK_F4, VKEY_F4},             {XK_F5, VKEY_F5},
    {XK_F6, VKEY_F6},              {XK_F7, VKEY_F7},             {XK_F8, VKEY_F8},
    {XK_F9, VKEY_F9},              {XK_F10, VKEY_F10},           {XK_F11, VKEY_F11},
    {XK_F12, VKEY_F12},            {XK_Num_Lock, VKEY_NUMLOCK},  {XK_Scroll_Lock, VKEY_SCROLL},
    {XK_Shift_L, VKEY_SHIFT},      {XK_Shift_R, VKEY_SHIFT},     {XK_Control_L, VKEY_CONTROL},
    {XK_Control_R, VKEY_CONTROL},  {XK_Alt_L, VKEY_ALT},         {XK_Alt_R, VKEY_ALT},
    {XK_KP_Equal, VKEY_EQUALS},
};

// The key as the VST layer passes keys: a virtual key, or else a printable ASCII character.
VstKeyCode keyCodeFrom(XKeyEvent& event) {
    char text[8] = {};
    KeySym sym = NoSymbol;
    const int n = XLookupString(&event, text, int(sizeof text), &sym, nullptr);
    VstKeyCode key{};
    for (const KeyMapping& m : kVirtualKeys)
        if (m.sym == sym) key.virt = m.virt;
    if (!key.virt && n == 1 && text[0] >= 0x20 && text[0] < 0x7f) key.character = text[0];
    if (event.state & ShiftMask) key.modifier |= MODIFIER_SHIFT;
    if (event.state & Mod1Mask) key.modifier |= MODIFIER_ALTERNATE;
    if (event.state & ControlMask) key.modifier |= MODIFIER_COMMAND;
    return key;
}

class X11Backend : public FrameBackend {
public:
    X11Backend(CFrame* frame, Window parent, int32_t width, int32_t height) : frame(frame), pixels(width, height) {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        X11ErrorTrap trap(display);
        XWindowAttributes parentAttributes{};
        if (!XGetWindowAttributes(display, parent, &parentAttributes) || trap.failed()) return;
        format = x11PixelFormat(display, parentAttributes.visual, parentAttributes.depth);
        XSetWindowAttributes attributes{};
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                                KeyReleaseMask | StructureNotifyMask;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        const Window made = XCreateWindow(display, parent, 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                                          InputOutput, CopyFromParent, CWEventMask | CWBackPixel | CWBorderPixel,
                                          &attributes);
        if (trap.failed() || !made) return;
        window = made;
        gc = XCreateGC(display, window, 0, nullptr);
        XMapWindow(display, window);
        if (trap.failed() || !gc) {
            destroyWindow();
            return;
        }
    }
    ~X11Backend() override {
        if (!display) return;
        destroyWindow();
        XCloseDisplay(display);
    }
    bool ok() const { return window != 0; }

    PixelSurface& surface() override { return pixels; }
    void present(const CRect& r) override {
        if (!window) return;
        X11ErrorTrap trap(display);
        x11PutPixels(display, window, gc, format, pixels, r);
        XFlush(display);
    }
    bool resize(int32_t width, int32_t height) override {
        pixels.resize(width, height);
        if (!window) return false;
        X11ErrorTrap trap(display);
        XResizeWindow(display, window, unsigned(width > 0 ? width : 1), unsigned(height > 0 ? height : 1));
        return !trap.failed();
    }
    bool popupMenu(COptionMenu* menu, const CPoint& where, MenuChoice& choice) override {
        if (!window || !menu) return false;
        X11ErrorTrap trap(display);
        int rootX = 0, rootY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), where.x, where.y, &rootX, &rootY,
                                   &child))
            return false;
        return x11PopupMenu(display, window, menu, rootX, rootY, choice, [this](XEvent& e) { handle(e); });
    }
    bool editText(CTextEdit*, const CRect& r, std::string& text) override {
        if (!window) return false;
        X11ErrorTrap trap(display);
        return x11EditText(display, window, format, r, text, [this](XEvent& e) { handle(e); });
    }
    void* systemWindow() const override { return reinterpret_cast<void*>(uintptr_t(window)); }

    // Effect's editor idle: everything the server queued for our window, then the due timers.
    // A handler's own idle call lands here again and leaves the queue to the outer loop.
    void dispatchEvents() override {
        if (!display || dispatching) return;
        dispatching = true;
        {
            X11ErrorTrap trap(display);
            while (window && XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                handle(e);
            }
        }
        CVSTGUITimer::fireSystemTimers();
        dispatching = false;
    }

private:
    void destroyWindow() {
        X11ErrorTrap trap(display);
        if (gc) XFreeGC(display, gc);
        gc = nullptr;
        if (window) XDestroyWindow(display, window);
        window = 0;
    }

    // Input goes to the frame in frame pixels; the frame redraws what became dirty at once.
    void handle(XEvent& e) {
        if (e.xany.window != window) return;
        switch (e.type) {
        case Expose: {
            CRect r(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height);
            present(r);
            break;
        }
        case ButtonPress: {
            const XButtonEvent& b = e.xbutton;
            if (b.button == Button4 || b.button == Button5) {
                frame->onWheel(CPoint(b.x, b.y), b.button == Button4 ? 1.f : -1.f, buttonsFromState(b.state));
                frame->idle();
                break;
            }
            const int32_t bit = buttonBit(b.button);
            if (!bit) break;
            int32_t buttons = buttonsFromState(b.state) | bit;
            if (isDoubleClick(b)) buttons |= kDoubleClick;
            XSetInputFocus(display, window, RevertToParent, b.time);
            CPoint where(b.x, b.y);
            frame->onMouseDown(where, buttons);
            frame->idle();
            break;
        }
        case ButtonRelease: {
            const XButtonEvent& b = e.xbutton;
            const int32_t bit = buttonBit(b.button);
            if (!bit) break;  // the wheel's releases
            CPoint where(b.x, b.y);
            frame->onMouseUp(where, buttonsFromState(b.state) & ~bit);
            frame->idle();
            break;
        }
        case MotionNotify: {
            // Only the latest position of a run of moves matters.
            while (XCheckTypedWindowEvent(display, window, MotionNotify, &e)) {
            }
            CPoint where(e.xmotion.x, e.xmotion.y);
            frame->onMouseMoved(where, buttonsFromState(e.xmotion.state));
            frame->idle();
            break;
        }
        case KeyPress:
        case KeyRelease: {
            VstKeyCode key = keyCodeFrom(e.xkey);
            if (!key.virt && !key.character) break;
            if (e.type == KeyPress)
                frame->onKeyDown(key);
            else
                frame->onKeyUp(key);
            frame->idle();
            break;
        }
        case DestroyNotify:
            // The host destroyed its window (and ours with it) before closing the editor.
            if (e.xdestroywindow.window == window) {
                window = 0;
                if (gc) XFreeGC(display, gc);
                gc = nullptr;
            }
            break;
        default:
            break;
        }
    }

    // X reports single presses: a second press of the same button, soon and close by,
    // is a double click (a third one starts over).
    bool isDoubleClick(const XButtonEvent& b) {
        const bool twice = b.button == lastButton && b.time - lastPressTime <= Time(getSystemDoubleClickTime()) &&
                           std::abs(b.x - lastPress.x) <= kDoubleClickDistance &&
                           std::abs(b.y - lastPress.y) <= kDoubleClickDistance;
        lastButton = twice ? 0 : b.button;
        lastPressTime = b.time;
        lastPress = CPoint(b.x, b.y);
        return twice;
    }

    CFrame* frame;
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    X11PixelFormat format;
    PixelSurface pixels;
    bool dispatching = false;
    unsigned int lastButton = 0;
    Time lastPressTime = 0;
    CPoint lastPress;
};

}  // namespace

// A null window gives an offscreen frame (tests); any other must be an X11 window.
std::unique_ptr<FrameBackend> createSystemBackend(CFrame* frame, void* parentWindow, int32_t width, int32_t height) {
    if (!parentWindow) return createOffscreenBackend(frame, width, height);
    auto backend = std::make_unique<X11Backend>(frame, Window(reinterpret_cast<uintptr_t>(parentWindow)), width, height);
    if (backend->ok()) return backend;
    return nullptr;
}

int32_t getSystemDoubleClickTime() { return 500; }

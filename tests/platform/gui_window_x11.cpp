// The X11 backend: a frame inside a host's X11 window gets a child window on a connection
// of its own, shows what it drew, takes mouse, wheel and key events during its idle,
// follows resizes, runs popup menus and text fields, and refuses what is not a window.
// The "host" is a second connection, as a real host's would be. Skipped without a display
// (the test script runs this suite under Xvfb).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/vst2/VstRecords.h"

namespace {

class Target : public CView {
public:
    explicit Target(const CRect& r) : CView(r) {}
    void draw(CDrawContext* ctx) override {
        ctx->setFillColor(colour);
        ctx->fillRect(size);
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& p, const int32_t& b) override {
        log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y) + " b" + std::to_string(b));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& p, const int32_t& b) override {
        log.push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y) + " b" + std::to_string(b));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& p, const int32_t& b) override {
        log.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y) + " b" + std::to_string(b));
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint& p, const float& d, const int32_t&) override {
        log.push_back("wheel " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(int(d)));
        return true;
    }
    int32_t onKeyDown(VstKeyCode& k) override {
        log.push_back("key " + std::to_string(k.character) + " v" + std::to_string(k.virt) + " m" +
                      std::to_string(k.modifier));
        return 1;
    }
    CColor colour = MakeCColor(9, 8, 7);
    std::vector<std::string> log;
};

class MenuListener : public CControlListener {
public:
    void valueChanged(CControl* c) override { chosen = int32_t(c->getValue()); }
    int32_t chosen = -1;
};

// The host's side: its own connection and a mapped top-level window. Tests of several
// processes (ctest -j) share one display, where their windows would cover each other and
// the "user" would find another test's popup: each test holds a lock of the display.
class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The "user" threads below have connections of their own, as a host's threads may:
        // Xlib then wants its locks (hosts do this before anything else, too).
        static const bool threads = XInitThreads() != 0;
        (void)threads;
        // A window that vanishes under the "user" (another test's) is no reason to stop.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const char* name = std::getenv("DISPLAY");
        if (!name) GTEST_SKIP() << "no X display here";
        std::string lockPath = "/tmp/tarvo-x11-test-";
        for (const char* c = name; *c; ++c) lockPath += (*c == '/' || *c == ':') ? '_' : *c;
        lockPath += ".lock";
        lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0666);
        ASSERT_GE(lock, 0) << "cannot open " << lockPath;
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        // Under Xvfb a connection right after others closed is now and then refused (seen
        // here): try again for up to a second.
        for (int i = 0; !display && i < 50; ++i) {
            if (i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            display = XOpenDisplay(nullptr);
        }
        ASSERT_NE(display, nullptr) << "cannot connect to the display " << std::getenv("DISPLAY");
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (lock >= 0) close(lock);  // and with it the lock
    }
    void* parentHandle() const { return reinterpret_cast<void*>(uintptr_t(parent)); }
    static Window childOf(CFrame* frame) { return Window(reinterpret_cast<uintptr_t>(frame->getBackend()->systemWindow())); }

    // Lets the frame's idle dispatch until pred holds (the server delivers asynchronously).
    template <class Pred>
    static bool idleUntil(CFrame* frame, Pred pred) {
        for (int i = 0; i < 200; ++i) {
            frame->idle();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void send(Window target, int type, unsigned int buttonOrKey, int x, int y, unsigned int state) {
        XEvent e{};
        long mask = 0;
        if (type == ButtonPress || type == ButtonRelease) {
            e.xbutton.type = type;
            e.xbutton.window = target;
            e.xbutton.root = DefaultRootWindow(display);
            e.xbutton.x = x;
            e.xbutton.y = y;
            int rx = 0, ry = 0;
            Window dummy = 0;
            XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rx, &ry, &dummy);
            e.xbutton.x_root = rx;
            e.xbutton.y_root = ry;
            e.xbutton.button = buttonOrKey;
            e.xbutton.state = state;
            e.xbutton.time = ++clock;
            e.xbutton.same_screen = True;
            mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
        } else if (type == MotionNotify) {
            e.xmotion.type = type;
            e.xmotion.window = target;
            e.xmotion.x = x;
            e.xmotion.y = y;
            e.xmotion.state = state;
            mask = PointerMotionMask;
        } else {
            e.xkey.type = type;
            e.xkey.window = target;
            e.xkey.display = display;
            e.xkey.keycode = buttonOrKey;
            e.xkey.state = state;
            e.xkey.same_screen = True;
            mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
        }
        XSendEvent(display, target, False, mask, &e);
        XSync(display, False);
    }
    unsigned int keycode(KeySym sym) { return XKeysymToKeycode(display, sym); }

    uint32_t readPixel(Window w, int x, int y) {
        XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xdeadbeef;
        const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xffffffu;
        XDestroyImage(image);
        return p;
    }

    Display* display = nullptr;
    Window parent = 0;
    Time clock = 1000;
    int lock = -1;
};

TEST_F(HostWindow, FrameLivesInAChildWindowAndShowsWhatItDrew) {
    auto* frame = new CFrame(CRect(0, 0, 120, 80), parentHandle(), nullptr);
    ASSERT_TRUE(frame->isOpen());
    const Window child = childOf(frame);
    ASSERT_NE(child, 0u);
    Window root = 0, up = 0, *kids = nullptr;
    unsigned int n = 0;
    ASSERT_TRUE(XQueryTree(display, child, &root, &up, &kids, &n));
    if (kids) XFree(kids);
    EXPECT_EQ(up, parent);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(display, child, &a));
    EXPECT_EQ(a.width, 120);
    EXPECT_EQ(a.height, 80);

    auto* target = new Target(CRect(10, 10, 30, 30));
    frame->addView(target);
    frame->idle();
    EXPECT_EQ(readPixel(child, 15, 15), 0x090807u);
    EXPECT_EQ(readPixel(child, 50, 50), 0x000000u);
    // A change is on the screen after the next idle.
    target->colour = MakeCColor(200, 100, 50);
    target->setDirty(true);
    frame->idle();
    EXPECT_EQ(readPixel(child, 15, 15), 0xc86432u);

    // A resize resizes the window and the surface.
    EXPECT_TRUE(frame->setSize(200, 90));
    ASSERT_TRUE(XGetWindowAttributes(display, child, &a));
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.height, 90);
    EXPECT_EQ(frame->getBackBuffer().width(), 200);
    frame->forget();
    XSync(display, False);
    ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &kids, &n));
    if (kids) XFree(kids);
    EXPECT_EQ(n, 0u);  // our window went with the frame
}

TEST_F(HostWindow, MouseWheelAndKeysReachTheViewsDuringIdle) {
    auto* frame = new CFrame(CRect(0, 0, 120, 80), parentHandle(), nullptr);
    ASSERT_TRUE(frame->isOpen());
    auto* target = new Target(CRect(10, 10, 60, 60));
    frame->addView(target);
    frame->setFocusView(target);
    frame->idle();
    const Window child = childOf(frame);
    send(child, ButtonPress, Button1, 12, 14, ShiftMask);
    send(child, MotionNotify, 0, 20, 21, Button1Mask);
    send(child, ButtonRelease, Button1, 22, 23, Button1Mask);
    send(child, ButtonPress, Button3, 30, 30, 0);    // another button than before: no double click
    send(child, ButtonRelease, Button3, 30, 30, Button3Mask);
    send(child, ButtonPress, Button3, 31, 30, 0);    // second right press, soon and close: double click
    send(child, ButtonRelease, Button3, 31, 30, Button3Mask);
    send(child, ButtonPress, Button4, 40, 41, 0);    // wheel up
    send(child, ButtonRelease, Button4, 40, 41, 0);  // (the wheel's release is no mouse-up)
    send(child, ButtonPress, Button5, 40, 41, 0);    // wheel down
    send(child, KeyPress, keycode(XK_a), 0, 0, 0);
    send(child, KeyPress, keycode(XK_Left), 0, 0, ControlMask);
    const std::vector<std::string> expected = {
        "down 12,14 b" + std::to_string(kLButton | kShift),
        "move 20,21 b" + std::to_string(kLButton),
        "up 22,23 b0",
        "down 30,30 b" + std::to_string(kRButton),
        "up 30,30 b0",
        "down 31,30 b" + std::to_string(kRButton | kDoubleClick),
        "up 31,30 b0",
        "wheel 40,41 1",
        "wheel 40,41 -1",
        "key 97 v0 m0",
        "key 0 v" + std::to_string(VKEY_LEFT) + " m" + std::to_string(MODIFIER_COMMAND),
    };
    EXPECT_TRUE(idleUntil(frame, [&] { return target->log.size() >= expected.size(); }));
    EXPECT_EQ(target->log, expected);
    frame->forget();
}

TEST_F(HostWindow, PopupMenuChoosesTheClickedEntryAndCancelsOutside) {
    auto* frame = new CFrame(CRect(0, 0, 200, 100), parentHandle(), nullptr);
    ASSERT_TRUE(frame->isOpen());
    MenuListener listener;
    auto* menu = new COptionMenu(CRect(10, 10, 90, 24), &listener, 3);
    for (const char* t : {"Zero", "One", "Two", "Three"}) menu->addEntry(t);
    menu->setNbItemsPerColumn(2);  // two columns of two rows
    menu->setCurrent(0);
    frame->addView(menu);
    frame->idle();
    // The "user": waits for the menu's window and clicks a row of its last column (or beside it).
    std::atomic<int> popupHeight{0};
    auto clickMenu = [&popupHeight](int row, bool outside) {
        Display* user = XOpenDisplay(nullptr);
        for (int i = 0; i < 400; ++i) {
            Window root = 0, up = 0, *kids = nullptr;
            unsigned int n = 0;
            XQueryTree(user, DefaultRootWindow(user), &root, &up, &kids, &n);
            Window popup = 0;
            XWindowAttributes a{};
            for (unsigned int k = 0; k < n; ++k)
                if (XGetWindowAttributes(user, kids[k], &a) && a.override_redirect && a.map_state == IsViewable)
                    popup = kids[k];
            if (kids) XFree(kids);
            if (popup) {
                XGetWindowAttributes(user, popup, &a);
                popupHeight = a.height;
                XEvent e{};
                e.xbutton.type = ButtonPress;
                e.xbutton.window = popup;
                e.xbutton.button = Button1;
                e.xbutton.x = a.width - 20;
                e.xbutton.y = 1 + 18 * row + 9;
                e.xbutton.x_root = outside ? a.x + a.width + 30 : a.x + e.xbutton.x;
                e.xbutton.y_root = a.y + e.xbutton.y;
                e.xbutton.same_screen = True;
                XSendEvent(user, popup, False, ButtonPressMask, &e);
                XSync(user, False);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        XCloseDisplay(user);
    };
    const Window child = childOf(frame);
    std::thread user(clickMenu, 1, false);
    send(child, ButtonPress, Button1, 20, 15, 0);
    EXPECT_TRUE(idleUntil(frame, [&] { return listener.chosen == 3; }));
    user.join();
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_EQ(popupHeight, 2 + 2 * 18);

    listener.chosen = -1;
    std::thread away(clickMenu, 1, true);
    send(child, ButtonPress, Button1, 20, 15, 0);
    for (int i = 0; i < 20; ++i) frame->idle();
    away.join();
    for (int i = 0; i < 20; ++i) frame->idle();
    EXPECT_EQ(listener.chosen, -1);
    EXPECT_EQ(menu->getCurrent(), 3);
    frame->forget();
}

TEST_F(HostWindow, TextFieldTakesTypedTextUntilReturn) {
    auto* frame = new CFrame(CRect(0, 0, 200, 100), parentHandle(), nullptr);
    ASSERT_TRUE(frame->isOpen());
    MenuListener listener;
    auto* field = new CTextEdit(CRect(10, 10, 110, 26), &listener, 4, "old");
    frame->addView(field);
    frame->idle();
    // The "user" types into the field's window once it appears over the frame.
    std::thread user([this] {
        Display* u = XOpenDisplay(nullptr);
        for (int i = 0; i < 400; ++i) {
            Window root = 0, up = 0, *kids = nullptr, *inner = nullptr;
            unsigned int n = 0, m = 0;
            XQueryTree(u, parent, &root, &up, &kids, &n);
            Window fieldWindow = 0;
            if (n == 1 && XQueryTree(u, kids[0], &root, &up, &inner, &m) && m == 1) fieldWindow = inner[0];
            if (inner) XFree(inner);
            if (kids) XFree(kids);
            if (fieldWindow) {
                for (KeySym s : {XK_n, XK_e, XK_w, XK_BackSpace, XK_w, XK_Return}) {
                    XEvent e{};
                    e.xkey.type = KeyPress;
                    e.xkey.window = fieldWindow;
                    e.xkey.display = u;
                    e.xkey.keycode = XKeysymToKeycode(u, s);
                    e.xkey.same_screen = True;
                    XSendEvent(u, fieldWindow, False, KeyPressMask, &e);
                }
                XSync(u, False);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        XCloseDisplay(u);
    });
    send(childOf(frame), ButtonPress, Button1, 20, 15, 0);
    EXPECT_TRUE(idleUntil(frame, [&] { return std::string(field->getText()) == "new"; }));
    user.join();
    frame->forget();
}

TEST_F(HostWindow, SystemTimersFireFromTheIdle) {
    auto* frame = new CFrame(CRect(0, 0, 50, 50), parentHandle(), nullptr);
    ASSERT_TRUE(frame->isOpen());
    struct Count : CBaseObject {
        CMessageResult notify(CBaseObject*, const char* m) override {
            if (m == CVSTGUITimer::kMsgTimer) ++fires;
            return kMessageNotified;
        }
        int fires = 0;
    } count;
    auto* timer = new CVSTGUITimer(&count, 10);
    timer->start();
    EXPECT_TRUE(idleUntil(frame, [&] { return count.fires >= 2; }));
    timer->stop();
    const int stopped = count.fires;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    frame->idle();
    EXPECT_EQ(count.fires, stopped);
    timer->forget();
    frame->forget();
}

// What is no X11 window, or a missing display, leaves the frame closed; nothing crashes.
TEST_F(HostWindow, NoWindowOrNoDisplayLeavesTheFrameClosed) {
    int notAWindow = 0;
    auto* frame = new CFrame(CRect(0, 0, 50, 50), &notAWindow, nullptr);
    EXPECT_FALSE(frame->isOpen());
    frame->idle();
    EXPECT_EQ(frame->getBackBuffer().width(), 0);
    frame->forget();

    const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", ":4711", 1);
    auto* noDisplay = new CFrame(CRect(0, 0, 50, 50), parentHandle(), nullptr);
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_FALSE(noDisplay->isOpen());
    noDisplay->forget();

    // A null window still draws offscreen.
    auto* offscreen = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr);
    EXPECT_TRUE(offscreen->isOpen());
    EXPECT_EQ(offscreen->getBackBuffer().width(), 50);
    offscreen->forget();
}

// The host destroys its window before it closes the editor.
TEST_F(HostWindow, ParentDestroyedFirstIsNoCrash) {
    Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, own);
    XSync(display, False);
    auto* frame = new CFrame(CRect(0, 0, 50, 50), reinterpret_cast<void*>(uintptr_t(own)), nullptr);
    ASSERT_TRUE(frame->isOpen());
    frame->addView(new Target(CRect(0, 0, 10, 10)));
    frame->idle();
    XDestroyWindow(display, own);
    XSync(display, False);
    for (int i = 0; i < 5; ++i) {
        frame->idle();
        frame->redraw();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    frame->forget();
}

}  // namespace

// The Windows backend: a frame inside a real parent window gets its child window over a
// DIB section, draws into it, follows resizes and takes mouse messages. Skipped where no
// window can be created (a wine without a display).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace {

class Target : public CView {
public:
    explicit Target(const CRect& r) : CView(r) {}
    void draw(CDrawContext* ctx) override {
        ctx->setFillColor(MakeCColor(9, 8, 7));
        ctx->fillRect(size);
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& p, const int32_t& b) override {
        log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y) + " b" + std::to_string(b));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& p, const int32_t&) override {
        log.push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y));
        return kMouseEventHandled;
    }
    std::vector<std::string> log;
};

HWND makeParent() {
    static const wchar_t kClass[] = L"TarvoTestParent";
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kClass, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(GuiWindow, FrameLivesInAChildWindowOfTheHostWindow) {
    HWND parent = makeParent();
    if (!parent) GTEST_SKIP() << "no window could be created here";
    auto* frame = new CFrame(CRect(0, 0, 120, 80), parent, nullptr);
    auto* child = static_cast<HWND>(frame->getBackend()->systemWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), parent);
    RECT rc{};
    GetClientRect(child, &rc);
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.bottom, 80);

    // Drawing lands in the DIB section the surface borrows.
    auto* target = new Target(CRect(10, 10, 30, 30));
    frame->addView(target);
    frame->redraw();
    EXPECT_EQ(frame->getBackBuffer().width(), 120);
    EXPECT_EQ(frame->getBackBuffer().pixel(15, 15) & 0xffffffu, 0x090807u);

    // Mouse messages of the child window reach the view in its coordinates.
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(12, 14));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
    const std::vector<std::string> expected = {"down 12,14 b18", "up 50,60"};
    EXPECT_EQ(target->log, expected);

    // A resize resizes the window and the surface.
    EXPECT_TRUE(frame->setSize(200, 90));
    GetClientRect(child, &rc);
    EXPECT_EQ(rc.right, 200);
    EXPECT_EQ(rc.bottom, 90);
    EXPECT_EQ(frame->getBackBuffer().width(), 200);
    frame->redraw();
    EXPECT_EQ(frame->getBackBuffer().pixel(15, 15) & 0xffffffu, 0x090807u);

    frame->forget();
    EXPECT_FALSE(IsWindow(child));
    DestroyWindow(parent);
}

TEST(GuiWindow, LostCaptureEndsThePressAndAClosedFrameOutlivesItsMessage) {
    HWND parent = makeParent();
    if (!parent) GTEST_SKIP() << "no window could be created here";
    auto* frame = new CFrame(CRect(0, 0, 120, 80), parent, nullptr);
    auto* child = static_cast<HWND>(frame->getBackend()->systemWindow());
    auto* target = new Target(CRect(10, 10, 30, 30));
    frame->addView(target);

    // Another window takes the mouse while the button is down: the press ends there.
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 14));
    SendMessageW(child, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(parent));
    const std::vector<std::string> ended = {"down 12,14 b2", "up 12,14"};
    EXPECT_EQ(target->log, ended);
    // The button-up that follows elsewhere finds no press.
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(12, 14));
    EXPECT_EQ(target->log, ended);

    // A view whose press releases the frame (an editor closed from inside a modal loop):
    // the frame and its window go at the end of the message.
    class Closer : public CView {
    public:
        Closer(const CRect& r, CFrame* f) : CView(r), owner(f) {}
        CMouseEventResult onMouseDown(CPoint&, const int32_t&) override {
            owner->forget();
            seenOpen = IsWindow(static_cast<HWND>(owner->getBackend()->systemWindow())) != 0;
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
        CFrame* owner;
        bool seenOpen = false;
    };
    auto* closer = new Closer(CRect(40, 10, 60, 30), frame);
    closer->remember();
    frame->addView(closer);
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 15));
    EXPECT_TRUE(closer->seenOpen);
    EXPECT_FALSE(IsWindow(child));
    closer->forget();
    DestroyWindow(parent);
}

}  // namespace

// The frame's window on Windows: a child window of the host's window over a 32-bit
// top-down DIB section that the kit draws into directly. Paint copies the section to the
// window; mouse and wheel messages go to the frame in frame pixels, and the frame redraws
// what became dirty right after each of them. Popup menus are system menus shown with
// TrackPopupMenu; text entry is a system edit control over the field with a local message
// loop that ends on Enter (accept), Escape or a click elsewhere (cancel). Losing the mouse
// capture (WM_CAPTURECHANGED) ends a press as a button-up would.
#include <windows.h>
#include <windowsx.h>

#include <string>
#include <vector>

#include "platform/gui/CFrame.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/FrameBackend.h"

namespace {

const wchar_t kClassName[] = L"TarvoKitFrame";

// The first call only measures and the second fills. Because the length is passed explicitly, n
// counts no terminating zero, so the string ends up exactly n units long: the two UTF-8 bytes of
// "é" give n = 1. A failed conversion gives n = 0 and an empty string.
std::wstring widen(const std::string& s) {
    if (s.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), &w[0], n);
    return w;
}

std::string narrow(const std::wstring& w) {
    if (w.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// Finds the module that contains this very function. In a plug-in that is the library, whereas
// GetModuleHandle(nullptr) would name the host's executable. The reference count stays unchanged,
// so nobody has to free the handle.
HINSTANCE ownInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownInstance), &module);
    return module;
}

// The wParam of a mouse message has no flag for Alt, so its state is asked separately; a negative
// GetKeyState result means the key is down.
int32_t buttonsFrom(WPARAM wParam) {
    int32_t b = 0;
    if (wParam & MK_LBUTTON) b |= kLButton;
    if (wParam & MK_MBUTTON) b |= kMButton;
    if (wParam & MK_RBUTTON) b |= kRButton;
    if (wParam & MK_SHIFT) b |= kShift;
    if (wParam & MK_CONTROL) b |= kControl;
    if (GetKeyState(VK_MENU) < 0) b |= kAlt;
    return b;
}

// Owns the window and the DIB section; the frame is only pointed to. While a section exists,
// pixels is a view of its memory, so what the frame draws is already in the bitmap that WM_PAINT
// copies.
class Win32Backend : public FrameBackend {
public:
    Win32Backend(CFrame* frame, HWND parent, int32_t width, int32_t height) : frame(frame) {
        registerClass();
        // Passing this as the creation parameter lets windowProc find the backend from WM_NCCREATE
        // on, while this call is still running and window is still null. WS_CLIPCHILDREN keeps a
        // repaint from drawing over the edit control of editText().
        window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                 parent, nullptr, ownInstance(), this);
        makeSection(width, height);
    }
    ~Win32Backend() override {
        if (window) {
            // Detached first, so that the messages DestroyWindow sends go to DefWindowProcW and
            // not into an object that is being destroyed.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        if (section) DeleteObject(section);
    }
    bool ok() const { return window != nullptr && bits != nullptr; }

    PixelSurface& surface() override { return pixels; }
    // UpdateWindow sends WM_PAINT directly instead of leaving it in the queue, so the copy to the
    // window is done before this returns.
    void present(const CRect& r) override {
        if (!window) return;
        RECT rc{r.left, r.top, r.right, r.bottom};
        InvalidateRect(window, &rc, FALSE);
        UpdateWindow(window);
    }
    // The pixels of the old section are not carried over, and a surface pointer taken before the
    // call may refer to freed memory; the frame has to draw everything again.
    bool resize(int32_t width, int32_t height) override {
        if (window) SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        makeSection(width, height);
        return ok();
    }
    bool popupMenu(COptionMenu* menu, const CPoint& where, MenuChoice& choice) override {
        // Slot 0 is a dummy, because TrackPopupMenu with TPM_RETURNCMD answers 0 for a cancelled
        // menu. A command id is thus directly the index into ids.
        std::vector<MenuChoice> ids(1);  // command ids from 1
        HMENU handle = buildMenu(menu, ids);
        POINT p{where.x, where.y};
        ClientToScreen(window, &p);
        const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON | TPM_RIGHTBUTTON;
        const int cmd = TrackPopupMenu(handle, flags, p.x, p.y, 0, window, nullptr);
        // Also destroys the submenus, which were attached with MF_POPUP.
        DestroyMenu(handle);
        if (cmd <= 0 || size_t(cmd) >= ids.size()) return false;
        choice = ids[size_t(cmd)];
        return true;
    }
    bool editText(CTextEdit* field, const CRect& r, std::string& text) override {
        HWND edit = CreateWindowExW(0, L"EDIT", widen(text).c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                    r.left, r.top, r.width(), r.height() + 2, window, nullptr, ownInstance(), nullptr);
        if (!edit) return false;
        (void)field;
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        bool accepted = false, done = false;
        MSG msg;
        // Takes the messages of the whole thread, not just the edit control's, so timers and other
        // windows keep working meanwhile and their handlers can run inside this call. WM_QUIT or
        // an error ends the loop with the text not accepted.
        while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // Both keys are consumed here and never reach the edit control.
            if (msg.hwnd == edit && msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
                accepted = msg.wParam == VK_RETURN;
                done = true;
                continue;
            }
            if ((msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) &&
                msg.hwnd != edit) {
                done = true;  // the click goes on to where it was meant
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Catches a focus change made while dispatching, such as a switch to another window;
            // it counts as a cancel because accepted stays false.
            if (GetFocus() != edit) done = true;
        }
        if (accepted) {
            const int n = GetWindowTextLengthW(edit);
            // One unit more than the text, since GetWindowTextW also writes a terminating zero:
            // three characters need n + 1 = 4. The resize below drops it again.
            std::wstring w(size_t(n > 0 ? n : 0) + 1, L'\0');
            GetWindowTextW(edit, &w[0], n + 1);
            w.resize(size_t(n > 0 ? n : 0));
            text = narrow(w);
        }
        DestroyWindow(edit);
        return accepted;
    }
    void* systemWindow() const override { return window; }

private:
    static void registerClass() {
        WNDCLASSW wc{};
        // The class is registered once per module and shared by its frames, so later backends stop
        // here.
        if (GetClassInfoW(ownInstance(), kClassName, &wc)) return;
        // Without CS_DBLCLKS Windows sends a second plain button-down instead of the DBLCLK
        // messages, and kDoubleClick would never be set.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = ownInstance();
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    }

    // Replaces the bitmap and points pixels at the new memory. The old section can be deleted here
    // because WM_PAINT selects it into a device context only for the length of its copy.
    void makeSection(int32_t width, int32_t height) {
        if (section) DeleteObject(section);
        section = nullptr;
        bits = nullptr;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        // Rows of 32-bit pixels need no padding, so the row stride equals the width.
        if (bits)
            pixels = PixelSurface(bits, width, height, width);
        else
            pixels.resize(width, height);  // draws on; nothing shows
    }

    // Submenus are built recursively and share one ids list, so ids are unique across the whole
    // tree. For "Low", a submenu with "X" and "Y", then "High", the ids are 1, 2, 3 and 4, and 3
    // leads back to the submenu with index 1. Separators and submenu titles get no id but still
    // count in the index i.
    HMENU buildMenu(COptionMenu* menu, std::vector<MenuChoice>& ids) {
        HMENU handle = CreatePopupMenu();
        for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
            const UINT column = menu->startsColumn(i) ? MF_MENUBARBREAK : 0;  // long lists
            if (COptionMenu* sub = menu->getSubMenu(i)) {
                AppendMenuW(handle, MF_POPUP | MF_STRING | column, reinterpret_cast<UINT_PTR>(buildMenu(sub, ids)),
                            widen(menu->getEntry(i)).c_str());
            } else if (menu->isSeparator(i)) {
                AppendMenuW(handle, MF_SEPARATOR | column, 0, nullptr);
            } else {
                UINT flags = MF_STRING | column;
                if ((menu->getStyle() & kCheckStyle) && menu->isCheckEntry(i)) flags |= MF_CHECKED;
                ids.push_back(MenuChoice{menu, i});
                AppendMenuW(handle, flags, UINT_PTR(ids.size() - 1), widen(menu->getEntry(i)).c_str());
            }
        }
        return handle;
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        // Null before WM_NCCREATE and again once the backend has detached itself; such messages
        // get the default handling.
        auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self || !self->frame) return DefWindowProcW(hwnd, msg, wParam, lParam);
        return self->handle(hwnd, msg, wParam, lParam);
    }

    // Input messages hold the frame for the whole message: a handler may close the editor
    // (the host's effEditClose inside a popup or dialog), and the frame, this backend and
    // its window then go away only at the last release, after which nothing here is used.
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
        case WM_CAPTURECHANGED: {
            CFrame* held = frame;
            held->remember();
            const LRESULT r = handleInput(hwnd, msg, wParam, lParam);
            held->forget();  // may delete the frame and this backend
            return r;
        }
        case WM_NCDESTROY:
            // The host destroyed its window (and ours with it) before closing the editor.
            window = nullptr;
            // Nothing may use the dead handle any more: with window null, present() and the
            // destructor skip it, while the section stays valid for drawing.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        default:
            return handleOther(hwnd, msg, wParam, lParam);
        }
    }

    LRESULT handleInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        // The signed macros matter because a captured mouse can leave the window: 5 pixels left of
        // it the low word is 0xFFFB, which must read as -5 and not 65531.
        CPoint where(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: {
            int32_t b = buttonsFrom(wParam);
            if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK) b |= kDoubleClick;
            // Keeps the moves and the release coming here when the mouse is dragged outside the
            // window.
            SetCapture(hwnd);
            frame->onMouseDown(where, b);
            frame->idle();
            return 0;
        }
        case WM_MOUSEMOVE:
            frame->onMouseMoved(where, buttonsFrom(wParam));
            frame->idle();
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            frame->onMouseUp(where, buttonsFrom(wParam));
            // wParam lists the buttons still held, so the capture lasts until the last one is up.
            // Releasing it sends WM_CAPTURECHANGED with a null lParam at once, so the frame gets
            // another onMouseUp, with no buttons, before idle() runs here.
            if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
            frame->idle();
            return 0;
        case WM_MOUSEWHEEL: {
            // Unlike the other mouse messages, the wheel message carries screen coordinates.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hwnd, &p);
            // One notch is WHEEL_DELTA (120), so -240 gives -2; fine-grained wheels give
            // fractions, such as 30 for 0.25.
            const float distance = float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA);
            frame->onWheel(CPoint(p.x, p.y), distance, buttonsFrom(GET_KEYSTATE_WPARAM(wParam)));
            frame->idle();
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse (a host dialog, a task switch): the button-up
            // will not come here, so the press ends now and its repeat timers stop.
            if (reinterpret_cast<HWND>(lParam) != hwnd) {
                // lParam is the window that gains the capture here, not a point, so the frame's
                // last known mouse position is used.
                CPoint last = frame->getCurrentMouseLocation();
                frame->onMouseUp(last, 0);
                frame->idle();
            }
            return 0;
        default:
            break;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    LRESULT handleOther(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even without a section, because they validate the
            // region; otherwise Windows would keep sending WM_PAINT.
            HDC dc = BeginPaint(hwnd, &ps);
            if (section) {
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, section);
                const RECT& r = ps.rcPaint;
                BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, r.left, r.top, SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background is erased, since the copy covers the painted area anyway;
            // erasing first would flicker.
            return 1;
        default:
            break;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    CFrame* frame;
    HWND window = nullptr;
    HBITMAP section = nullptr;
    // Memory of the section, valid only until the section is deleted.
    uint32_t* bits = nullptr;
    PixelSurface pixels;
};

}  // namespace

// A backend that did not get both its window and its bitmap is destroyed at the end of the block,
// and the frame draws offscreen instead.
std::unique_ptr<FrameBackend> createSystemBackend(CFrame* frame, void* parentWindow, int32_t width, int32_t height) {
    if (parentWindow) {
        auto backend = std::make_unique<Win32Backend>(frame, static_cast<HWND>(parentWindow), width, height);
        if (backend->ok()) return backend;
    }
    return createOffscreenBackend(frame, width, height);
}

int32_t getSystemDoubleClickTime() { return int32_t(GetDoubleClickTime()); }

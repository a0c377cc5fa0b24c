#pragma once
// What a frame needs of the system it runs on: a pixel surface to draw into, a way to show
// what was drawn, resizing, modal popup menus and text entry. Three backends: offscreen (a
// plain buffer; tests and snapshots script the menu and text answers), win32 (a child
// window of the host's window with a DIB section) and x11 (a child window of the host's
// X11 window on a display connection of our own). GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelSurface.h"

class CFrame;
class COptionMenu;
class CTextEdit;

struct MenuChoice {
    COptionMenu* menu = nullptr;  // the menu that holds the chosen entry (main or submenu)
    int32_t index = -1;           // entry position in that menu
};

class FrameBackend {
public:
    virtual ~FrameBackend() = default;
    virtual PixelSurface& surface() = 0;
    // The frame drew into rect (frame pixels): show it.
    virtual void present(const CRect& rect) = 0;
    virtual bool resize(int32_t width, int32_t height) = 0;
    // Shows the menu at where (frame pixels) until the user chooses or cancels.
    virtual bool popupMenu(COptionMenu* menu, const CPoint& where, MenuChoice& choice) = 0;
    // Lets the user edit the field's text; true with the new text in text.
    virtual bool editText(CTextEdit* field, const CRect& frameRect, std::string& text) = 0;
    virtual void* systemWindow() const { return nullptr; }
    // Handles the system's events that wait for the frame's window, where no message loop
    // of the host delivers them (X11: our own display connection); the frame's idle calls it.
    virtual void dispatchEvents() {}
};

// Scripted answers of the offscreen backend's popup menus and text fields (tests,
// snapshots). Without a script a menu is cancelled and a text edit keeps its text.
using OffscreenMenuScript = std::function<bool(COptionMenu* menu, MenuChoice& choice)>;
using OffscreenTextScript = std::function<bool(CTextEdit* field, std::string& text)>;
void setOffscreenMenuScript(OffscreenMenuScript script);
void setOffscreenTextScript(OffscreenTextScript script);

std::unique_ptr<FrameBackend> createOffscreenBackend(CFrame* frame, int32_t width, int32_t height);
// The system's window backend inside parentWindow. Windows: offscreen when no window can
// be made. X11: offscreen for a null parentWindow, null (the frame is not open) when it is
// no window or there is no display.
std::unique_ptr<FrameBackend> createSystemBackend(CFrame* frame, void* parentWindow, int32_t width, int32_t height);

// The system's double-click time in milliseconds.
int32_t getSystemDoubleClickTime();

#pragma once
// The X11 backend's modal popup menu and text field. Both run a local event loop on the
// frame's display connection until the user is done; events of the frame's own window
// that arrive meanwhile go to onFrameEvent (so the panel keeps painting). GUI thread.

#include <functional>
#include <string>

#include "platform/gui/FrameBackend.h"
#include "platform/gui/X11Support_x11.h"

using X11EventSink = std::function<void(XEvent& event)>;

// Shows the menu with its top left corner at (rootX, rootY) on the screen. A click on an
// entry chooses it, a click on a submenu's entry (or resting on it) opens the submenu
// beside it, a click elsewhere or Escape cancels.
bool x11PopupMenu(Display* display, Window frameWindow, COptionMenu* menu, int rootX, int rootY, MenuChoice& choice,
                  const X11EventSink& onFrameEvent);

// Edits text in a field over r (frame pixels) of the frame's window. The whole text starts
// selected (typing replaces it); Return accepts, Escape or a click outside cancels (the
// click is then handled as usual).
bool x11EditText(Display* display, Window frameWindow, const X11PixelFormat& format, const CRect& r, std::string& text,
                 const X11EventSink& onFrameEvent);

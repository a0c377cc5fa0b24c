#pragma once
// Pieces the X11 backend, its popup menus and its text fields share: an error trap for
// our own display connection and the copy of kit pixels to an X drawable. Only the *_x11
// files include this (Xlib's macros stay out of the rest of the kit). GUI thread.

#include <X11/Xlib.h>

#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelSurface.h"

// While alive, X errors of this display are recorded instead of reaching Xlib's default
// handler (which ends the process); errors of other displays go on to the handler that
// was installed before. Traps nest. failed() waits for the server's answers first.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    bool failed();

private:
    Display* display;
    bool outermost;
};

// How our 0xAARRGGBB pixels reach windows of one visual.
struct X11PixelFormat {
    Visual* visual = nullptr;
    int depth = 0;
    // The visual takes our 32-bit pixels as they are (24/32-bit TrueColor, RGB masks
    // 0xff0000, 0xff00, 0xff, 32 bits per pixel); otherwise every pixel is converted.
    bool direct = false;
};
X11PixelFormat x11PixelFormat(Display* display, Visual* visual, int depth);

// Copies r (surface pixels, clipped to the surface) to the same place of the drawable.
void x11PutPixels(Display* display, Drawable target, GC gc, const X11PixelFormat& format, const PixelSurface& pixels,
                  const CRect& r);

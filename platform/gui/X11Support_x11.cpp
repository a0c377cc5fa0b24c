// Xlib keeps one error handler per process, and its default one ends the process. The host
// has its own connection and maybe its own handler, so a trap installs ours only for its
// duration, answers for our display alone and hands every other display's error on.
#include "platform/gui/X11Support_x11.h"

#include <X11/Xutil.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<Display*> trappedDisplay{nullptr};
std::atomic<bool> errorSeen{false};
XErrorHandler previousHandler = nullptr;
int trapDepth = 0;  // GUI thread

int trapHandler(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay.load()) {
        errorSeen = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* d) : display(d), outermost(trapDepth == 0) {
    ++trapDepth;
    if (!outermost) return;
    errorSeen = false;
    trappedDisplay = display;
    previousHandler = XSetErrorHandler(trapHandler);
}

X11ErrorTrap::~X11ErrorTrap() {
    --trapDepth;
    if (!outermost) return;
    XSync(display, False);
    XErrorHandler current = XSetErrorHandler(previousHandler);
    if (current != trapHandler) XSetErrorHandler(current);  // someone replaced ours meanwhile: keep theirs
    trappedDisplay = nullptr;
    previousHandler = nullptr;
}

bool X11ErrorTrap::failed() {
    XSync(display, False);
    return errorSeen;
}

X11PixelFormat x11PixelFormat(Display* display, Visual* visual, int depth) {
    X11PixelFormat f;
    f.visual = visual;
    f.depth = depth;
    int count = 0;
    int bitsPerPixel = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    f.direct = visual && visual->c_class == TrueColor && (depth == 24 || depth == 32) && bitsPerPixel == 32 &&
               visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    return f;
}

void x11PutPixels(Display* display, Drawable target, GC gc, const X11PixelFormat& format, const PixelSurface& pixels,
                  const CRect& area) {
    CRect r = area;
    r.bound(CRect(0, 0, pixels.width(), pixels.height()));
    if (r.isEmpty() || !format.visual) return;
    if (format.direct) {
        // The image borrows the surface's rows; Xlib swaps bytes if the server wants another order.
        char* data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels.data()));
        XImage* image = XCreateImage(display, format.visual, unsigned(format.depth), ZPixmap, 0, data,
                                     unsigned(pixels.width()), unsigned(pixels.height()), 32, pixels.rowStride() * 4);
        if (!image) return;
        image->byte_order = LSBFirst;
        XPutImage(display, target, gc, image, r.left, r.top, r.left, r.top, unsigned(r.width()), unsigned(r.height()));
        image->data = nullptr;  // not ours to free
        XDestroyImage(image);
        return;
    }
    // Another visual: convert the rectangle through the visual's colour masks.
    XImage* image = XCreateImage(display, format.visual, unsigned(format.depth), ZPixmap, 0, nullptr,
                                 unsigned(r.width()), unsigned(r.height()), 32, 0);
    if (!image) return;
    std::vector<char> store(size_t(image->bytes_per_line) * size_t(r.height()));
    image->data = store.data();
    auto scale = [](unsigned long mask, uint32_t value8) -> unsigned long {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long maxValue = mask >> shift;
        return ((value8 * maxValue + 127) / 255) << shift;
    };
    const Visual* v = format.visual;
    for (int32_t y = 0; y < r.height(); ++y) {
        const uint32_t* row = pixels.row(r.top + y) + r.left;
        for (int32_t x = 0; x < r.width(); ++x) {
            const uint32_t p = row[x];
            const unsigned long value = scale(v->red_mask, (p >> 16) & 0xff) | scale(v->green_mask, (p >> 8) & 0xff) |
                                        scale(v->blue_mask, p & 0xff);
            XPutPixel(image, x, y, value);
        }
    }
    XPutImage(display, target, gc, image, 0, 0, r.left, r.top, unsigned(r.width()), unsigned(r.height()));
    image->data = nullptr;
    XDestroyImage(image);
}

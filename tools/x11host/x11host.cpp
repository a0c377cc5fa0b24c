// tarvo-x11host: a small X11 host for the end-to-end tests of the Linux editor. It makes a
// top-level window, opens the plug-in's editor in it through the effect record, calls
// effEditIdle as a host's GUI timer would, reads the picture back from the X server and
// writes it as PNG; then it clicks a point of the editor (a press and a release sent to
// the editor's window), lets it idle, writes the second picture and prints the parameters
// that the click changed ("changed <index> <value>"), and closes the editor.
//
//   tarvo-x11host <plugin> <opened.png> <clicked.png> <x> <y>
//   tarvo-x11host <plugin> --no-window      effEditOpen with what is no window must answer 0
//
// Exit codes: 0 done, 1 failure, 77 no X display (the test is skipped).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/PngCodec.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstRecords.h"
#include "tools/tarvo-host/HostCallback.h"
#include "tools/tarvo-host/HostedPlugin.h"

using namespace tarvohost;

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "tarvo-x11host: %s\n", text.c_str());
    return 1;
}

// A host's GUI timer: effEditIdle every 10 ms.
void idle(HostedPlugin& plugin, int times) {
    for (int i = 0; i < times; ++i) {
        plugin.dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool grab(Display* display, Window window, int width, int height, const std::string& path) {
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = 0xff000000u | (uint32_t(XGetPixel(image, x, y)) & 0xffffffu);
    XDestroyImage(image);
    return writePngFile(path, pixels.data(), width, height, width);
}

void sendButton(Display* display, Window target, int type, int x, int y, unsigned int state) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.window = target;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.state = state;
    e.xbutton.time = CurrentTime;
    e.xbutton.same_screen = True;
    XSendEvent(display, target, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    XSync(display, False);
}

unsigned int childCount(Display* display, Window window, Window* first) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, window, &root, &parent, &kids, &n)) return 0;
    if (first) *first = n ? kids[0] : 0;
    if (kids) XFree(kids);
    return n;
}

bool openPlugin(HostedPlugin& plugin, const char* path) {
    resetHostState();
    std::string error;
    if (!plugin.load(path, error)) {
        fail(error);
        return false;
    }
    plugin.dispatch(effOpen);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.f);
    plugin.dispatch(effSetBlockSize, 0, 512);
    plugin.dispatch(effMainsChanged, 0, 1);
    return true;
}

void closePlugin(HostedPlugin& plugin) {
    plugin.dispatch(effMainsChanged, 0, 0);
    plugin.close();
}

int noWindow(const char* path) {
    HostedPlugin plugin;
    if (!openPlugin(plugin, path)) return 1;
    int token = 0;  // an address, no X11 window
    const intptr_t opened = plugin.dispatch(effEditOpen, 0, 0, &token);
    idle(plugin, 2);
    plugin.dispatch(effEditClose);
    closePlugin(plugin);
    if (opened != 0) return fail("effEditOpen answered " + std::to_string(opened) + " for what is no window");
    std::printf("no window: effEditOpen answered 0\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "--no-window") return noWindow(argv[1]);
    if (argc != 6) {
        std::fprintf(stderr, "usage: tarvo-x11host <plugin> <opened.png> <clicked.png> <x> <y>\n"
                             "       tarvo-x11host <plugin> --no-window\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("tarvo-x11host: no X display\n");
        return 77;
    }
    HostedPlugin plugin;
    if (!openPlugin(plugin, argv[1])) return 1;
    if (!(plugin.effect()->flags & effFlagsHasEditor)) return fail("the plug-in announces no editor");
    ERect* rect = nullptr;
    if (!plugin.dispatch(effEditGetRect, 0, 0, &rect) || !rect) return fail("no editor rectangle");
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return fail("editor rectangle out of range");

    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                                              unsigned(height), 0, 0, 0);
    XStoreName(display, window, "tarvo-x11host");
    XMapWindow(display, window);
    XSync(display, False);
    if (plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(window))) != 1)
        return fail("effEditOpen answered 0 for a real window");
    Window editorWindow = 0;
    if (childCount(display, window, &editorWindow) != 1) return fail("the editor made no child window");
    idle(plugin, 10);
    if (!grab(display, window, width, height, argv[2])) return fail("cannot read the opened picture back");

    const int numParams = plugin.effect()->numParams;
    std::vector<float> before(size_t(numParams > 0 ? numParams : 0));
    for (int i = 0; i < numParams; ++i) before[size_t(i)] = plugin.getParameter(i);
    const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
    sendButton(display, editorWindow, ButtonPress, x, y, 0);
    idle(plugin, 3);
    sendButton(display, editorWindow, ButtonRelease, x, y, Button1Mask);
    idle(plugin, 10);
    if (!grab(display, window, width, height, argv[3])) return fail("cannot read the clicked picture back");
    for (int i = 0; i < numParams; ++i) {
        const float now = plugin.getParameter(i);
        if (now != before[size_t(i)]) std::printf("changed %d %.9g\n", i, double(now));
    }
    std::printf("edits: %d begin, %d end\n", hostState().beginEditCount, hostState().endEditCount);

    plugin.dispatch(effEditClose);
    XSync(display, False);
    if (childCount(display, window, nullptr) != 0) return fail("the editor's window outlived effEditClose");
    closePlugin(plugin);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    std::printf("window: %d x %d pixels, opened, clicked at %d,%d and closed\n", width, height, x, y);
    return 0;
}

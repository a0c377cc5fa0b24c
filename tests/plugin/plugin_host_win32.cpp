// The host's system part on Windows: the GUI thread's message loop delivers the plug-in's
// timers; message boxes are recorded inside the plug-in (a modal box would wait for a user).

#include <windows.h>

#include "tests/plugin/plugin_host.h"

namespace plugtest {

// The registry key of this process is set by tests/support/registry_test_key.cpp.
void useSettingsFolder(const std::string&) {}

std::string toSystemPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    std::string p = "Z:" + path;  // wine's drive for the Linux root
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool messageBoxesGoToStderr() { return false; }

StderrCapture::StderrCapture() {}
StderrCapture::~StderrCapture() {}
bool StderrCapture::contains(const std::string&) { return false; }

}  // namespace plugtest

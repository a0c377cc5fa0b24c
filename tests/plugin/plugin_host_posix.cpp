// The host's system part on Linux: no message loop to pump (the plug-in's timer thread
// serves its timers), message boxes are lines on stderr, settings in a folder of the run.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/plugin/plugin_host.h"

namespace plugtest {

void useSettingsFolder(const std::string& folder) { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }

std::string toSystemPath(const std::string& path) { return path; }

void pumpMessages() {}

bool messageBoxesGoToStderr() { return true; }

StderrCapture::StderrCapture() {
    char name[] = "/tmp/tarvo-stderr-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    file_ = name;
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fd, 2);
    ::close(fd);
}

StderrCapture::~StderrCapture() {
    if (saved_ >= 0) {
        std::fflush(stderr);
        dup2(saved_, 2);
        ::close(saved_);
    }
    if (!file_.empty()) unlink(file_.c_str());
}

bool StderrCapture::contains(const std::string& text) {
    if (file_.empty()) return false;
    std::fflush(stderr);
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
}

}  // namespace plugtest

#include "foundation/text/DebugTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

// The system output (DebugTrace_win32.cpp / DebugTrace_posix.cpp): one line without its
// line break; must not use the heap.
void systemDebugOutput(const char* line);

namespace {
std::atomic<bool> gCapture{false};

struct Captured_c {
    std::mutex mutex;
    std::vector<std::string> lines;
};

Captured_c& captured() {
    static Captured_c* c = new Captured_c();
    return *c;
}
} // namespace

void debugTrace(const char* format, ...) {
    if (format == nullptr)
        return;
    char line[kDebugTraceBufferBytes];
    if (std::strchr(format, '%') == nullptr) {
        // A plain line (the processing block writes two per block): copied, not formatted.
        size_t n = 0;
        while (n + 1 < sizeof line && format[n] != 0) {
            line[n] = format[n];
            ++n;
        }
        line[n] = 0;
    } else {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        if (n < 0)
            line[0] = 0; // formatting failed: the line break still goes out
    }
    systemDebugOutput(line);
    if (gCapture.load(std::memory_order_acquire)) {
        Captured_c& c = captured();
        std::lock_guard<std::mutex> hold(c.mutex);
        c.lines.emplace_back(line);
    }
}

void setDebugTraceCapture(bool on) { gCapture.store(on, std::memory_order_release); }

std::vector<std::string> takeDebugTraceLines() {
    Captured_c& c = captured();
    std::lock_guard<std::mutex> hold(c.mutex);
    std::vector<std::string> out;
    out.swap(c.lines);
    return out;
}

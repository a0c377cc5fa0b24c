#include "foundation/text/DebugTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void systemDebugOutput(const char* line);

namespace {
bool traceToStderr() {
    // Read once; the environment is not expected to change while the library is loaded.
    static const bool on = [] {
        const char* v = std::getenv("TARVO_TRACE");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    return on;
}
} // namespace

void systemDebugOutput(const char* line) {
    if (traceToStderr())
        std::fprintf(stderr, "%s\n", line);
}

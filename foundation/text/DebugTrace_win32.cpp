#include "foundation/text/DebugTrace.h"

#include "foundation/text/Utf.h"

#include <windows.h>

void systemDebugOutput(const char* line);

void systemDebugOutput(const char* line) {
    // Converted on the stack: a UTF-8 line never needs more units than it has bytes.
    char16_t wide[kDebugTraceBufferBytes + 1];
    utf8ToUtf16Into(line, -1, wide, sizeof wide / sizeof wide[0]);
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(wide));
    OutputDebugStringW(L"\n");
}

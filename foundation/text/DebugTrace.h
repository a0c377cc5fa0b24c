#pragma once
// The debug trace: printf-style lines for the debugger output.
//
// A line is formatted into a stack buffer of 2048 bytes (longer lines are cut to 2047) and
// converted on the stack, so tracing takes no heap memory and is safe on the audio thread.
// Windows: OutputDebugStringW with the line, then "\n". Elsewhere: stderr when the
// environment variable TARVO_TRACE is 1. On every build a test can capture the lines.
//
// Threads: any thread, audio thread included (when capturing is off).

#include <string>
#include <vector>

#if defined(__GNUC__)
#define TARVO_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define TARVO_PRINTF_FORMAT(f, a)
#endif

void debugTrace(const char* format, ...) TARVO_PRINTF_FORMAT(1, 2);

constexpr size_t kDebugTraceBufferBytes = 2048;

// ---- capture, for tests (stores lines on the heap while on) ----
void setDebugTraceCapture(bool on);
// Returns and forgets the captured lines (without their line break), oldest first.
std::vector<std::string> takeDebugTraceLines();

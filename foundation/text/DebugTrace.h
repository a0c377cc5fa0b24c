#pragma once
// The debug trace: printf-style lines for the debugger output.
//
// A line is formatted into a stack buffer of 2048 bytes (longer lines are cut to 2047) and
// converted on the stack, so tracing takes no heap memory and is safe on the audio thread.
// Windows: OutputDebugStringW with the line, then "\n". Elsewhere: stderr when the
// environment variable TARVO_TRACE is 1. On every build a test can capture the lines.
//
// Threads: debugTrace any thread, audio thread included (when capturing is off); the
// processing block uses debugTraceLater.

#include <string>
#include <vector>

#if defined(__GNUC__)
#define TARVO_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define TARVO_PRINTF_FORMAT(f, a)
#endif

void debugTrace(const char* format, ...) TARVO_PRINTF_FORMAT(1, 2);

constexpr size_t kDebugTraceBufferBytes = 2048;

// ---- lines of the audio thread ----
// Audio thread: queues a line with static storage (a literal) for the next flushDebugTrace
// and returns at once. The system's debug output is no place for the audio thread: on
// Windows every line raises an exception inside the system and waits for the buffer of a
// listening debug viewer. Up to kDebugTraceQueueLines lines wait; further ones are counted
// and dropped until a flush makes room.
void debugTraceLater(const char* literalLine);
constexpr size_t kDebugTraceQueueLines = 1024;
// GUI side (never the audio thread): writes the lines queued when it begins, in their
// order, at most kDebugTraceFlushLines of them (lines queued meanwhile, and the rest, wait
// for the next flush), then, once it has written all it found, and lines were dropped, one
// line saying how many. The bound keeps an idle tick short while an audio thread renders
// back to back: under wine a line costs about 45 us, so a whole queue would outlast the
// 25 ms timer period and the host's message loop would do nothing but our timer.
// One caller at a time drains; a second one that arrives meanwhile returns at once.
void flushDebugTrace();
constexpr size_t kDebugTraceFlushLines = 128;

// ---- capture, for tests (stores lines on the heap while on) ----
void setDebugTraceCapture(bool on);
// Returns and forgets the captured lines (without their line break), oldest first.
std::vector<std::string> takeDebugTraceLines();

#include "foundation/text/DebugTrace.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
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

void emitLine(const char* line) {
    systemDebugOutput(line);
    if (gCapture.load(std::memory_order_acquire)) {
        Captured_c& c = captured();
        std::lock_guard<std::mutex> hold(c.mutex);
        c.lines.emplace_back(line);
    }
}

// A bounded queue of line pointers for several producers and one consumer at a time: each
// cell's sequence number says whether it is free for the producer at a position or filled
// for the consumer.
class LineQueue_c {
public:
    LineQueue_c() {
        for (size_t i = 0; i < kDebugTraceQueueLines; ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    bool push(const char* line) {
        size_t pos = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& c = cells[pos % kDebugTraceQueueLines];
            const size_t seq = c.sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t>(seq - pos);
            if (lag == 0) {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    c.line = line;
                    c.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false; // full
            } else {
                pos = tail.load(std::memory_order_relaxed);
            }
        }
    }

    // Lines pushed and not yet popped (a snapshot; pushes may be in progress).
    size_t queued() const {
        const size_t t = tail.load(std::memory_order_acquire);
        const size_t h = head.load(std::memory_order_relaxed);
        return t - h;
    }

    // Only the holder of the drain flag calls this.
    bool pop(const char** line) {
        const size_t pos = head.load(std::memory_order_relaxed);
        Cell& c = cells[pos % kDebugTraceQueueLines];
        const size_t seq = c.sequence.load(std::memory_order_acquire);
        if (static_cast<std::ptrdiff_t>(seq - (pos + 1)) < 0)
            return false; // empty
        *line = c.line;
        head.store(pos + 1, std::memory_order_relaxed);
        c.sequence.store(pos + kDebugTraceQueueLines, std::memory_order_release);
        return true;
    }

private:
    struct Cell {
        std::atomic<size_t> sequence{0};
        const char* line = nullptr;
    };
    Cell cells[kDebugTraceQueueLines];
    std::atomic<size_t> tail{0};
    std::atomic<size_t> head{0};
};

LineQueue_c gLaterLines;
std::atomic<uint32_t> gDroppedLines{0};
std::atomic<bool> gDraining{false};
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
    emitLine(line);
}

void debugTraceLater(const char* literalLine) {
    if (literalLine == nullptr)
        return;
    if (!gLaterLines.push(literalLine))
        gDroppedLines.fetch_add(1, std::memory_order_relaxed);
}

void flushDebugTrace() {
    if (gDraining.exchange(true, std::memory_order_acquire))
        return;
    // Only the lines queued now, and at most kDebugTraceFlushLines: an audio thread that
    // keeps tracing while the system output is slow cannot hold the flush for long.
    const size_t queued = gLaterLines.queued();
    size_t left = queued < kDebugTraceFlushLines ? queued : kDebugTraceFlushLines;
    const bool takesAll = left == queued;
    const char* line = nullptr;
    while (left-- > 0 && gLaterLines.pop(&line))
        emitLine(line);
    // The count follows the lines that were waiting when the drops happened.
    const uint32_t dropped = takesAll ? gDroppedLines.exchange(0, std::memory_order_relaxed) : 0;
    if (dropped > 0)
        debugTrace("debug trace: %u lines of the audio thread dropped (no idle call emptied the queue)",
                   static_cast<unsigned>(dropped));
    gDraining.store(false, std::memory_order_release);
}

void setDebugTraceCapture(bool on) { gCapture.store(on, std::memory_order_release); }

std::vector<std::string> takeDebugTraceLines() {
    Captured_c& c = captured();
    std::lock_guard<std::mutex> hold(c.mutex);
    std::vector<std::string> out;
    out.swap(c.lines);
    return out;
}

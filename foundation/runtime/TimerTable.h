#pragma once
// The process-wide timer table shared by Timer.cpp and the system-specific sources.
//
// A fixed table (no allocation after load) under one lock that is only held for short
// table work, never while a callback runs. A callback in progress is listed in a second
// small table; stopping a timer removes its entry (so no new call can start) and then
// waits until no call of it is in progress on another thread. A stop from inside its own
// callback does not wait.

#include "foundation/runtime/Lock.h"

#include <cstdint>
#include <thread>

class Timer_c;

constexpr int kMaxTimers = 256;        // timers alive at once in one process
constexpr int kMaxTimerCallsInFlight = 64; // callbacks running at once (nesting included)

struct TimerEntry_c {
    uintptr_t id = 0;      // 0 = free slot
    Timer_c* timer = nullptr;
    int32_t periodMs = 0;
    int32_t nextDueMs = 0; // only used where timers are pumped
};

struct TimerCall_c {
    Timer_c* timer = nullptr; // null = free
    std::thread::id thread;
};

struct TimerTable_c {
    Lock_c lock;
    TimerEntry_c entries[kMaxTimers];
    TimerCall_c calls[kMaxTimerCallsInFlight];
    uintptr_t nextId = 1; // ids handed out where the system gives none
};

TimerTable_c& timerTable();

// Calls the timer of the entry with this id, unless it has been stopped. Any thread.
void dispatchTimer(uintptr_t id, uint32_t message, uint32_t timeMs);

// System part: creates the system timer (table locked); 0 on failure.
uintptr_t systemStartTimer(int32_t periodMs);
// System part: kills the system timer (table locked).
void systemStopTimer(uintptr_t id);

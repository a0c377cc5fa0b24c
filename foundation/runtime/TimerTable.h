#pragma once
// The process-wide timer table shared by Timer.cpp and the system-specific sources.

#include "foundation/runtime/Lock.h"

#include <cstdint>
#include <map>

class Timer_c;

struct TimerEntry_c {
    Timer_c* timer = nullptr;
    int32_t periodMs = 0;
    int32_t nextDueMs = 0; // only used where timers are pumped
};

struct TimerTable_c {
    Lock_c lock; // held while the table changes and while a callback runs
    std::map<uintptr_t, TimerEntry_c> entries;
    uintptr_t nextId = 1; // ids handed out where the system gives none
};

TimerTable_c& timerTable();

// System part: creates the system timer for the entry (table locked); 0 on failure.
uintptr_t systemStartTimer(int32_t periodMs);
// System part: kills the system timer (table locked).
void systemStopTimer(uintptr_t id);

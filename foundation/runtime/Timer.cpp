#include "foundation/runtime/Timer.h"

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/TimerTable.h"

TimerTable_c& timerTable() {
    // Never destroyed: timers may be stopped from static destructors.
    static TimerTable_c* table = new TimerTable_c();
    return *table;
}

Timer_c::Timer_c() = default;

Timer_c::~Timer_c() {
    stop();
    callback_ = nullptr;
}

bool Timer_c::start(TimerCallback_t callback, int32_t periodMs, void* userData) {
    if (running_)
        stop();
    callback_ = callback;
    period_ = periodMs;
    userData_ = userData;

    TimerTable_c& table = timerTable();
    ScopedLock_c hold(table.lock);
    const int32_t period = periodMs < 1 ? 1 : periodMs;
    const uintptr_t id = systemStartTimer(period);
    if (id == 0) {
        running_ = false;
        timerId_ = 0;
        return false;
    }
    TimerEntry_c entry;
    entry.timer = this;
    entry.periodMs = period;
    entry.nextDueMs = static_cast<int32_t>(static_cast<uint32_t>(getTimeMs()) +
                                           static_cast<uint32_t>(period));
    table.entries[id] = entry;
    timerId_ = id;
    running_ = true;
    return true;
}

void Timer_c::stop() {
    TimerTable_c& table = timerTable();
    ScopedLock_c hold(table.lock);
    if (timerId_ != 0) {
        systemStopTimer(timerId_);
        auto it = table.entries.find(timerId_);
        if (it != table.entries.end() && it->second.timer == this)
            table.entries.erase(it);
        timerId_ = 0;
    }
    running_ = false;
}

void Timer_c::fire(uint32_t message, uintptr_t timerId, uint32_t timeMs) {
    if (callback_ != nullptr)
        callback_(userData_, message, timerId, timeMs);
}

int activeTimerCount() {
    TimerTable_c& table = timerTable();
    ScopedLock_c hold(table.lock);
    return static_cast<int>(table.entries.size());
}

/*
 * Couples Timer_c objects to system timers through one shared table. start() retains the timer
 * service, then enters an id and the object in a free slot. A system tick comes back as an id
 * through dispatchTimer(), which looks up the object and lists the call before firing it unlocked.
 * stop() removes the entry first and then waits for listed calls on other threads.
 */
#include "foundation/runtime/Timer.h"

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/TimerTable.h"

TimerTable_c& timerTable() {
    // Never destroyed: timers may be stopped from static destructors.
    static TimerTable_c* table = new TimerTable_c();
    return *table;
}

namespace {
TimerEntry_c* findEntry(TimerTable_c& table, uintptr_t id) {
    // Free slots carry id 0, so a search for 0 would otherwise return one of them.
    if (id == 0)
        return nullptr;
    for (TimerEntry_c& e : table.entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Calls on the asking thread don't count: a callback stopping its own timer would otherwise wait
// for itself forever.
bool callInProgressElsewhere(const TimerTable_c& table, const Timer_c* timer) {
    const std::thread::id self = std::this_thread::get_id();
    for (const TimerCall_c& c : table.calls)
        if (c.timer == timer && c.thread != self)
            return true;
    return false;
}
} // namespace

void dispatchTimer(uintptr_t id, uint32_t message, uint32_t timeMs) {
    TimerTable_c& table = timerTable();
    table.lock.lock();
    TimerEntry_c* entry = findEntry(table, id);
    TimerCall_c* call = nullptr;
    if (entry != nullptr) {
        for (TimerCall_c& c : table.calls)
            if (c.timer == nullptr) {
                call = &c;
                break;
            }
    }
    if (call == nullptr) { // stopped, or too many calls nested: no call
        table.lock.unlock();
        return;
    }
    Timer_c* timer = entry->timer;
    // Listed before the lock is dropped, so a stop() on another thread sees this call and waits
    // instead of letting the timer be destroyed under it.
    call->timer = timer;
    call->thread = std::this_thread::get_id();
    table.lock.unlock();

    timer->fire(message, id, timeMs);

    table.lock.lock();
    call->timer = nullptr;
    call->thread = std::thread::id();
    table.lock.unlock();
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

    timerServiceRetain();
    if (!enterTable(periodMs)) {
        // Balances the retain here, because timerId_ stays 0 and a later stop() won't release.
        timerServiceRelease();
        return false;
    }
    return true;
}

bool Timer_c::enterTable(int32_t periodMs) {
    TimerTable_c& table = timerTable();
    ScopedLock_c hold(table.lock);
    TimerEntry_c* slot = nullptr;
    for (TimerEntry_c& e : table.entries)
        if (e.id == 0) {
            slot = &e;
            break;
        }
    const int32_t period = periodMs < 1 ? 1 : periodMs;
    const uintptr_t id = slot != nullptr ? systemStartTimer(period) : 0;
    if (id == 0) {
        running_ = false;
        timerId_ = 0;
        return false;
    }
    slot->id = id;
    slot->timer = this;
    slot->periodMs = period;
    // Added unsigned so the clock may wrap: 2147483640 + 50 gives -2147483606.
    slot->nextDueMs = static_cast<int32_t>(static_cast<uint32_t>(getTimeMs()) +
                                           static_cast<uint32_t>(period));
    timerId_ = id;
    running_ = true;
    return true;
}

void Timer_c::stop() {
    TimerTable_c& table = timerTable();
    table.lock.lock();
    const bool wasEntered = timerId_ != 0;
    if (timerId_ != 0) {
        systemStopTimer(timerId_);
        TimerEntry_c* entry = findEntry(table, timerId_);
        if (entry != nullptr && entry->timer == this)
            *entry = TimerEntry_c();
        timerId_ = 0;
    }
    running_ = false;
    // No new call can start now; let a call in progress on another thread finish.
    while (callInProgressElsewhere(table, this)) {
        // The thread in the callback needs this lock to clear its call slot.
        table.lock.unlock();
        std::this_thread::yield();
        table.lock.lock();
    }
    table.lock.unlock();
    // Released only after unlocking, since the release may join a timer thread that itself takes
    // the table lock.
    if (wasEntered)
        timerServiceRelease();
}

void Timer_c::fire(uint32_t message, uintptr_t timerId, uint32_t timeMs) {
    if (callback_ != nullptr)
        callback_(userData_, message, timerId, timeMs);
}

int activeTimerCount() {
    TimerTable_c& table = timerTable();
    ScopedLock_c hold(table.lock);
    int n = 0;
    for (const TimerEntry_c& e : table.entries)
        if (e.id != 0)
            ++n;
    return n;
}

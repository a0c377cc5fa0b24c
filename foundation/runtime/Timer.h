#pragma once
// Timer_c: a periodic timer without a window that calls a callback with its user data.
//
// Every started timer is entered in one process-wide table keyed by its timer id (room for
// 256 timers), guarded by a lock that is held only for short table work, never while a
// callback runs. stop() and the destructor remove the entry, so once stop() has returned
// the callback is never called again: a stop from another thread waits for a callback of
// this timer in progress to finish; a stop from inside the callback itself does not wait.
//
// Windows: SetTimer without a window; the system calls back from the message loop of the
// thread that started the timer. Elsewhere there is no timer thread (the host calls the
// plug-in's idle instead): the timers fire only when someone calls pumpTimers().
//
// Threads: GUI thread (start, stop, destruction, pumping; start and stop take the table
// lock briefly and never allocate); callbacks run on the pumping thread.

#include <cstdint>

// (user data, message, timer id, system time in ms), the last three as the system passes
// them to a timer procedure.
using TimerCallback_t = void (*)(void* userData, uint32_t message, uintptr_t timerId,
                                 uint32_t timeMs);

class Timer_c {
public:
    Timer_c();
    virtual ~Timer_c();

    Timer_c(const Timer_c&) = delete;
    Timer_c& operator=(const Timer_c&) = delete;

    // Stores the three values and starts the timer; a running timer is stopped first.
    // Returns whether it runs.
    bool start(TimerCallback_t callback, int32_t periodMs, void* userData);
    // Stops the timer; no callback runs after this returns.
    void stop();
    // Calls the callback with the user data and the three values, when one is set.
    void fire(uint32_t message, uintptr_t timerId, uint32_t timeMs);

    bool isRunning() const { return running_; }
    int32_t getPeriod() const { return period_; }
    uintptr_t getTimerId() const { return timerId_; }

private:
    int32_t period_ = 50;           // ms
    void* userData_ = nullptr;
    TimerCallback_t callback_ = nullptr;
    bool running_ = false;
    uintptr_t timerId_ = 0;         // 0 = none
};

// Fires the timers that are due. Elsewhere than Windows: every timer whose next due time
// (start time + k * period on the ms clock) is at or before nowMs fires once; returns how
// many fired. Windows: dispatches the WM_TIMER messages pending for the calling thread
// (nowMs is not used). GUI thread.
int pumpTimers(int32_t nowMs);

// Number of timers in the table (for tests).
int activeTimerCount();

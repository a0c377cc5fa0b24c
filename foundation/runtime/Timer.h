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
// thread that started the timer.
// Elsewhere no message loop serves timers, so while at least one timer runs, one thread of
// the library stands in for the system's timer service: it sleeps until the next timer is
// due and fires it through pumpTimers(). This is the only thread the library starts of its
// own; it is joined when the last timer stops. Unit tests that pump timers by hand switch
// it off (setTimerThreadEnabled, or TARVO_TIMER_THREAD=0 in the environment).
//
// Threads: start, stop and destruction on any thread but the audio thread (start and stop
// take the table lock briefly; the first start and the last stop also start and join the
// timer thread). Callbacks run on the thread that pumps: the starting thread's message
// loop on Windows, the timer thread elsewhere.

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
    // Takes a table slot and the system timer; false when there is none.
    bool enterTable(int32_t periodMs);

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

// True where a timer fires only from the message loop of the thread that started it
// (Windows); false where the timer thread fires it, whichever thread started it.
bool timersNeedMessageLoop();
// Elsewhere than Windows: whether the next first start runs the timer thread (default: on,
// unless the environment variable TARVO_TIMER_THREAD is "0"). Windows: no effect. Switch it
// only while no timer runs.
void setTimerThreadEnabled(bool on);

// The system part's share of start and stop (Timer_win32.cpp / Timer_posix.cpp), called
// outside the table lock: retain before a timer is entered, release after it has left the
// table. The timer thread runs while any timer is retained.
void timerServiceRetain();
void timerServiceRelease();

#pragma once
// A GUI timer: while running it calls target->notify(timer, CVSTGUITimer::kMsgTimer) every
// fire time. Windows: a system timer on the GUI thread's message loop. Linux: a timer of
// the wall clock that the X11 frames fire from the editor's idle (fireSystemTimers), so
// it fires only as often as the host calls that. After useManualClock(true), timers run on
// the kit's manual clock, which advanceManualClock() moves forward (tests,
// deterministic). GUI thread.

#include <cstdint>

#include "platform/gui/CBaseObject.h"

class CVSTGUITimer : public CBaseObject {
public:
    static const char* kMsgTimer;

    // fireTime in milliseconds (at least 1).
    CVSTGUITimer(CBaseObject* target, int32_t fireTime = 100);
    ~CVSTGUITimer() override;

    bool start();
    bool stop();
    bool isRunning() const { return running; }
    // Takes effect at once; a running timer counts the new time from now.
    bool setFireTime(int32_t ms);
    int32_t getFireTime() const { return fireTime; }

    // Every timer started afterwards runs on the manual clock.
    static void useManualClock(bool on);
    // Moves the manual clock by ms, firing the due timers in time order (a timer due
    // several times fires several times).
    static void advanceManualClock(uint32_t ms);
    // Milliseconds of the manual clock.
    static uint32_t manualClockNow();

    // Called by the system timer and the manual clock.
    void fire();
    // Fires every system timer that is due, at most once each (Linux: the X11 frames'
    // idle; nothing to do where the system fires its timers itself).
    static void fireSystemTimers();

private:
    bool startSystemTimer();
    void stopSystemTimer();

    CBaseObject* target;
    int32_t fireTime;
    bool running = false;
    bool manual = false;
    uintptr_t systemId = 0;
    uint32_t dueAt = 0;  // manual clock ms
};

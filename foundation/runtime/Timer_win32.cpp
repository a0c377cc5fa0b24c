#include "foundation/runtime/Timer.h"

#include "foundation/runtime/TimerTable.h"

#include <windows.h>

namespace {
// The one timer procedure for all timers: finds the timer by its id; stopped timers are
// no longer in the table.
void CALLBACK timerProc(HWND, UINT message, UINT_PTR id, DWORD timeMs) {
    dispatchTimer(static_cast<uintptr_t>(id), message, timeMs);
}
} // namespace

uintptr_t systemStartTimer(int32_t periodMs) {
    return static_cast<uintptr_t>(SetTimer(nullptr, 0, static_cast<UINT>(periodMs), timerProc));
}

void systemStopTimer(uintptr_t id) { KillTimer(nullptr, static_cast<UINT_PTR>(id)); }

int pumpTimers(int32_t /*nowMs*/) {
    int dispatched = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        DispatchMessageW(&msg);
        ++dispatched;
    }
    return dispatched;
}

// The system serves the timers from the starting thread's message loop; nothing to run.
void timerServiceRetain() {}

void timerServiceRelease() {}

bool timersNeedMessageLoop() { return true; }

void setTimerThreadEnabled(bool) {}

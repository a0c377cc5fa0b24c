#include <windows.h>

#include <map>

#include "platform/gui/CVSTGUITimer.h"

namespace {

// Thread timers of the GUI thread by their system id.
std::map<UINT_PTR, CVSTGUITimer*>& timersById() {
    static std::map<UINT_PTR, CVSTGUITimer*> timers;
    return timers;
}

void CALLBACK onSystemTimer(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = timersById().find(id);
    // A tick already queued when its timer stopped finds no entry and is dropped.
    if (it != timersById().end()) it->second->fire();
}

}  // namespace

bool CVSTGUITimer::startSystemTimer() {
    const UINT_PTR id = SetTimer(nullptr, 0, UINT(fireTime), onSystemTimer);
    // On failure start() falls back to the manual clock.
    if (!id) return false;
    systemId = id;
    timersById()[id] = this;
    return true;
}

void CVSTGUITimer::stopSystemTimer() {
    if (!systemId) return;
    KillTimer(nullptr, systemId);
    timersById().erase(systemId);
    systemId = 0;
}

// The message loop fires the system timers.
void CVSTGUITimer::fireSystemTimers() {}

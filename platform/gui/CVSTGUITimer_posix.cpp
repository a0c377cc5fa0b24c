// System timers without a message loop: a process-wide list of the running timers with
// the wall-clock time each is due. fireSystemTimers() (the X11 frames' idle, GUI thread)
// fires the earliest due timer that has not fired in this pass and looks again, so a
// handler may start, stop or delete any timer (a stopped timer leaves the list at once).
// A timer that fell behind fires once and counts its next time from now.
#include "platform/gui/CVSTGUITimer.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct SystemTimer {
    CVSTGUITimer* timer;
    int64_t dueAt;     // ms of the steady clock
    uint64_t firedIn;  // the pass it fired in
};

std::vector<SystemTimer>& systemTimers() {
    static std::vector<SystemTimer> list;
    return list;
}

uint64_t passCount = 0;

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool CVSTGUITimer::startSystemTimer() {
    systemTimers().push_back(SystemTimer{this, nowMs() + fireTime, 0});
    systemId = 1;
    return true;
}

void CVSTGUITimer::stopSystemTimer() {
    auto& list = systemTimers();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const SystemTimer& t) { return t.timer == this; }),
               list.end());
    systemId = 0;
}

void CVSTGUITimer::fireSystemTimers() {
    const uint64_t pass = ++passCount;
    const int64_t now = nowMs();
    auto& list = systemTimers();
    for (;;) {
        SystemTimer* next = nullptr;
        for (SystemTimer& t : list)
            if (t.firedIn != pass && t.dueAt <= now && (!next || t.dueAt < next->dueAt)) next = &t;
        if (!next) break;
        next->firedIn = pass;
        next->dueAt = now + next->timer->getFireTime();
        next->timer->fire();  // may change the list
    }
}

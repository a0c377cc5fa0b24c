// The manual clock: a process-wide list of the running manual timers, each with the clock
// time it is due next. advanceManualClock() fires the earliest due timer, moves its due
// time on by its fire time and looks again, so a handler may start, stop or delete any
// timer (a stopped or deleted timer leaves the list at once).
#include "platform/gui/CVSTGUITimer.h"

#include <algorithm>
#include <vector>

const char* CVSTGUITimer::kMsgTimer = "timer";

namespace {

struct ManualClock {
    std::vector<CVSTGUITimer*> running;
    uint32_t now = 0;  // ms
    bool forced = false;
};

ManualClock& manualClock() {
    static ManualClock clock;
    return clock;
}

void dropManual(CVSTGUITimer* t) {
    auto& list = manualClock().running;
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

}  // namespace

CVSTGUITimer::CVSTGUITimer(CBaseObject* target, int32_t ms) : target(target), fireTime(ms < 1 ? 1 : ms) {}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
    if (running) return true;
    manual = manualClock().forced || !startSystemTimer();
    if (manual) {
        dueAt = manualClock().now + uint32_t(fireTime);
        manualClock().running.push_back(this);
    }
    running = true;
    return true;
}

bool CVSTGUITimer::stop() {
    if (!running) return true;
    if (manual)
        dropManual(this);
    else
        stopSystemTimer();
    running = false;
    return true;
}

bool CVSTGUITimer::setFireTime(int32_t ms) {
    fireTime = ms < 1 ? 1 : ms;
    if (running) {
        if (manual) {
            dueAt = manualClock().now + uint32_t(fireTime);
        } else {
            stopSystemTimer();
            if (!startSystemTimer()) {
                manual = true;
                dueAt = manualClock().now + uint32_t(fireTime);
                manualClock().running.push_back(this);
            }
        }
    }
    return true;
}

void CVSTGUITimer::fire() {
    if (running && target) target->notify(this, kMsgTimer);
}

void CVSTGUITimer::useManualClock(bool on) { manualClock().forced = on; }

uint32_t CVSTGUITimer::manualClockNow() { return manualClock().now; }

void CVSTGUITimer::advanceManualClock(uint32_t ms) {
    ManualClock& clock = manualClock();
    const uint32_t end = clock.now + ms;
    for (;;) {
        CVSTGUITimer* next = nullptr;
        for (CVSTGUITimer* t : clock.running)
            if (int32_t(t->dueAt - end) <= 0 && (!next || int32_t(t->dueAt - next->dueAt) < 0)) next = t;
        if (!next) break;
        clock.now = next->dueAt;
        next->dueAt += uint32_t(next->fireTime);
        next->fire();
    }
    clock.now = end;
}

#include "foundation/runtime/Timer.h"

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/TimerTable.h"

#include <vector>

uintptr_t systemStartTimer(int32_t /*periodMs*/) {
    TimerTable_c& table = timerTable();
    uintptr_t id = table.nextId++;
    if (table.nextId == 0)
        table.nextId = 1;
    return id;
}

void systemStopTimer(uintptr_t /*id*/) {}

int pumpTimers(int32_t nowMs) {
    TimerTable_c& table = timerTable();
    ScopedLock_c hold(table.lock);
    // Ids first: callbacks may start and stop timers while we walk.
    std::vector<uintptr_t> ids;
    ids.reserve(table.entries.size());
    for (const auto& kv : table.entries)
        ids.push_back(kv.first);
    int fired = 0;
    for (uintptr_t id : ids) {
        auto it = table.entries.find(id);
        if (it == table.entries.end())
            continue; // killed by an earlier callback
        TimerEntry_c& entry = it->second;
        if (clockDiffMs(nowMs, entry.nextDueMs) < 0)
            continue;
        entry.nextDueMs = static_cast<int32_t>(static_cast<uint32_t>(nowMs) +
                                               static_cast<uint32_t>(entry.periodMs));
        Timer_c* timer = entry.timer;
        ++fired;
        timer->fire(0x0113 /* the timer message number */, id, static_cast<uint32_t>(nowMs));
    }
    return fired;
}

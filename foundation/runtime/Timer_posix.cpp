/*
 * Keeps timers as table entries only, and pumpTimers() fires the due ones on the calling thread.
 */
#include "foundation/runtime/Timer.h"

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/TimerTable.h"

uintptr_t systemStartTimer(int32_t /*periodMs*/) {
    TimerTable_c& table = timerTable();
    const uintptr_t id = table.nextId++;
    // 0 marks a free slot and a failed start, so the counter skips it when it wraps.
    if (table.nextId == 0)
        table.nextId = 1;
    return id;
}

void systemStopTimer(uintptr_t /*id*/) {}

int pumpTimers(int32_t nowMs) {
    TimerTable_c& table = timerTable();
    int fired = 0;
    for (int i = 0; i < kMaxTimers; ++i) {
        table.lock.lock();
        TimerEntry_c& entry = table.entries[i];
        uintptr_t id = 0;
        if (entry.id != 0 && clockDiffMs(nowMs, entry.nextDueMs) >= 0) {
            id = entry.id;
            // Counted from nowMs, so missed periods are not made up: due 1000, period 50, pumped
            // at 1120 fires once and is next due at 1170.
            entry.nextDueMs = static_cast<int32_t>(static_cast<uint32_t>(nowMs) +
                                                   static_cast<uint32_t>(entry.periodMs));
        }
        table.lock.unlock();
        if (id != 0) {
            ++fired;
            dispatchTimer(id, 0x0113 /* the timer message number */, static_cast<uint32_t>(nowMs));
        }
    }
    return fired;
}

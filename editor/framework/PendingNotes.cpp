/*
 * Passes notes between threads through a fixed array behind a spin flag: push tries the flag once,
 * take yields until it gets it.
 */
#include "editor/framework/PendingNotes.h"

#include <thread>

bool PendingNotes_c::push(const PendingNote_c& entry) {
    if (busy.test_and_set(std::memory_order_acquire)) {
        return false;
    }
    const bool room = count < kCapacity;
    if (room) {
        entries[count++] = entry;
    }
    busy.clear(std::memory_order_release);
    return room;
}

// out needs room for kCapacity entries, as the count is known only afterwards.
int32_t PendingNotes_c::take(PendingNote_c* out) {
    while (busy.test_and_set(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    const int32_t n = count;
    for (int32_t i = 0; i < n; ++i) {
        out[i] = entries[i];
    }
    count = 0;
    busy.clear(std::memory_order_release);
    return n;
}

void PendingNotes_c::clear() {
    PendingNote_c scratch[kCapacity];
    take(scratch);
}

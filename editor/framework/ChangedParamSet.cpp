/*
 * Collects distinct indexes in a small array behind a spin flag. Queuing tries the flag once and
 * falls back to the full-refresh request, while taking and clearing spin until they hold it.
 */
#include "editor/framework/ChangedParamSet.h"

#include <thread>

bool ChangedParamSet_c::acquire(bool wait) {
    // test_and_set returns the earlier state, so the loop ends once this thread is the one that
    // set the flag.
    while (busy.test_and_set(std::memory_order_acquire)) {
        if (!wait) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void ChangedParamSet_c::queue(int32_t index) {
    if (!acquire(false)) {
        full.store(true);
        return;
    }
    const int32_t n = count.load(std::memory_order_relaxed);
    bool present = false;
    for (int32_t i = 0; i < n; ++i) {
        if (entries[i] == index) {
            present = true;
            break;
        }
    }
    if (!present) {
        if (n >= kCapacity) {
            full.store(true);
        } else {
            entries[n] = index;
            count.store(n + 1, std::memory_order_relaxed);
        }
    }
    release();
}

int32_t ChangedParamSet_c::take(int32_t* out, bool* fullRefresh) {
    acquire(true);
    const int32_t n = count.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < n; ++i) {
        // Reads from the back: entries 3, 7, 9 come out as 9, 7, 3.
        out[i] = entries[n - 1 - i];
    }
    count.store(0, std::memory_order_relaxed);
    *fullRefresh = full.exchange(false);
    release();
    return n;
}

void ChangedParamSet_c::clear() {
    acquire(true);
    count.store(0, std::memory_order_relaxed);
    full.store(false);
    release();
}

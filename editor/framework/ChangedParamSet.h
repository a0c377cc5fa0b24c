#pragma once
// ChangedParamSet_c: the host-parameter indexes that wait for the editor's next idle call.
//
// The plug-in reports changes from whatever thread makes them, the audio thread included;
// the editor's idle call drains the set on the GUI thread. The set is guarded by a tiny
// spin flag that is held only for a handful of instructions. A thread that finds the flag
// held never waits for it: it raises the full-refresh request instead (an atomic), which
// makes the next idle refresh every control. Showing a change twice does no harm, losing
// one would, so every path ends in "queued" or "full refresh".
//
// At most 64 distinct indexes are held; the 65th asks for a full refresh. An index already
// in the set is not added again. The drain hands the indexes out last queued first.

#include <atomic>
#include <cstdint>

class ChangedParamSet_c {
public:
    static constexpr int32_t kCapacity = 64;

    // Any thread. Never waits.
    void queue(int32_t index);
    // Any thread: the next drain refreshes everything.
    void requestFull() { full.store(true); }
    bool isFullPending() const { return full.load(); }
    // GUI thread: drops the full-refresh request alone.
    void clearFullRequest() { full.store(false); }
    bool isEmpty() const { return count.load() == 0 && !full.load(); }

    // GUI thread. Takes the waiting indexes out (last queued first) into out (room for
    // kCapacity) and the full-refresh request; both are cleared. Returns the number taken.
    int32_t take(int32_t* out, bool* fullRefresh);
    // GUI thread: forgets everything.
    void clear();

private:
    bool acquire(bool wait);
    void release() { busy.clear(std::memory_order_release); }

    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::atomic<bool> full{false};
    std::atomic<int32_t> count{0};
    int32_t entries[kCapacity] = {};
};

#include "host/synth/ProcessGate.h"

namespace {
// The blocks that the calling thread is inside, per gate. A rebuild made on this thread
// (a host that changes the sample rate from inside a block) does not wait for them, only
// for the blocks of other threads. A thread is inside the blocks of a handful of plug-in
// objects at most; past the table's end a block is not recorded, and a rebuild from inside
// it then waits for it like for any other.
struct ThreadBlocks {
    const ProcessGate* gate;
    int depth;
};
constexpr int kThreadBlockSlots = 8;
thread_local ThreadBlocks tBlocks[kThreadBlockSlots] = {};

ThreadBlocks* findSlot(const ProcessGate* gate, bool create) {
    ThreadBlocks* freeSlot = nullptr;
    for (ThreadBlocks& s : tBlocks) {
        if (s.gate == gate) {
            return &s;
        }
        if (!s.gate && !freeSlot) {
            freeSlot = &s;
        }
    }
    if (create && freeSlot) {
        freeSlot->gate = gate;
        freeSlot->depth = 0;
        return freeSlot;
    }
    return nullptr;
}
}  // namespace

bool ProcessGate::enterBlock() {
    blocks_.fetch_add(1, std::memory_order_seq_cst);
    if (rebuilds_.load(std::memory_order_seq_cst) > 0) {
        blocks_.fetch_sub(1, std::memory_order_seq_cst);
        return false;
    }
    if (ThreadBlocks* s = findSlot(this, true)) {
        ++s->depth;
    }
    return true;
}

void ProcessGate::leaveBlock() {
    if (ThreadBlocks* s = findSlot(this, false)) {
        if (--s->depth <= 0) {
            s->gate = nullptr;
            s->depth = 0;
        }
    }
    blocks_.fetch_sub(1, std::memory_order_seq_cst);
}

void ProcessGate::beginRebuild(WaitFn wait, void* ctx) {
    rebuilds_.fetch_add(1, std::memory_order_seq_cst);
    const ThreadBlocks* own = findSlot(this, false);
    const int ownDepth = own ? own->depth : 0;
    while (blocks_.load(std::memory_order_seq_cst) > ownDepth) {
        if (wait) {
            wait(ctx);
        }
    }
}

void ProcessGate::endRebuild() { rebuilds_.fetch_sub(1, std::memory_order_seq_cst); }

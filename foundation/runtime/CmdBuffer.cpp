/*
 * Queues command records in a ring that one thread at a time may touch under a spin guard, with a
 * lock-free inbox beside it. Pushes, removals and cancellations that find the guard taken are
 * published to the inbox instead of waiting. A thread that gets the guard applies the waiting
 * operations before its own and checks again after letting go, so deferred work is not left
 * behind. Discarded records are reported to the drop handler unless their pointers are still
 * carried by a record that stays.
 */
#include "foundation/runtime/CmdBuffer.h"

#include <new>
#include <thread>

CmdBuffer_c::CmdBuffer_c(int32_t capacity) : capacity_(capacity) {
    if (capacity_ < 1)
        return;
    records_ = new (std::nothrow) CmdRecord_c[static_cast<size_t>(capacity_) + 1];
    if (records_ == nullptr)
        return;
    // A power of two lets a mask replace the modulo: capacity 5 gives 8 slots and mask 7. One slot
    // would not do, because "published" and "free for the next lap" would then be the same number.
    size_t slots = 2;
    while (slots < static_cast<size_t>(capacity_))
        slots <<= 1;
    pending_ = new (std::nothrow) Pending_c[slots];
    // Without an inbox the ring is given up too; a null records_ is what the public operations
    // test for.
    if (pending_ == nullptr) {
        delete[] records_;
        records_ = nullptr;
        return;
    }
    pendingMask_ = slots - 1;
    // A slot is free for position p when its seq equals p, and published when it is p + 1.
    for (size_t i = 0; i < slots; ++i)
        pending_[i].seq.store(i, std::memory_order_relaxed);
}

CmdBuffer_c::~CmdBuffer_c() {
    if (records_ != nullptr) {
        acquireWaiting();
        // A drop handler may post again while we drop; a few rounds take those too.
        for (int round = 0; round < 8; ++round) {
            applyPending();
            if (readIndex_ == writeIndex_)
                break;
            while (readIndex_ != writeIndex_) {
                // Copied and stepped past before the handler runs; whatever the handler posts
                // meanwhile lands in the inbox for the next round.
                const CmdRecord_c r = records_[readIndex_];
                readIndex_ = nextIndex(readIndex_);
                drop(r);
            }
        }
        guard_.store(false, std::memory_order_seq_cst);
    }
    delete[] pending_;
    delete[] records_;
    pending_ = nullptr;
    records_ = nullptr;
}

// The handler may run with the guard held, so it must not call contains or count, which would wait
// for that guard forever.
void CmdBuffer_c::setDropHandler(CmdDropHandler_t handler, void* context) {
    dropHandler_ = handler;
    dropContext_ = context;
}

// ---- guard -------------------------------------------------------------------------

bool CmdBuffer_c::tryAcquire() {
    // Looking first avoids writing to the shared flag while another thread holds it.
    if (guard_.load(std::memory_order_seq_cst))
        return false;
    return !guard_.exchange(true, std::memory_order_seq_cst);
}

void CmdBuffer_c::acquireWaiting() {
    while (!tryAcquire())
        std::this_thread::yield();
}

void CmdBuffer_c::releaseAndFlush() {
    for (;;) {
        // The inbox is checked after the release because an operation may be published just before
        // it. With sequentially consistent order on both sides, either this thread sees the
        // operation or its poster finds the guard released.
        guard_.store(false, std::memory_order_seq_cst);
        // An operation deferred while we held the guard: apply it unless someone else has
        // taken the guard meanwhile (then that thread applies it).
        if (!pendingReady() || !tryAcquire())
            return;
        applyPending();
    }
}

// ---- inbox -------------------------------------------------------------------------

bool CmdBuffer_c::pendingReady() const {
    // Read without the guard: a published slot at the dequeue position means work waits.
    // A stale position at worst costs one more try of the guard.
    if (pending_ == nullptr)
        return false;
    const size_t pos = pendingDequeue_.load(std::memory_order_seq_cst);
    return pending_[pos & pendingMask_].seq.load(std::memory_order_seq_cst) == pos + 1;
}

bool CmdBuffer_c::enqueuePending(const CmdRecord_c& record, int32_t op) {
    if (pending_ == nullptr)
        return false;
    size_t pos = pendingEnqueue_.load(std::memory_order_relaxed);
    Pending_c* slot = nullptr;
    for (;;) {
        slot = &pending_[pos & pendingMask_];
        const size_t seq = slot->seq.load(std::memory_order_acquire);
        // With 8 slots, position 8 maps to slot 0. Its seq is 8 once position 0 was applied (zero:
        // free), still 1 if not (negative: full), and 9 if another poster filled it first
        // (positive: reload).
        const intptr_t dif = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
        if (dif == 0) {
            // A failed exchange has already loaded the current position into pos, so the loop just
            // looks again.
            if (pendingEnqueue_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                break;
        } else if (dif < 0) {
            return false; // inbox full
        } else {
            pos = pendingEnqueue_.load(std::memory_order_relaxed);
        }
    }
    slot->record = record;
    slot->op = op;
    // Publishing comes last: until seq reads pos + 1, applyPending treats the slot as unfinished
    // and leaves it alone.
    slot->seq.store(pos + 1, std::memory_order_seq_cst);
    return true;
}

void CmdBuffer_c::applyPending() {
    if (pending_ == nullptr)
        return;
    for (;;) {
        const size_t pos = pendingDequeue_.load(std::memory_order_relaxed);
        Pending_c& slot = pending_[pos & pendingMask_];
        const size_t seq = slot.seq.load(std::memory_order_acquire);
        if (seq != pos + 1)
            return; // empty, or the next one is still being written by its poster
        // Copied out first, since a poster may refill the slot as soon as seq moves on by a full
        // lap.
        const CmdRecord_c record = slot.record;
        const int32_t op = slot.op;
        slot.seq.store(pos + pendingMask_ + 1, std::memory_order_release);
        pendingDequeue_.store(pos + 1, std::memory_order_seq_cst);
        if (op == kOpRemoveEqual)
            removeEqualLocked(record, nullptr);
        else if (op == kOpCancelCode)
            cancelCodeLocked(record.code);
        else
            applyPush(record, op);
    }
}

// ---- ring work (guard held) ----------------------------------------------------------

void CmdBuffer_c::drop(const CmdRecord_c& record) {
    if (record.code != 0 && dropHandler_ != nullptr)
        dropHandler_(dropContext_, record);
}

bool CmdBuffer_c::appendLocked(const CmdRecord_c& record) {
    const int32_t next = nextIndex(writeIndex_);
    // One slot stays unused so that equal indices can only mean an empty ring. A record that does
    // not fit is dropped, not the oldest one.
    if (next == readIndex_) {
        drop(record);
        return false;
    }
    records_[writeIndex_] = record; // the slot is filled before the index moves on
    writeIndex_ = next;
    return true;
}

bool CmdBuffer_c::containsLocked(const CmdRecord_c& record) const {
    for (int32_t i = readIndex_; i != writeIndex_; i = nextIndex(i))
        if (records_[i].equals(record))
            return true;
    return false;
}

// Compacts the ring in place: kept trails i and receives each record that stays, so their order is
// preserved.
void CmdBuffer_c::removeEqualLocked(const CmdRecord_c& record, const CmdRecord_c* survivor) {
    int32_t kept = readIndex_;
    bool droppedOne = false;
    void* lastD = nullptr;
    void* lastE = nullptr;
    for (int32_t i = readIndex_; i != writeIndex_; i = nextIndex(i)) {
        const CmdRecord_c& r = records_[i];
        if (r.equals(record)) {
            // The survivor is about to be queued; reporting a record with the same d and e would
            // hand the handler pointers still in use.
            const bool shared = survivor != nullptr && r.d == survivor->d && r.e == survivor->e;
            // A run of equal records with the same pointers is reported once.
            const bool again = droppedOne && r.d == lastD && r.e == lastE;
            if (!shared && !again && r.code != 0) {
                drop(r);
                droppedOne = true;
                lastD = r.d;
                lastE = r.e;
            }
            continue;
        }
        if (kept != i)
            records_[kept] = r;
        kept = nextIndex(kept);
    }
    writeIndex_ = kept;
}

void CmdBuffer_c::cancelCodeLocked(uint8_t code) {
    if (readIndex_ < 0 || readIndex_ >= capacity_ || writeIndex_ < 0 || writeIndex_ >= capacity_)
        return;
    for (int32_t i = readIndex_; i != writeIndex_; i = nextIndex(i)) {
        CmdRecord_c& r = records_[i];
        if (r.code == code && code != 0) {
            drop(r);
            // The record is blanked but keeps its place, so count does not change and pop still
            // returns it, with code 0. drop ignores code 0, so it is not reported again.
            r.code = 0;
            r.d = nullptr;
            r.e = nullptr;
        }
    }
}

bool CmdBuffer_c::applyPush(const CmdRecord_c& record, int32_t mode) {
    switch (mode) {
    case kPushReplace:
        // Equal records go first, so the new one lands at the end of the queue rather than in the
        // old position.
        removeEqualLocked(record, &record);
        return appendLocked(record);
    case kPushUnique:
        for (int32_t i = readIndex_; i != writeIndex_; i = nextIndex(i)) {
            const CmdRecord_c& r = records_[i];
            if (r.equals(record)) {
                // The queued record stands for this one. With the same pointers nothing is
                // reported, since the ring still carries them.
                if (r.d != record.d || r.e != record.e)
                    drop(record);
                return true;
            }
        }
        return appendLocked(record);
    case kPushAppend:
        return appendLocked(record);
    default:
        drop(record);
        return false;
    }
}

void CmdBuffer_c::flushDeferred() {
    // The holder may have released before our operation was published: apply it ourselves.
    if (tryAcquire()) {
        applyPending();
        releaseAndFlush();
    }
}

// True means the caller holds the guard and must release it; false means the operation is in the
// inbox and the caller is done.
bool CmdBuffer_c::acquireOrDefer(const CmdRecord_c& record, int32_t op) {
    if (tryAcquire())
        return true;
    if (enqueuePending(record, op)) {
        flushDeferred();
        return false;
    }
    acquireWaiting(); // inbox full: the guard is the only way left
    return true;
}

// ---- public operations -----------------------------------------------------------------

bool CmdBuffer_c::push(const CmdRecord_c* record, int32_t mode) {
    if (record == nullptr)
        return false;
    if (records_ == nullptr || record->code == 0 ||
        (mode != kPushReplace && mode != kPushUnique && mode != kPushAppend)) {
        drop(*record);
        return false;
    }
    if (tryAcquire()) {
        // Deferred operations were posted earlier, so they are applied before this one.
        applyPending();
        const bool result = applyPush(*record, mode);
        releaseAndFlush();
        return result;
    }
    if (!enqueuePending(*record, mode)) {
        // The inbox is full: the queue is overrun, the record is dropped.
        drop(*record);
        return false;
    }
    flushDeferred();
    // Here true only means accepted into the inbox: if the ring is full when the record is
    // applied, it is dropped after all.
    return true;
}

bool CmdBuffer_c::pop(CmdRecord_c* out) {
    if (records_ == nullptr || out == nullptr)
        return false;
    // Does not wait, so false can also mean that another thread holds the guard while records are
    // queued.
    if (!tryAcquire())
        return false;
    applyPending();
    bool got = false;
    if (readIndex_ != writeIndex_) {
        *out = records_[readIndex_]; // copied before the index moves on
        readIndex_ = nextIndex(readIndex_);
        got = true;
    }
    releaseAndFlush();
    return got;
}

bool CmdBuffer_c::contains(const CmdRecord_c* record) {
    if (records_ == nullptr || record == nullptr)
        return false;
    acquireWaiting();
    applyPending();
    const bool found = containsLocked(*record);
    releaseAndFlush();
    return found;
}

void CmdBuffer_c::removeEqual(const CmdRecord_c* record) {
    if (records_ == nullptr || record == nullptr)
        return;
    if (!acquireOrDefer(*record, kOpRemoveEqual))
        return;
    applyPending();
    removeEqualLocked(*record, nullptr);
    releaseAndFlush();
}

void CmdBuffer_c::cancelCode(uint8_t code) {
    if (records_ == nullptr)
        return;
    // Only the code matters for this operation; the record is just its carrier through the inbox.
    CmdRecord_c probe;
    probe.code = code;
    if (!acquireOrDefer(probe, kOpCancelCode))
        return;
    applyPending();
    cancelCodeLocked(code);
    releaseAndFlush();
}

int32_t CmdBuffer_c::count() {
    if (records_ == nullptr)
        return 0;
    acquireWaiting();
    applyPending();
    // When the writer has wrapped, the capacity is added back: capacity 8, read 6 and write 2 give
    // 2 + 8 - 6 = 4. Blanked records are counted too.
    const int32_t n = writeIndex_ >= readIndex_ ? writeIndex_ - readIndex_
                                                : writeIndex_ + capacity_ - readIndex_;
    releaseAndFlush();
    return n;
}

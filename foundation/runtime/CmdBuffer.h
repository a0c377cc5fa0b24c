#pragma once
// CmdBuffer_c: the ring queue of command records that carries work between the host's
// audio thread and its GUI thread. n slots hold at most n - 1 records.
//
// How it stays safe with several posting threads and one drainer
// ----------------------------------------------------------------
// The ring itself (records, read and write index) is only ever touched by the thread that
// holds the queue's guard, an atomic flag that is only ever *tried*, never waited for by
// posts, pops or cancels. So no thread, and in particular not the audio thread, ever waits
// for another one:
//
// * A post (any mode), removeEqual or cancelCode that finds the guard free takes it, does
//   its work on the ring directly (the replace-mode compaction and the cancelling walk
//   included) and gets the exact result.
// * When the guard is taken, the operation is instead put into a small lock-free inbox
//   (a bounded multi-producer ring with one sequence number per slot, allocated by the
//   constructor) and is applied later, in posting order, by whichever thread takes the
//   guard next. Every thread that takes the guard first applies what waits in the inbox;
//   every thread that releases it looks once more and applies what arrived meanwhile, and
//   every thread that puts something into the inbox tries the guard afterwards, so nothing
//   stays in the inbox while no one holds the guard. A deferred post answers true
//   (accepted); its real outcome is seen through the drop handler.
// * pop() takes the guard or, when it is taken, answers false ("nothing now"): the drain
//   loop ends and the next drain picks up the rest. Draining never waits.
// * contains() and count() are queries for the GUI side and tests: they wait (spinning
//   with a yield) for the guard. The audio thread never calls them, and neither does a
//   drop handler (it runs under the guard).
// Nothing allocates after construction.
//
// Ownership of payloads: a record handed to push() belongs to the queue from then on. It
// is either delivered by pop() (then the drainer owns it) or dropped, and every dropped
// record is handed once to the drop handler that the owner installs, which frees what its
// pointers own: a push refused because the queue is full, an invalid push, records removed
// by removeEqual or by a kPushReplace push, a kPushUnique push that found its equal, the
// records that cancelCode blanks (their pointers are cleared afterwards), and whatever is
// left at destruction. A record removed in favour of an equal one that carries the same
// d and e is not handed over: its payload lives on in the survivor. The handler runs on
// the thread that drops, under the guard; it must not wait, and a post it makes to the
// same queue goes through the inbox.

#include "foundation/runtime/CmdRecord.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

enum CmdPushMode : int32_t {
    kPushReplace = 0, // remove every queued record equal to this one, then append
    kPushUnique = 1,  // nothing when an equal record is queued (true), else append
    kPushAppend = 2,  // append; false when the queue is full
};

// Frees what a dropped record's pointers own. context is the owner's pointer.
using CmdDropHandler_t = void (*)(void* context, const CmdRecord_c& record);

class CmdBuffer_c {
public:
    // n slots (at most n - 1 records). A failed allocation leaves a queue that refuses
    // every push and pop. GUI thread.
    explicit CmdBuffer_c(int32_t capacity);
    virtual ~CmdBuffer_c();

    CmdBuffer_c(const CmdBuffer_c&) = delete;
    CmdBuffer_c& operator=(const CmdBuffer_c&) = delete;

    // Install before the queue is shared. GUI thread.
    void setDropHandler(CmdDropHandler_t handler, void* context);

    // Any thread, never waits. False for no record (nothing dropped), a record with code 0,
    // an unknown mode or a queue without records (dropped), and for a full queue (dropped).
    bool push(const CmdRecord_c* record, int32_t mode);
    bool push(const CmdRecord_c& record, int32_t mode) { return push(&record, mode); }

    // One drainer at a time, never waits: copies the oldest record into out and removes
    // it; false when empty, when out is null, or when another thread holds the guard.
    bool pop(CmdRecord_c* out);

    // GUI thread / tests (waits briefly for the guard): an equal record is queued.
    bool contains(const CmdRecord_c* record);
    bool contains(const CmdRecord_c& record) { return contains(&record); }
    // Any thread, never waits: removes every queued record equal to the given one; the
    // others keep their order.
    void removeEqual(const CmdRecord_c* record);
    // Any thread, never waits: sets code 0 in every queued record with this code; they
    // stay queued and pop() returns them (with code 0).
    void cancelCode(uint8_t code);
    // cancelCode('Q'): the queued keyboard notes.
    void cancelNotes() { cancelCode('Q'); }

    // GUI thread / tests (waits briefly for the guard): records queued.
    int32_t count();
    int32_t getCapacity() const { return capacity_; }
    bool hasRecords() const { return records_ != nullptr; }
    int32_t nextIndex(int32_t i) const { return i + 1 >= capacity_ ? 0 : i + 1; }

private:
    enum : int32_t { kOpRemoveEqual = 10, kOpCancelCode = 11 };

    struct Pending_c {
        std::atomic<size_t> seq{0};
        CmdRecord_c record;
        int32_t op = 0;
    };

    bool tryAcquire();
    void acquireWaiting();
    void releaseAndFlush();
    bool pendingReady() const;
    bool enqueuePending(const CmdRecord_c& record, int32_t op);
    void applyPending();
    // After a deferral: takes the guard if it is free and applies the inbox.
    void flushDeferred();
    // True: the guard is held and the caller works on the ring, then releases it. False:
    // the operation waits in the inbox and nothing more is to be done. A full inbox leaves
    // only the guard, so then it waits for it.
    bool acquireOrDefer(const CmdRecord_c& record, int32_t op);
    bool applyPush(const CmdRecord_c& record, int32_t mode);
    bool appendLocked(const CmdRecord_c& record);
    bool containsLocked(const CmdRecord_c& record) const;
    void removeEqualLocked(const CmdRecord_c& record, const CmdRecord_c* survivor);
    void cancelCodeLocked(uint8_t code);
    void drop(const CmdRecord_c& record);

    int32_t capacity_ = 0;            // slots n
    CmdRecord_c* records_ = nullptr;  // n + 1 records; null when the allocation failed
    int32_t writeIndex_ = 0;          // slot the next append fills
    int32_t readIndex_ = 0;           // slot of the oldest record

    std::atomic<bool> guard_{false};  // held by the one thread working on the ring

    Pending_c* pending_ = nullptr;    // inbox, a power-of-two number of slots
    size_t pendingMask_ = 0;
    std::atomic<size_t> pendingEnqueue_{0};
    std::atomic<size_t> pendingDequeue_{0}; // advanced only under the guard

    CmdDropHandler_t dropHandler_ = nullptr;
    void* dropContext_ = nullptr;
};

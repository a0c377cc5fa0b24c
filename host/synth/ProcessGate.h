#pragma once
// The handshake between the host's audio thread and the threads that rebuild what the
// audio thread reads (resume, setSampleRate, setBlockSize, loading a bank).
//
// How it works: a processing entry (processReplacing, process, processEvents) first raises
// `blocks` and only then looks at `rebuilds`; a rebuild first raises `rebuilds` and only then
// looks at `blocks`. Both are sequentially consistent atomics, so of two entries that race,
// at least one sees the other: either the block sees the rebuild and backs off at once
// (returning without touching anything), or the rebuild sees the block and waits until it
// has ended. A block therefore never starts while a rebuild runs, and a rebuild never runs
// while a block is in progress. The audio thread never waits here.
//
// Rebuilds nest (resume sets the sample rate while it holds the gate), and a rebuild made
// on a thread that is itself inside a block does not wait for that block: it only waits for
// blocks of other threads.

#include <atomic>

class ProcessGate {
public:
    // Called while a rebuild waits for a block of another thread to end; ctx is passed back.
    using WaitFn = void (*)(void* ctx);

    // Audio thread. True: the block may run and must call leaveBlock. False: a rebuild is in
    // progress; the block must return without doing anything (and without leaveBlock).
    bool enterBlock();
    void leaveBlock();

    // Any thread but the audio thread's own blocks. Waits (through wait) until no block of
    // another thread is in progress; from then on no block starts until endRebuild.
    void beginRebuild(WaitFn wait, void* ctx);
    void endRebuild();

    bool isRebuilding() const { return rebuilds_.load(std::memory_order_seq_cst) > 0; }
    bool isInBlock() const { return blocks_.load(std::memory_order_seq_cst) > 0; }

private:
    std::atomic<int> blocks_{0};    // processing entries in progress, all threads
    std::atomic<int> rebuilds_{0};  // rebuilds in progress (nested ones count each)
};

// Holds the gate for the length of a scope.
class RebuildScope {
public:
    RebuildScope(ProcessGate& gate, ProcessGate::WaitFn wait, void* ctx) : gate_(gate) {
        gate_.beginRebuild(wait, ctx);
    }
    ~RebuildScope() { gate_.endRebuild(); }
    RebuildScope(const RebuildScope&) = delete;
    RebuildScope& operator=(const RebuildScope&) = delete;

private:
    ProcessGate& gate_;
};

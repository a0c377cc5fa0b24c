#pragma once
// ParamLockScope_c: the nesting rule of parameter sets. A parameter set may set further
// parameters from its reactions; only the outermost set of a thread takes the instrument's
// parameter lock, the nested ones run under it.
//
// Why per thread: the host may set parameters from its audio thread while the editor sets
// others on the GUI thread. With one nesting counter per plug-in object, the second thread
// would see a non-zero count, take no lock, and could even release the lock that the first
// thread holds. Here each thread keeps its own chain of open scopes (a linked list through
// the scope objects on its stack, no allocation), so "outermost" is decided per thread and
// per plug-in object, and the lock is released by the thread that took it.

#include <cstdint>

class Lock_c;

class ParamLockScope_c {
public:
    // owner: the plug-in object whose sets nest. Any thread.
    explicit ParamLockScope_c(const void* owner);
    ~ParamLockScope_c();  // leaves the lock when this scope took it
    ParamLockScope_c(const ParamLockScope_c&) = delete;
    ParamLockScope_c& operator=(const ParamLockScope_c&) = delete;

    // No other scope of the same owner is open on this thread.
    bool isOutermost() const { return outermost_; }
    // Enters lock with a blocking enter when this scope is outermost; nothing otherwise or
    // for a null lock. At most once per scope.
    void take(Lock_c* lock);
    bool tookLock() const { return taken_ != nullptr; }

    // Scopes of owner open on the calling thread.
    static int32_t depthOnThisThread(const void* owner);

private:
    const void* owner_;
    ParamLockScope_c* outer_;   // the thread's previous innermost scope
    Lock_c* taken_ = nullptr;
    bool outermost_;
};

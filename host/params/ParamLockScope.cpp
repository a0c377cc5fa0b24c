/*
 * Links the open scopes of each thread through the scope objects themselves, so that only the
 * first scope of an owner can take a lock.
 */
#include "host/params/ParamLockScope.h"

#include "foundation/runtime/Lock.h"

namespace {
// Innermost open scope of this thread; scopes are stack objects, so they close in reverse.
thread_local ParamLockScope_c* tInnermost = nullptr;
}  // namespace

ParamLockScope_c::ParamLockScope_c(const void* owner) : owner_(owner), outer_(tInnermost) {
    // Must be counted before this scope joins the chain; afterwards the depth would be at least 1
    // and no scope would be outermost.
    outermost_ = depthOnThisThread(owner) == 0;
    tInnermost = this;
}

ParamLockScope_c::~ParamLockScope_c() {
    if (taken_) {
        taken_->unlock();
        taken_ = nullptr;
    }
    tInnermost = outer_;
}

void ParamLockScope_c::take(Lock_c* lock) {
    if (!outermost_ || !lock || taken_) {
        return;
    }
    lock->lock();
    taken_ = lock;
}

int32_t ParamLockScope_c::depthOnThisThread(const void* owner) {
    int32_t depth = 0;
    for (const ParamLockScope_c* s = tInnermost; s; s = s->outer_) {
        depth += s->owner_ == owner ? 1 : 0;
    }
    return depth;
}

/*
 * Builds a std::recursive_mutex inside the lock's own storage_ bytes and forwards each call to it.
 */
#include "foundation/runtime/Lock.h"

#include <mutex>
#include <new>

namespace {
std::recursive_mutex* mutexIn(unsigned char* storage) {
    return std::launder(reinterpret_cast<std::recursive_mutex*>(storage));
}
} // namespace

Lock_c::Lock_c() {
    static_assert(sizeof(std::recursive_mutex) <= sizeof(storage_), "Lock_c storage too small");
    static_assert(alignof(std::recursive_mutex) <= 16, "Lock_c storage misaligned");
    new (storage_) std::recursive_mutex();
}

// The mutex came from placement new, so its destructor is called by hand; the bytes themselves go
// with the Lock_c.
Lock_c::~Lock_c() { mutexIn(storage_)->~recursive_mutex(); }

bool Lock_c::lock() {
    mutexIn(storage_)->lock();
    return true;
}

bool Lock_c::tryLock() { return mutexIn(storage_)->try_lock(); }

void Lock_c::unlock() { mutexIn(storage_)->unlock(); }

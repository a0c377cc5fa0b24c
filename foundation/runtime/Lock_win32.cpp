/*
 * Keeps a CRITICAL_SECTION in the lock's own storage_ bytes and forwards each call to it.
 */
#include "foundation/runtime/Lock.h"

#include <windows.h>

namespace {
CRITICAL_SECTION* sectionIn(unsigned char* storage) {
    return reinterpret_cast<CRITICAL_SECTION*>(storage);
}
} // namespace

Lock_c::Lock_c() {
    static_assert(sizeof(CRITICAL_SECTION) <= sizeof(storage_), "Lock_c storage too small");
    InitializeCriticalSection(sectionIn(storage_));
}

Lock_c::~Lock_c() { DeleteCriticalSection(sectionIn(storage_)); }

bool Lock_c::lock() {
    EnterCriticalSection(sectionIn(storage_));
    return true;
}

// Nonzero also when the calling thread already owns the section, so a nested try succeeds and
// needs its own unlock().
bool Lock_c::tryLock() { return TryEnterCriticalSection(sectionIn(storage_)) != 0; }

void Lock_c::unlock() { LeaveCriticalSection(sectionIn(storage_)); }

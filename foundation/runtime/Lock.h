#pragma once
// Lock_c: the program's mutual-exclusion primitive. A Windows critical section on the
// Windows builds, a recursive mutex elsewhere; both are re-entrant for the holding thread,
// so every successful lock() or tryLock() is matched by exactly one unlock().
//
// Threads: any thread. The audio thread only ever calls tryLock().

class Lock_c {
public:
    Lock_c();
    virtual ~Lock_c();

    Lock_c(const Lock_c&) = delete;
    Lock_c& operator=(const Lock_c&) = delete;

    // Enters, waiting while another thread holds the lock; always true.
    bool lock();
    // Enters without waiting; true when entered, false when another thread holds it.
    bool tryLock();
    // Leaves once.
    void unlock();

private:
    // Room for the system object (CRITICAL_SECTION or std::recursive_mutex); the
    // system-specific source checks at compile time that it fits.
    alignas(16) unsigned char storage_[64];
};

// Holds a Lock_c for the lifetime of a scope (blocking enter). GUI side only.
class ScopedLock_c {
public:
    explicit ScopedLock_c(Lock_c& lock) : lock_(lock) { lock_.lock(); }
    ~ScopedLock_c() { lock_.unlock(); }
    ScopedLock_c(const ScopedLock_c&) = delete;
    ScopedLock_c& operator=(const ScopedLock_c&) = delete;

private:
    Lock_c& lock_;
};

// Timers where no message loop serves them.
//
// The host's idle calls are not to be relied on here (VST 2.4 marks effIdle deprecated and
// many hosts never send it), and nothing else pumps timers. So while at least one timer runs,
// one thread of the library stands in for the system's timer service: it sleeps until the
// next timer is due and fires it through pumpTimers(), with the same guarantees as the
// system timer on Windows (no call after stop() returns; stop() waits for a call in
// progress on another thread). It never runs on, and never waits for, the audio thread.
// The thread is started by the first retain and joined by the last release, so nothing of
// it outlives the timers (a host may unload the library right after closing the plug-in).

#include "foundation/runtime/Timer.h"

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/TimerTable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
bool threadWantedByEnvironment() {
    const char* v = std::getenv("TARVO_TIMER_THREAD");
    return v == nullptr || std::strcmp(v, "0") != 0;
}

// Longest sleep of the thread between two looks at the table (ms): a timer started while
// it sleeps wakes it, so this only bounds the wait after a clock jump.
constexpr int32_t kMaxSleepMs = 50;

class TimerService_c {
public:
    void retain() {
        std::lock_guard<std::mutex> hold(control_);
        if (users_++ > 0)
            return;
        if (thread_.joinable()) {
            if (thread_.get_id() == std::this_thread::get_id()) {
                // The last timer stopped and a new one started inside a callback: keep going.
                quit_.store(false);
                return;
            }
            thread_.join(); // left over from a release on the thread itself
        }
        if (!enabled_.load())
            return;
        quit_.store(false);
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread: the timers stay silent, as a thread without a message loop would.
        }
    }

    void release() {
        std::lock_guard<std::mutex> hold(control_);
        if (users_ <= 0 || --users_ > 0)
            return;
        {
            std::lock_guard<std::mutex> sleep(sleep_);
            quit_.store(true);
        }
        wake_.notify_all();
        // Released from inside a callback: the thread ends by itself once the callback
        // returns; the next retain joins it.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
    }

    // A new timer may be due earlier than the thread's current sleep.
    void wake() {
        {
            std::lock_guard<std::mutex> sleep(sleep_);
            wakeRequested_ = true;
        }
        wake_.notify_all();
    }

    void setEnabled(bool on) { enabled_.store(on); }

private:
    void run() {
        while (!quit_.load()) {
            const int32_t now = getTimeMs();
            pumpTimers(now);
            const int32_t wait = untilNextDue(getTimeMs());
            std::unique_lock<std::mutex> sleep(sleep_);
            wake_.wait_for(sleep, std::chrono::milliseconds(wait),
                           [this] { return wakeRequested_ || quit_.load(); });
            wakeRequested_ = false;
        }
    }

    static int32_t untilNextDue(int32_t now) {
        TimerTable_c& table = timerTable();
        ScopedLock_c hold(table.lock);
        int32_t wait = kMaxSleepMs;
        for (const TimerEntry_c& e : table.entries) {
            if (e.id == 0)
                continue;
            const int32_t d = clockDiffMs(e.nextDueMs, now);
            if (d < wait)
                wait = d;
        }
        return wait < 1 ? 1 : wait;
    }

    std::mutex control_; // retain and release, held while joining
    int users_ = 0;      // timers started and not stopped
    std::thread thread_;
    std::mutex sleep_;
    std::condition_variable wake_;
    bool wakeRequested_ = false; // under sleep_
    std::atomic<bool> quit_{false};
    std::atomic<bool> enabled_{threadWantedByEnvironment()};
};

TimerService_c& service() {
    // Never destroyed: timers may be stopped from static destructors.
    static TimerService_c* s = new TimerService_c();
    return *s;
}
} // namespace

uintptr_t systemStartTimer(int32_t /*periodMs*/) {
    TimerTable_c& table = timerTable();
    const uintptr_t id = table.nextId++;
    if (table.nextId == 0)
        table.nextId = 1;
    service().wake();
    return id;
}

void systemStopTimer(uintptr_t /*id*/) {}

void timerServiceRetain() { service().retain(); }

void timerServiceRelease() { service().release(); }

bool timersNeedMessageLoop() { return false; }

void setTimerThreadEnabled(bool on) { service().setEnabled(on); }

int pumpTimers(int32_t nowMs) {
    TimerTable_c& table = timerTable();
    int fired = 0;
    for (int i = 0; i < kMaxTimers; ++i) {
        table.lock.lock();
        TimerEntry_c& entry = table.entries[i];
        uintptr_t id = 0;
        if (entry.id != 0 && clockDiffMs(nowMs, entry.nextDueMs) >= 0) {
            id = entry.id;
            // Counted from nowMs, so missed periods are not made up: due 1000, period 50, pumped
            // at 1120 fires once and is next due at 1170.
            entry.nextDueMs = static_cast<int32_t>(static_cast<uint32_t>(nowMs) +
                                                   static_cast<uint32_t>(entry.periodMs));
        }
        table.lock.unlock();
        if (id != 0) {
            ++fired;
            dispatchTimer(id, 0x0113 /* the timer message number */, static_cast<uint32_t>(nowMs));
        }
    }
    return fired;
}

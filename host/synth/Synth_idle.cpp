// Synth: the idle service on the GUI side.
//
// On Windows the idle timer is a system timer that belongs to the thread that starts it, so
// only the GUI side starts and stops it. The processing block, which notices when idle calls
// have stopped coming, only raises idleTimerRequested; the next GUI-side entry serves the
// request: every dispatcher call that is not on the audio thread (effIdle and the editor's
// idle among them), the timer's own callback and the editor's idle.
//
// Elsewhere no message loop serves timers and the timer thread fires them (Timer.h), so a
// host that never sends effIdle and never calls from its GUI would leave the idle queue
// undrained for good. There open always starts the timer. When the host says it supplies
// idle calls, the timer stands by: its callback drains nothing while the host's drains keep
// coming, and takes over once kIdleStandbySilenceMs pass without one. A host may promise idle
// calls and send none for long stretches (Ardour sends none while it exports), and a
// program change must still take effect within about 100 ms; a host that does call
// effIdle does so far more often than that, so the timer stays idle beside it.
//
// The timer thread is not the host's GUI thread. So that a drain never runs beside a host
// call (the drain loads programs and shows messages, the host reads chunks and names), every
// dispatcher call off the audio thread holds idleLock, and the timer's callback only tries
// it: while the host is inside a call, that tick is skipped, as a Windows timer message
// waits until the GUI thread is back in its message loop. effClose holds nothing: it stops
// the timer and waits for a callback in progress, and then deletes the lock.

#include "foundation/runtime/Clock.h"
#include "host/synth/Synth.h"

namespace {
// Opcodes that hosts send from their audio thread.
bool isAudioThreadOpcode(int32_t opcode) {
    return opcode == effProcessEvents || opcode == effStartProcess || opcode == effStopProcess;
}

}  // namespace

// Any thread.
intptr_t Synth::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (opcode == effClose || isAudioThreadOpcode(opcode) ||
        audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
    ScopedLock_c guiCall(idleLock);
    serveIdleTimerRequest();
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

// GUI thread (or any thread but the audio thread where timers need no message loop).
bool Synth::startIdleTimer() {
    const TimerCallback_t callback =
        idleTimerStandingBy.load() ? &Synth::onStandbyIdleTimer : &Synth::onIdleTimer;
    const bool running = idleTimer.start(callback, kIdleTimerPeriodMs, this);
    idleTimerRunning = running;
    return running;
}

// GUI thread.
void Synth::stopIdleTimer() {
    idleTimer.stop();
    idleTimerRunning = false;
    idleTimerStandingBy = false;
}

// GUI thread (open): the host's answer to "supplyIdle" decides.
void Synth::startIdleService(bool hostSuppliesIdle) {
    if (!hostSuppliesIdle) {
        idleServiceOn = startIdleTimer();
        return;
    }
    idleServiceOn = true;
    if (!timersNeedMessageLoop()) {
        idleTimerStandingBy = true;
        if (!startIdleTimer()) {
            idleTimerStandingBy = false;
        }
    }
}

// GUI thread.
void Synth::serveIdleTimerRequest() {
    if (ioRefreshRequested.exchange(false)) {
        requestEditorRefresh();
        updateHostDisplay();
    }
    if (!idleTimerRequested.exchange(false)) {
        return;
    }
    if (opened && !idleTimer.isRunning()) {
        startIdleTimer();
    }
}

// The timer's thread (the GUI thread on Windows): every 25 ms while the idle timer runs.
void Synth::onIdleTimer(void* context, uint32_t, uintptr_t, uint32_t) {
    if (!context) {
        return;
    }
    Synth* self = static_cast<Synth*>(context);
    // A host call in progress on another thread: this tick is skipped.
    if (!self->idleLock.tryLock()) {
        return;
    }
    {
        CallScope call(*self);
        self->drainIdleQueue();
    }
    self->idleLock.unlock();
}

// The timer's thread, while the timer stands by for a host that supplies idle calls.
void Synth::onStandbyIdleTimer(void* context, uint32_t message, uintptr_t timerId,
                               uint32_t timeMs) {
    if (!context) {
        return;
    }
    Synth* self = static_cast<Synth*>(context);
    if (self->idleTimerStandingBy.load()) {
        if (clockDiffMs(getTimeMs(), self->lastIdleDrain.load()) <= kIdleStandbySilenceMs) {
            return;  // the host's idle calls still come
        }
        self->idleTimerStandingBy = false;
    }
    onIdleTimer(context, message, timerId, timeMs);
}

// Synth: the idle service on the GUI side.
//
// The idle timer is a system timer that belongs to the thread that starts it, so only the
// GUI side starts and stops it. The processing block, which notices when idle calls have
// stopped coming, only raises idleTimerRequested; the next GUI-side entry serves the
// request: every dispatcher call that is not on the audio thread (effIdle and the editor's
// idle among them), the timer's own callback and the editor's idle.

#include "host/synth/Synth.h"

namespace {
// Opcodes that hosts send from their audio thread.
bool isAudioThreadOpcode(int32_t opcode) {
    return opcode == effProcessEvents || opcode == effStartProcess || opcode == effStopProcess;
}
}  // namespace

// Any thread.
intptr_t Synth::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (opcode != effClose && !isAudioThreadOpcode(opcode) &&
        audioThread.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        serveIdleTimerRequest();
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

// GUI thread.
bool Synth::startIdleTimer() {
    const bool running = idleTimer.start(&Synth::onIdleTimer, kIdleTimerPeriodMs, this);
    idleTimerRunning = running;
    return running;
}

// GUI thread.
void Synth::stopIdleTimer() {
    idleTimer.stop();
    idleTimerRunning = false;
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

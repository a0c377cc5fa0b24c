// Synth: stand-in drains of the two command queues, until the command executors exist.
// Every record is popped and dropped; a record that owns its payload (the message text of
// 'P') has it freed here, so nothing leaks while the executors are missing.

#include <cstdlib>

#include "foundation/runtime/Clock.h"
#include "host/synth/Synth.h"

namespace {
// The only command that owns a payload is 'P': its message text d, allocated with malloc.
void freePayload(const CmdRecord_c& record) {
    if (record.code == 'P') {
        std::free(record.d);
    }
}

void dropRecord(CmdRecord_c& record) {
    freePayload(record);
    record.d = nullptr;
}

void onQueueDrop(void*, const CmdRecord_c& record) { freePayload(record); }
}  // namespace

// GUI thread (constructor): records that a queue drops have their payload freed.
void Synth::installQueueDropHandlers() {
    audioQueue.setDropHandler(&onQueueDrop, this);
    idleQueue.setDropHandler(&onQueueDrop, this);
}

// Any thread.
void Synth::postCommand(int32_t queue, uint8_t code, int16_t a, int16_t b, void* d, void* e,
                        int32_t mode) {
    if (code == 'Y' && samplesProcessed.load() == 0) {
        return;
    }
    CmdRecord_c r;
    r.code = code;
    r.a = a;
    r.b = b;
    r.d = d;
    r.e = e;
    // A refused record is handed to the queue's drop handler, which frees its payload.
    (queue == 0 ? idleQueue : audioQueue).push(r, mode);
}

// Audio thread.
void Synth::executeAudioCommand(CmdRecord_c& record) { dropRecord(record); }

// GUI thread.
void Synth::executeIdleCommand(CmdRecord_c& record) { dropRecord(record); }

// GUI thread.
void Synth::drainIdleQueue() {
    ScopedLock_c hold(idleLock);
    const int32_t t = getTimeMs();
    CmdRecord_c record;
    while (idleQueue.pop(&record)) {
        executeIdleCommand(record);
    }
    lastIdleDrain = t;
}

// GUI thread: the host's idle call.
int32_t Synth::fxIdle() {
    CallScope call(*this);
    drainIdleQueue();
    return 1;
}

// GUI thread: every 25 ms while the idle timer runs.
void Synth::onIdleTimer(void* context, uint32_t, uintptr_t, uint32_t) {
    if (!context) {
        return;
    }
    Synth* self = static_cast<Synth*>(context);
    CallScope call(*self);
    self->drainIdleQueue();
}

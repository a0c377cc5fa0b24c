// Synth: the idle queue's drain and executor, and the idle entry points.
//
// The idle queue is drained on the GUI side only, under idleLock (one drain at a time):
// by the host's idle call (fxIdle), the 25 ms idle timer, the editor's idle, the start of
// setChunk and, on the host Kore, getChunk and getProgramName.
//
// Every drain takes at most the records queued when it begins; the rest waits for the next.
//
// Re-entry: a command may open a modal message box. While it is open the thread runs its
// message loop, which delivers the idle timer and may deliver the host's idle call; both
// reach drainIdleQueue again on the same thread, and idleLock, being re-entrant, would let
// them in. Such a nested call returns at once (idleDrainThread names the draining thread);
// the records behind the box wait until the outer drain goes on.

#include "foundation/dialogs/MessageBox.h"
#include "foundation/parts/Part.h"
#include "foundation/runtime/Clock.h"
#include "foundation/text/DebugTrace.h"
#include "host/synth/Commands.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

// GUI thread.
void Synth::drainIdleQueue() {
    flushDebugTrace(); // the processing block's trace lines
    const std::thread::id self = std::this_thread::get_id();
    if (idleDrainThread.load() == self) {
        return;  // called from inside a command of this thread's drain
    }
    ScopedLock_c hold(idleLock);
    idleDrainThread.store(self);
    const int32_t t = getTimeMs();
    // Only what is queued now: records posted meanwhile (by the commands themselves, or by
    // an audio thread that keeps posting) wait for the next drain, so a drain always ends.
    int32_t left = idleQueue.count();
    CmdRecord_c record;
    while (left-- > 0 && idleQueue.pop(&record)) {
        executeIdleCommand(record);
    }
    lastIdleDrain = t;
    idleDrainThread.store(std::thread::id());
}

// GUI thread.
void Synth::drainIdleQueueForKore() {
    if (hostKind == kHostKore) {
        drainIdleQueue();
    }
}

// GUI thread: the host's idle call.
int32_t Synth::fxIdle() {
    CallScope call(*this);
    drainIdleQueue();
    return 1;
}

// GUI thread (inside drainIdleQueue).
void Synth::executeIdleCommand(CmdRecord_c& record) {
    switch (record.code) {
    case 0:
        return;
    case kCmdSetPartValue: {
        Part_c* part = static_cast<Part_c*>(record.d);
        const double* value = static_cast<const double*>(record.e);
        if (part && value) {
            part->setNormalised(record.a, record.b, static_cast<float>(*value));
            notifyPartParamChanged(part, record.b, record.a, false);
        }
        return;
    }
    case kCmdGlobalProgram:
        selectGlobalProgram(record.b);
        return;
    case kCmdGlobalBank:
        selectGlobalBank(record.b);
        return;
    case kCmdProgramChange:
        requestProgramChange(record.b);
        return;
    case kCmdInstrumentProgram:
    case kCmdProgram:
        // There is no global program list, so kCmdProgram does nothing more.
        selectProgram(record.a, record.b);
        return;
    case kCmdInstrumentBank:
    case kCmdBank:
        // There is no global bank list, so kCmdBank does nothing more.
        selectBank(record.a, record.b);
        return;
    case kCmdSettingReaction:
        onSettingChanged(record.a, static_cast<Part_c*>(record.d), record.b);
        return;
    case kCmdSelectInstrument:
        selectInstrument(record.a);
        return;
    case kCmdSaveControllers:
        saveControllerAssignments();
        return;
    case kCmdControllerValue:
        applyDeferredControllerValue(record);
        return;
    case kCmdMessage:
        showErrorBox(static_cast<const char*>(record.e), static_cast<const char*>(record.d));
        releaseCommandPayload(record);
        record.d = nullptr;
        return;
    default:
        executeCommand(record.code, record.a, record.b, record.d);
        return;
    }
}

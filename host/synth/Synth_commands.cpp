// Synth: posting into the two command queues, the payload rule, and the audio queue's
// executor.
//
// Both host threads post into both queues; the queue keeps concurrent posts apart and
// never makes a poster wait (CmdBuffer.h). A record belongs to the queue once it is pushed:
// a record the queue refuses or removes reaches the drop handler installed here, which
// frees its payload, so a failed post never leaks the text of a kCmdMessage.
//
// The audio queue is drained at the start of every processing block on the audio thread;
// its executor neither waits nor allocates. What it does not handle itself (files, boxes,
// program changes) it moves on to the idle queue.

#include <cstdlib>
#include <cstring>

#include "host/instrument/Instrument.h"
#include "host/synth/Commands.h"
#include "host/synth/Synth.h"

namespace {
// The dropping thread, under the queue's guard.
void onQueueDrop(void* context, const CmdRecord_c& record) {
    if (context) {
        static_cast<Synth*>(context)->releaseCommandPayload(record);
    }
}
}  // namespace

// Any thread but the audio thread.
char* newCommandText(const char* text) {
    if (!text) {
        return nullptr;
    }
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) {
        std::memcpy(copy, text, n);
    }
    return copy;
}

// GUI thread (constructor).
void Synth::installQueueDropHandlers() {
    audioQueue.setDropHandler(&onQueueDrop, this);
    idleQueue.setDropHandler(&onQueueDrop, this);
}

// The dropping or executing thread.
void Synth::releaseCommandPayload(const CmdRecord_c& record) {
    if (record.code == kCmdMessage) {
        std::free(record.d);
    }
}

// Any thread. A 'Y' before the first processed frame has nothing to echo to yet.
void Synth::postCommand(int32_t queue, uint8_t code, int16_t a, int16_t b, void* d, void* e,
                        int32_t mode) {
    CmdRecord_c r;
    r.code = code;
    r.a = a;
    r.b = b;
    r.d = d;
    r.e = e;
    if (code == kCmdSendCC && samplesProcessed.load() == 0) {
        releaseCommandPayload(r);
        return;
    }
    // A refused record (full queue, code 0) goes to the drop handler, which frees it.
    (queue == 0 ? idleQueue : audioQueue).push(r, mode);
}

// Audio thread.
void Synth::executeAudioCommand(CmdRecord_c& record) {
    switch (record.code) {
    case 0:
        return;
    case kCmdMidiZoned:
    case kCmdMidi: {
        // Straight to the interpreter, bypassing the instrument's event queue.
        const int32_t i = record.a;
        if (instruments && i >= 0 && i < instrumentCount && instruments[i]) {
            const uint8_t bytes[3] = {record.status, record.data1, record.data2};
            instruments[i]->handleMidiMessage(bytes, record.code == kCmdMidiZoned);
        }
        return;
    }
    case kCmdResetMidi:
        resetMidi();
        return;
    case kCmdNotesOff:
        if (record.a == 255) {
            releaseAllVoices();
        } else {
            releaseInstrumentVoices(record.a);
        }
        return;
    case kCmdDispatchRoutes:
        dispatchRoutes(record.a);
        return;
    case kCmdSendCC:
        if (record.b == -1) {
            sendAllParamsAsCC();
        } else {
            sendParamAsCC(record.a, record.b);
        }
        return;
    default:
        // Everything else runs on the GUI side. The pointer d travels with the record
        // (and with it the ownership of a payload); e stays behind.
        postCommand(0, record.code, record.a, record.b, record.d, nullptr, kPushAppend);
        record.d = nullptr;
        return;
    }
}

// Synth: MIDI from the host to the instruments, the editor keyboard's shortcut through the
// audio queue, the controllers that the interpreter passes back, the MIDI reset and the
// controller output to the host.
//
// The host's event list is outside input: a null list, a negative count, null entries
// and events of other types are skipped (events are told apart by their type only).

#include <cstring>

#include "foundation/text/DebugTrace.h"

#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"
#include "host/voice/Voice.h"
#include "platform/vst2/VstEvents.h"

// Audio thread.
int32_t Synth::processEvents(VstEvents* events) {
    if (!events || events->numEvents <= 0) {
        return 1;
    }
    // Holding the gate keeps a rebuild from clearing instruments or voices while they are used
    // here. Once entered, leaveBlock must be reached on every path, because a Rebuild waits for
    // the block to end.
    if (!processGate.enterBlock()) {
        return 1;  // dropped while resume rebuilds the state
    }
    // isOnAudioThread and dispatcher compare their own thread with this id. Storing it for each
    // list follows a host that moves its audio work to another thread.
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    debugTraceLater("RT+ processEvents");
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (!e || e->type != kVstMidiType) {
            continue;
        }
        const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
        // The bytes are read as unsigned: where char is signed, a status such as 0x90 would be
        // negative and the comparison with 0xF0 in routeMidiMessage would fail.
        routeMidiMessage(m->deltaFrames, reinterpret_cast<const uint8_t*>(m->midiData));
    }
    debugTraceLater("RT- processEvents");
    processGate.leaveBlock();
    return 1;
}

// Status bytes from 0xF0 up are system messages without a channel, so they go to instrument 0
// alone. Any other message is queued at each instrument that accepts its channel, so one note can
// sound on several instruments.
void Synth::routeMidiMessage(int32_t frame, const uint8_t* bytes) {
    if (!bytes || !instruments) {
        return;
    }
    if (bytes[0] >= 0xF0) {
        if (instrumentCount > 0 && instruments[0]) {
            instruments[0]->queueMidiEvent(frame, bytes);
        }
        return;
    }
    for (int32_t i = 0; i < instrumentCount; ++i) {
        if (instruments[i] && acceptsChannel(bytes[0] & 0x0F, i)) {
            instruments[i]->queueMidiEvent(frame, bytes);
        }
    }
}

// Both arguments are clamped rather than refused: channel 20 is tested as 15. A channel setting of
// 0 to 15 accepts that channel alone, and 16 accepts them all.
bool Synth::acceptsChannel(int32_t channel, int32_t instrument) {
    if (instrumentCount <= 0) {
        return false;
    }
    instrument = instrument < 0 ? 0 : (instrument >= instrumentCount ? instrumentCount - 1 : instrument);
    channel = channel < 0 ? 0 : (channel > 15 ? 15 : channel);
    const int32_t accepted = getInstrumentSetting(instrument, kInsRowChannel);
    return accepted == channel || accepted == 16;
}

// GUI thread.
bool Synth::playKeyboardNote(int32_t instrument, NoteC_c note, bool zoneTest) {
    const int32_t key = note.key < 0 ? 0 : (note.key > 127 ? 127 : note.key);
    int32_t velocity = note.velocity < 0 ? 0 : (note.velocity > 127 ? 127 : note.velocity);
    const int32_t channel = note.channel < 0 ? 0 : (note.channel > 15 ? 15 : note.channel);
    // With the setting at 0 the pad velocity is only on or off: 40 becomes 127, while 0 stays 0
    // and still means release.
    if (!getSystemSetting(kSysRowPadVelocity)) {
        velocity = velocity > 0 ? 127 : 0;
    }
    CmdRecord_c r;
    r.code = zoneTest ? 'Q' : 'X';
    r.a = static_cast<int16_t>(instrument);
    // Velocity 0 selects note-off. For example, velocity 127 on channel 2 gives status 0x92, and
    // velocity 0 gives 0x82.
    r.status = static_cast<uint8_t>((velocity > 0 ? 0x90 : 0x80) + channel);
    r.data1 = static_cast<uint8_t>(key);
    r.data2 = static_cast<uint8_t>(velocity);
    return audioQueue.push(r, kPushAppend);
}

// Audio thread (inside an instrument's block).
void Synth::onControlChange(const uint8_t* bytes) {
    if (!bytes) {
        return;
    }
    const int32_t channel = bytes[0] & 0x0F;
    const int32_t number = bytes[1] & 0x7F;
    const int32_t value = bytes[2] & 0x7F;
    int32_t nrpnValue = 0;
    const int32_t nrpn = decodeNrpn(channel, number, value, &nrpnValue);
    // A negative result means that the message is not a complete NRPN, so it is treated as an
    // ordinary controller.
    if (nrpn < 0) {
        learnOrMapController(channel, number, value);
        return;
    }
    // The value acts as a switch: only the upper half, 64 to 127, triggers a step, so a button's
    // release with value 0 does not step again.
    if (nrpnValue < 64) {
        return;
    }
    switch (nrpn) {
    case 1024:
    case 1025: {
        const int32_t step = nrpn == 1024 ? -1 : 1;
        // Program and bank changes are posted to the GUI side instead of being run inside the
        // audio block. The record carries the target, not the step: at program 5, NRPN 1025 posts
        // 6.
        postIdleCommand('M', static_cast<int16_t>(currentInstrument),
                        static_cast<int16_t>(getInstrumentProgramIndex(currentInstrument) + step), nullptr,
                        nullptr, kPushReplace);
        break;
    }
    case 1026:
    case 1027: {
        const int32_t step = nrpn == 1026 ? -1 : 1;
        postIdleCommand('N', static_cast<int16_t>(currentInstrument),
                        static_cast<int16_t>(currentBank + step), nullptr, nullptr, kPushReplace);
        break;
    }
    default:
        break;
    }
}

void Synth::onSystemMessage(const uint8_t* bytes) {
    if (bytes && bytes[0] == 0xFF) {
        resetMidi();
    }
}

// The order matters. The voices are released while the table still lists them, since
// releaseAllVoices finds them there; only then is the table reset. Cancelling the queued notes
// last keeps keyboard notes posted earlier from starting after the reset.
void Synth::resetMidi() {
    if (instruments) {
        for (int32_t i = 0; i < instrumentCount; ++i) {
            if (!instruments[i]) {
                break;
            }
            instruments[i]->allNotesOff();
        }
    }
    releaseAllVoices();
    voiceTable.reset();
    audioQueue.cancelNotes();
}

// Audio or GUI thread: one controller message to the host.
void Synth::sendControlChange(int32_t channel, int32_t controller, int32_t value) {
    if (!opened || midiCcMode <= 0) {
        return;
    }
    // The event and the list live on this stack frame, so the pointer in the list is valid only
    // until sendVstEventsToHost returns.
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.midiData[0] = static_cast<char>(0xB0 + (channel & 0x0F));
    event.midiData[1] = static_cast<char>(controller & 0x7F);
    event.midiData[2] = static_cast<char>(value & 0x7F);
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    sendVstEventsToHost(&list);
}

// sendParamAsCC and sendAllParamsAsCC: Synth_services_controllers.cpp.

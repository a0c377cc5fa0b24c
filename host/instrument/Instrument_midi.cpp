// Instrument_c: the MIDI interpreter, the controllers, note-on and note-off with
// transposition, mono mode with last-note priority, and the sustain pedal. Audio thread
// (block processing and the real-time command queue), except the enable and set
// operations, which settings reactions may call from the GUI side.
//
// MIDI data bytes are outside input: they are masked to 7 bits before use.

#include <cstdint>

#include "foundation/runtime/Clock.h"
#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"
#include "host/voice/PolyNoteTable.h"
#include "host/voice/Voice.h"

namespace {
constexpr float kInv127 = 0.007874016f;  // single-precision 1/127

// Folds a transposed note into 0..120 by octaves.
int32_t foldNote(int32_t n) {
    // Example: 125 becomes 113 and -3 becomes 9. The top is 120, not 127, so even with no
    // transposition key 127 plays as 115.
    while (n > 120) {
        n -= 12;
    }
    while (n < 0) {
        n += 12;
    }
    return n;
}
}  // namespace

float Instrument_c::getTarget(int32_t which) const {
    switch (which) {
    case kBend:
        return bendTarget;
    case kModulation:
        return modulationTarget;
    case kBreath:
        return breathTarget;
    case kFoot:
        return footTarget;
    // An index outside the four named cases, not just the expression one, reads the expression
    // target.
    default:
        return expressionTarget;
    }
}

// Reads bytes[0] to bytes[2] for any status, so the caller must supply three readable bytes even
// for two-byte messages such as program change.
void Instrument_c::handleMidiMessage(const uint8_t* bytes, bool zoneTest) {
    if (!synth || !enabled || !bytes) {
        return;
    }
    // Pending requests are served before the message acts. A stale-key clear run after a note-on
    // would wipe the press that note has just recorded for mono mode.
    serveSideRequests();
    ++messageCount;
    const uint8_t status = bytes[0];
    const int32_t s = status & 0xF0;
    const int32_t ch = status & 0x0F;
    const int32_t d1 = bytes[1] & 0x7F;
    const int32_t d2 = bytes[2] & 0x7F;

    if (s == 0xB0) {
        if (d1 == 0) {
            // bank select MSB: nothing
        } else if (d1 == 32) {
            synth->postIdleCommand('N', static_cast<int16_t>(instrumentIndex),
                                   static_cast<int16_t>(d2), nullptr, nullptr, kPushAppend);
        } else if (d1 >= 123) {
            allNotesOffChannel(ch);  // 123..127 all act as all notes off
        } else {
            // With instrument 0 as the one that passes controllers on, the synth hears each
            // controller once even if several instruments receive it.
            if (instrumentIndex == 0) {
                const uint8_t masked[3] = {status, static_cast<uint8_t>(d1), static_cast<uint8_t>(d2)};
                synth->onControlChange(masked);
            }
            controlChange(ch, d1, d2);
        }
        // Controllers leave here and so skip the rpnPairFlag reset at the end, which would
        // otherwise break a parameter number sent as two controllers.
        return;
    }

    switch (s) {
    case 0x90:
        if (d2 > 0) {
            // The zone is tested with the key as received, before transposition. Note-offs are not
            // tested, so a note outside the zone can still be released.
            if (zoneTest && !synth->isInZone(instrumentIndex, NoteC_c(d1, d2, ch))) {
                break;
            }
            noteOnEntry(NoteC_c(d1, d2, ch));
            lastKey = static_cast<float>(d1) / 127.0f;
            break;
        }
        // Note-on with velocity 0 is a note-off by the MIDI standard.
        noteOffEntry(NoteC_c(d1, d2, ch));
        break;
    case 0x80:
        noteOffEntry(NoteC_c(d1, d2, ch));
        break;
    case 0xA0:
        if (receiveAftertouch) {
            PolyNoteTable_c* table = synth->getVoiceTable();
            const int32_t v = table ? table->findVoice(instrumentIndex, d1, ch) : -1;
            Voice_i* voice = synth->getVoice(v);
            if (voice) {
                voice->setPolyPressure(static_cast<float>(d2) * kInv127);
            }
        }
        break;
    case 0xC0:
        synth->postIdleCommand('M', static_cast<int16_t>(instrumentIndex), static_cast<int16_t>(d1),
                               nullptr, nullptr, kPushAppend);
        break;
    case 0xD0:
        if (receiveAftertouch) {
            channelPressure(static_cast<float>(d1) * kInv127);
        }
        break;
    case 0xE0: {
        // The 14-bit bend has its centre at 8192. The two halves differ in length, so each has its
        // own scale: 0 gives -1, 4096 gives -0.5, and 16383 gives 8191/8191 = 1.
        const int32_t v = d2 * 128 + d1;
        if (v < 8192) {
            bendTarget = static_cast<float>(v * 0.0001220703125 - 1.0);
        } else if (v > 8192) {
            bendTarget = static_cast<float>((v - 8192) * 0.00012208521548);
        } else {
            bendTarget = 0.0f;
        }
        break;
    }
    case 0xF0: {
        const uint8_t masked[3] = {status, static_cast<uint8_t>(d1), static_cast<uint8_t>(d2)};
        synth->onSystemMessage(masked);
        break;
    }
    default:
        break;
    }
    // Any message other than a controller ends a half-received parameter number, so the next
    // controller 100 or 101 starts a new pair.
    rpnPairFlag = true;
}

void Instrument_c::controlChange(int32_t channel, int32_t c, int32_t v) {
    v &= 0x7F;
    const float x = static_cast<float>(v) * kInv127;
    switch (c) {
    case 1:
        if (receiveModWheel) {
            modulationTarget = x;
            if (synth) {
                synth->postIdleCommand('[', static_cast<int16_t>(channel), static_cast<int16_t>(v), nullptr,
                                       nullptr, kPushReplace);
            }
        }
        break;
    case 2:
        breathTarget = x;
        break;
    case 4:
        footTarget = x;
        break;
    case 6:
        // Needs a complete pair that adds up to parameter 0: controllers 101 = 0, 100 = 0, then 6
        // = 12 sets a bend range of 12 semitones.
        if (rpnPairFlag && rpnNumber == 0 && synth) {
            // Pitch-bend range: bend up := v semitones, bend down := "link".
            synth->setInstrumentSetting(0, Synth::kInsRowBendUp, v);
            synth->setInstrumentSetting(0, Synth::kInsRowBendDown, -1);
        }
        break;
    case 7:
        // Volume is kept as an offset from full level: 127 gives about 0, and 0 gives -1.
        volume = x - 1.0f;
        break;
    case 10:
        // 64 * 2 / 127 - 1 would be about 0.008, so the centre value is set to exactly 0.
        pan = v == 64 ? 0.0f : x * 2.0f - 1.0f;
        break;
    case 11:
        expressionTarget = x;
        break;
    case 16:
    case 17:
    case 18:
    case 19:
        generalPurpose[c - 16] = x * 2.0f - 1.0f;
        break;
    case 64:
        if (receiveSustain) {
            setSustain(channel, v >= 32);  // the pedal counts as down from 32
        }
        break;
    case 100:
    case 101: {
        // The first half of a pair replaces rpnNumber and the second is added to it, so 100 and
        // 101 may come in either order. 101 = 127 with 100 = 127 gives 127 * 128 + 127 = 16383,
        // which data entry ignores.
        const int32_t part = c == 101 ? v * 128 : v;
        if (rpnPairFlag) {
            rpnNumber = part;
            rpnPairFlag = false;
        } else {
            rpnNumber += part;
            rpnPairFlag = true;
        }
        break;
    }
    case 121:
        resetControllers();
        break;
    default:
        break;
    }
}

void Instrument_c::noteOnEntry(NoteC_c note) {
    // The synced phases are lined up with the host position first, so the voice started next sees
    // the aligned values.
    alignSyncPhases();
    triggerNote(note, note);
}

// The first argument is the note to play, still untransposed. The second is the key that was
// pressed, under which mono mode files it. Returns the result of the synth's noteOn, or -1 without
// a synth or in choke mode, where no note is started or recorded.
int32_t Instrument_c::triggerNote(NoteC_c note, NoteC_c incoming) {
    if (!sounding) {
        sounding = true;
        // The first note after silence starts at the controllers' current targets instead of
        // gliding there from old smoothed values.
        for (int32_t i = 0; i < kSmoothedCount; ++i) {
            smoothed[i] = getTarget(i);
        }
    }
    int32_t result = -1;
    const int32_t n = foldNote(note.key + transpose);
    if (synth) {
        if (chokeMode) {
            synth->chokeForNote(instrumentIndex, NoteC_c(n, note.velocity, note.channel), incoming);
        } else {
            int32_t velocity = note.velocity;
            if (mono) {
                if (monoVelocityLegato) {
                    // Must run before the new press is recorded below, or a low new key could find
                    // its own entry.
                    velocity = getHeldVelocity(note);
                }
                // Filed under the received key, because the note-off arrives with that key. The
                // stored note is the transposed one, ready to be played again as it is.
                const int32_t k = incoming.key & 0x7F;
                keyTimes[k] = getTimeMs();
                keyOrder[k] = ++pressCounter;
                // Order 0 means the key is not held, so when the counter wraps to 0 this press
                // gets 1 instead.
                if (pressCounter == 0) {
                    keyOrder[k] = pressCounter = 1;
                }
                heldKeyNotes[k] = NoteC_c(n, velocity, note.channel);
            }
            result = synth->noteOn(instrumentIndex, NoteC_c(n, velocity, note.channel), incoming);
        }
    }
    alternatingSign = -alternatingSign;
    takenVoiceWasPlaying = false;
    return result;
}

int32_t Instrument_c::getHeldVelocity(NoteC_c note) {
    // The scan goes up from key 0, so the lowest held key supplies the velocity, not the one
    // pressed first. With nothing held the note keeps its own.
    for (int32_t k = 0; k < 128; ++k) {
        if (keyOrder[k] != 0) {
            return heldKeyNotes[k].velocity;
        }
    }
    return note.velocity;
}

void Instrument_c::noteOffEntry(NoteC_c note) {
    // If the pedal is down but the note cannot be stored, it is released at once, which cuts it
    // short rather than leaving it hanging.
    if (note.channel >= 0 && note.channel < kChannels && sustain[note.channel] && holdNote(note)) {
        return;
    }
    releaseNote(note);
}

void Instrument_c::releaseNote(NoteC_c note) {
    if (mono) {
        monoNoteOff(note);
        return;
    }
    if (synth) {
        synth->noteOff(instrumentIndex, NoteC_c(foldNote(note.key + transpose), note.velocity, note.channel));
    }
}

// Last-note priority. Presses are ordered by a counter, not by their millisecond time, so
// presses in the same millisecond keep their order and the clock's wrap does not matter.
void Instrument_c::monoNoteOff(NoteC_c note) {
    const int32_t k = note.key & 0x7F;
    const int32_t n = foldNote(note.key + transpose);
    int32_t latest = -1;
    for (int32_t j = 0; j < 128; ++j) {
        // Finds the most recently pressed key among those still held, leaving out the one being
        // released.
        if (j != k && keyOrder[j] != 0 && (latest < 0 || keyOrder[j] > keyOrder[latest])) {
            latest = j;
        }
    }
    if (synth) {
        // Going back to an older key happens when the released key was the newest. Example: 60 is
        // pressed, then 64. Releasing 64 plays 60 again, while releasing 60 leaves 64 sounding.
        // The stored note goes straight to the synth: through triggerNote it would be transposed
        // twice and count as a new press.
        if (latest >= 0 && keyOrder[k] != 0 && keyOrder[k] > keyOrder[latest]) {
            synth->noteOn(instrumentIndex, heldKeyNotes[latest], heldKeyNotes[latest]);
        }
        synth->noteOff(instrumentIndex, NoteC_c(n, note.velocity, note.channel));
    }
    // Cleared last, because the comparison above still needs this key's order.
    onNoteEnded(note);
}

void Instrument_c::onNoteEnded(NoteC_c note) {
    if (note.key < 0 || note.key > 127) {
        return;
    }
    keyTimes[note.key] = -1;
    keyOrder[note.key] = 0;
    heldKeyNotes[note.key] = NoteC_c();
}

// Returns false when there is no list or it already has 2 * maxNotes entries; the caller must then
// release the note itself. The same key may be stored more than once.
bool Instrument_c::holdNote(NoteC_c note) {
    if (!heldNotes || heldNoteCount >= 2 * maxNotes) {
        return false;
    }
    heldNotes[heldNoteCount++] = note;
    return true;
}

void Instrument_c::setSustain(int32_t channel, bool down) {
    if (channel < 0 || channel >= kChannels) {
        return;
    }
    // Held notes are released when the pedal goes from down to up; a repeated pedal-up does
    // nothing more.
    if (sustain[channel] && !down) {
        releaseHeldNotes(channel);
    }
    sustain[channel] = down;
}

void Instrument_c::releaseHeldNotes(int32_t channel) {
    if (!heldNotes) {
        return;
    }
    int32_t i = 0;
    while (i < heldNoteCount) {
        if (heldNotes[i].channel == channel) {
            // Copied before the shift below overwrites the slot. The entry is out of the list
            // before its release runs, and i stays put because the next entry has moved into this
            // place. The order of the remaining notes is kept.
            const NoteC_c note = heldNotes[i];
            for (int32_t j = i + 1; j < heldNoteCount; ++j) {
                heldNotes[j - 1] = heldNotes[j];
            }
            --heldNoteCount;
            // Calls releaseNote rather than noteOffEntry: the pedal flag is still set here, and
            // noteOffEntry would put the note back on the list.
            releaseNote(note);
        } else {
            ++i;
        }
    }
}

void Instrument_c::enableSustain(bool on) {
    receiveSustain = on;
    if (!on) {
        for (int32_t c = 0; c < kChannels; ++c) {
            if (sustain[c]) {
                releaseHeldNotes(c);
                sustain[c] = false;
            }
        }
    }
}

void Instrument_c::allNotesOffChannel(int32_t channel) {
    if (!synth) {
        return;
    }
    // Takes no channel, so the request covers the instrument's voices whichever channel asked for
    // it.
    synth->releaseInstrumentVoices(instrumentIndex);
    if (channel >= 0 && channel < kChannels) {
        if (sustain[channel]) {
            releaseHeldNotes(channel);
        }
        // The pedal counts as up afterwards, so later note-offs release directly until it is
        // pressed again.
        sustain[channel] = false;
    } else if (channel >= kChannels) {
        for (int32_t c = 0; c < kChannels; ++c) {
            allNotesOffChannel(c);
        }
    }
}

void Instrument_c::allNotesOff() {
    // A number past the last channel selects all of them. This must come before resetState, which
    // empties the held-note list without sending any note-off.
    allNotesOffChannel(16);
    resetState();
}

void Instrument_c::channelPressure(float value) {
    // Stored even while aftertouch is off, so that enableAftertouch can pick the value up again.
    pressureTarget = value;
    if (instrumentIndex >= 0 && receiveAftertouch) {
        appliedPressure = value;
        PolyNoteTable_c* table = synth ? synth->getVoiceTable() : nullptr;
        if (table) {
            int32_t note = -1;
            // Pressure goes to each voice the table lists for this instrument; the note variable
            // is the table's place in the walk.
            for (int32_t v = table->firstVoiceOf(instrumentIndex, &note); v >= 0;
                 v = table->nextVoiceOf(instrumentIndex, &note)) {
                if (Voice_i* voice = synth->getVoice(v)) {
                    voice->setChannelPressure(appliedPressure);
                }
            }
        }
    }
}

void Instrument_c::enableAftertouch(bool on) {
    // Acts on a real change: turning aftertouch off applies 0, turning it on applies the last
    // stored pressure. Repeating the current setting leaves the applied value alone.
    if (receiveAftertouch && !on) {
        appliedPressure = 0.0f;
    } else if (!receiveAftertouch && on) {
        appliedPressure = pressureTarget;
    }
    receiveAftertouch = on;
}

void Instrument_c::enableModWheel(bool on) {
    receiveModWheel = on;
    if (!on) {
        // The smoothed value then glides to 0. Turning the wheel back on does not restore the old
        // position; the next controller 1 does.
        modulationTarget = 0.0f;
    }
}

void Instrument_c::resetControllers() {
    expressionTarget = 1.0f;
    // Target and smoothed value are set together, so a reset jumps at once instead of gliding.
    // Breath, foot, volume and pan are left to resetState.
    smoothed[kExpression] = 1.0f;
    modulationTarget = 0.0f;
    smoothed[kModulation] = 0.0f;
    appliedPressure = 0.0f;
    pressureTarget = 0.0f;
    bendTarget = 0.0f;
    smoothed[kBend] = 0.0f;
}

void Instrument_c::resetState() {
    queuedEvents = 0;
    // The releases kept aside belong to the event lock; when another thread holds it (it is
    // queueing), they stay and are dispatched with the next block: they only release.
    if (eventLock.tryLock()) {
        clearOverflow();
        eventLock.unlock();
    }
    resetControllers();
    smoothed[kBreath] = 0.0f;
    smoothed[kFoot] = 0.0f;
    volume = 0.0f;
    pan = 0.0f;
    for (float& g : generalPurpose) {
        g = 0.0f;
    }
    breathTarget = 0.0f;
    footTarget = 0.0f;
    for (int32_t c = 0; c < kChannels; ++c) {
        aloneOnChannel[c] = false;
        lastNoteOnChannel[c] = -1;
        sustain[c] = false;
    }
    lastKey = 60.0f / 127.0f;
    clearKeyTimes();
    heldNoteCount = 0;
}

void Instrument_c::clearKeyTimes() {
    for (int32_t k = 0; k < 128; ++k) {
        // A time of -1 and an order of 0 mark a key as not held, so a mono note-off after this
        // finds no older key to return to.
        keyTimes[k] = -1;
        keyOrder[k] = 0;
        heldKeyNotes[k] = NoteC_c();
    }
}

// Either side (a settings reaction). The key times belong to the audio side, which clears
// them at its next block or message.
void Instrument_c::setPolyphony(int32_t n) {
    // Clamped to 0..maxNotes: with maxNotes 64, 100 becomes 64 and -5 becomes 0. Mono means
    // exactly 1, so 0 is not mono.
    const int32_t p = n < 0 ? 0 : (n < maxNotes ? n : maxNotes);
    polyphony.store(p, std::memory_order_relaxed);
    mono.store(p == 1, std::memory_order_relaxed);
    // Stored last with release order, so the audio side that takes the flag also sees the new
    // polyphony and mono values.
    keyTimesStale.store(true, std::memory_order_release);
}

// Audio side.
void Instrument_c::serveSideRequests() {
    // The plain load keeps the usual case cheap. The exchange clears the flag in one step, so a
    // request made just after it stays for the next call.
    if (keyTimesStale.load(std::memory_order_relaxed) &&
        keyTimesStale.exchange(false, std::memory_order_acquire)) {
        clearKeyTimes();
    }
    if (syncResetRequests.load(std::memory_order_relaxed) != 0) {
        // Takes all waiting bits at once; bit i restarts phase i, so the value 5 restarts phases 0
        // and 2.
        const uint32_t bits = syncResetRequests.exchange(0);
        for (int32_t i = 0; i < kSyncPhases; ++i) {
            if (bits & (1u << i)) {
                setSyncPhase(i, 0.0);
            }
        }
    }
}

// No clamp is needed here, since foldNote brings the sum back into range whenever a note is played
// or released.
void Instrument_c::setTranspose(int32_t semitones) { transpose = semitones; }

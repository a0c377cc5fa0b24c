// Instrument_c: construction, the event queue and block rendering.
//
// A block is cut at the frames of its queued events and at the step clock's steps into
// pieces, and every piece into parts of at most 256 frames. Events are outside input: an
// event at or past the block's end is dispatched at the block's last frame (never render
// past the host's buffers), and a negative frame counts as 0.

#include "host/instrument/Instrument.h"

#include <new>

#include "host/synth/Synth.h"
#include "host/voice/PolyNoteTable.h"
#include "host/voice/Voice.h"

Instrument_c::Instrument_c(int32_t outputChannels) {
    if (outputChannels < 1) {
        outputChannels = 1;
    }
    if (outputChannels > kMaxOutputChannels) {
        outputChannels = kMaxOutputChannels;
    }
    outputChannelCount = outputChannels;
    endOutputChannel = firstOutputChannel + outputChannelCount;
    for (int32_t c = 0; c < kChannels; ++c) {
        lastNoteOnChannel[c] = -1;
    }
    resetState();
    stepLength = 1.0;
    stepSamples = 11025.0;
    stepCounter = 2.0;
}

Instrument_c::~Instrument_c() {
    delete[] heldNotes;
    heldNotes = nullptr;
    for (int32_t*& ring : historyRings) {
        delete[] ring;
        ring = nullptr;
    }
}

void Instrument_c::init(Synth* owner, int32_t index, int32_t maxNotes_, bool chokeMode_) {
    if (!owner) {
        return;
    }
    delete[] heldNotes;
    heldNotes = nullptr;
    maxNotes_ = maxNotes_ < 0 ? 0 : maxNotes_;
    polyphony = maxNotes_;
    maxNotes = maxNotes_;
    mono = polyphony == 1;
    chokeMode = chokeMode_;
    synth = owner;
    instrumentIndex = index;
    heldNotes = new (std::nothrow) NoteC_c[2 * static_cast<size_t>(maxNotes) + 1];
    if (heldNotes) {
        resetState();
    }
}

void Instrument_c::setSampleRate(float rate) {
    Part_c::setSampleRate(rate);
    setStepLength(stepLength);
}

void Instrument_c::reset() {
    for (double& p : syncPhases) {
        p = 0.0;
    }
    PartGroup_c::reset();
}

void Instrument_c::tempoChanged() {
    Part_c::tempoChanged();
    setStepLength(stepLength);
}

// Any thread. Events of equal frame keep their arrival order.
void Instrument_c::queueMidiEvent(int32_t frame, const uint8_t* bytes) {
    if (!enabled || !bytes) {
        return;
    }
    if (frame < 0) {
        frame = 0;
    }
    eventLock.lock();
    if (queuedEvents < kMaxEvents) {
        int32_t at = queuedEvents;
        for (int32_t i = 0; i < queuedEvents; ++i) {
            if (events[i].frame > frame) {
                at = i;
                break;
            }
        }
        for (int32_t i = queuedEvents; i > at; --i) {
            events[i] = events[i - 1];
        }
        events[at].frame = frame;
        events[at].status = bytes[0];
        events[at].data1 = bytes[1];
        events[at].data2 = bytes[2];
        ++queuedEvents;
    }
    eventLock.unlock();
}

bool Instrument_c::isSounding(int32_t /*frames*/) {
    sounding = voicesInUse > 0;
    return sounding;
}

// Audio thread.
void Instrument_c::processBlock(int32_t frames) {
    if (frames <= 0 || !synth) {
        return;
    }
    if (!sounding && queuedEvents == 0 && !runAlways) {
        return;
    }
    frameCursor = 0;
    if (!eventLock.tryLock()) {
        return;  // the events stay for the next block
    }
    const int32_t lastFrame = frames - 1;
    for (int32_t e = 0; e < queuedEvents; ++e) {
        int32_t at = events[e].frame;
        if (at > lastFrame) {
            at = lastFrame;
        }
        while (at > frameCursor) {
            renderSubBlock(advanceStepClock(at - frameCursor));
        }
        const uint8_t bytes[3] = {events[e].status, events[e].data1, events[e].data2};
        // Notes started or released here are stamped with this frame's time.
        synth->getVoiceTable()->getClock().setOffset(frameCursor);
        handleMidiMessage(bytes, true);
    }
    while (frameCursor < frames) {
        renderSubBlock(advanceStepClock(frames - frameCursor));
    }
    synth->advanceInputPositions(-frames);
    rewindBuses();
    queuedEvents = 0;
    eventLock.unlock();
}

// Audio thread. A program load holds the render lock: render nothing and leave the cursor,
// so the block processing asks again.
void Instrument_c::renderSplit(int32_t frames) {
    if (frames <= 0) {
        return;
    }
    if (!renderLock.tryLock()) {
        return;
    }
    const bool haveParams = paramLock.tryLock();
    int32_t remaining = frames;
    while (remaining > kPieceFrames) {
        renderVoices(kPieceFrames);
        frameCursor += kPieceFrames;
        advanceInputs(kPieceFrames);
        advanceBuses(kPieceFrames);
        remaining -= kPieceFrames;
    }
    renderVoices(remaining);
    advanceInputs(remaining);
    advanceBuses(remaining);
    frameCursor += remaining;
    if (haveParams) {
        paramLock.unlock();
    }
    renderLock.unlock();
}

void Instrument_c::advanceInputs(int32_t frames) {
    if (synth) {
        synth->advanceInputPositions(frames);
    }
}

// Audio thread.
void Instrument_c::renderVoices(int32_t frames) {
    if (!synth) {
        return;
    }
    if (sounding) {
        smoothControllers(frames);
        synth->beginSubBlockBuses(frames);
        PolyNoteTable_c* table = synth->getVoiceTable();
        if (table) {
            int32_t note = -1;
            for (int32_t v = table->firstVoiceOf(instrumentIndex, &note); v >= 0;
                 v = table->nextVoiceOf(instrumentIndex, &note)) {
                currentVoice = v;
                synth->beginVoiceBuses(frames);
                resetSmoothingCursor();
                Voice_i* voice = synth->getVoice(v);
                if (!voice || voice->render(frames)) {
                    synth->freeVoice(v);
                }
            }
        }
        synth->endVoiceBuses(frames);
        if (historyLength > 0) {
            recordHistory(frames);
        }
        isSounding(frames);
        lastSmoothingStep();
    }
    advanceSyncPhases(frames);
}

// Any thread.
void Instrument_c::setEnabled(bool on) {
    if (enabled && !on) {
        eventLock.lock();
        queuedEvents = 0;
        eventLock.unlock();
        if (synth) {
            synth->killVoicesOf(instrumentIndex);
            enabled = false;
        }
        return;
    }
    enabled = on;
}

float Instrument_c::getLevel(bool, int32_t) { return 0.0f; }

void Instrument_c::setOutputChannel(int32_t first) {
    firstOutputChannel = first < 0 ? 0 : first;
    endOutputChannel = firstOutputChannel + outputChannelCount;
}

void Instrument_c::onVoiceStolen(int32_t voice, int32_t /*note*/) {
    takenVoiceWasPlaying = false;
    PolyNoteTable_c* table = synth ? synth->getVoiceTable() : nullptr;
    if (table) {
        int32_t owner = -1, note = -1;
        takenVoiceWasPlaying = table->getPlayingVoice(voice, &owner, &note);
    }
}

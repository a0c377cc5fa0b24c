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
    // keyTimes has no initialiser in the class, so this call gives it its first values. heldNotes
    // is still null here, and resetState does not touch it.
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
    polyphony.store(maxNotes_, std::memory_order_relaxed);
    maxNotes = maxNotes_;
    mono.store(polyphony.load(std::memory_order_relaxed) == 1, std::memory_order_relaxed);
    chokeMode = chokeMode_;
    synth = owner;
    instrumentIndex = index;
    heldNotes = new (std::nothrow) NoteC_c[2 * static_cast<size_t>(maxNotes) + 1];
    if (heldNotes) {
        resetState();
    }
}

void Instrument_c::setSampleRate(float rate) {
    // The base call comes first so that the step clock is recomputed from the new rate.
    Part_c::setSampleRate(rate);
    setStepLength(stepLength);
}

void Instrument_c::reset() {
    for (int32_t i = 0; i < kSyncPhases; ++i) {
        setSyncPhase(i, 0.0);
    }
    PartGroup_c::reset();
}

void Instrument_c::tempoChanged() {
    Part_c::tempoChanged();
    setStepLength(stepLength);
}

bool Instrument_c::isSounding(int32_t /*frames*/) {
    // Refreshes the cached flag that processBlock and renderVoices test; voicesInUse is kept by
    // the voice table.
    sounding = voicesInUse > 0;
    return sounding;
}

// Audio thread. The sample clock counts every host block, also those in which the
// instrument has nothing to do, so that every phase kept on it is the same however the host
// cuts its blocks.
void Instrument_c::processBlock(int32_t frames) {
    if (frames <= 0 || !synth) {
        return;
    }
    serveSideRequests();
    blockStart = nextBlockStart;
    nextBlockStart = blockStart + static_cast<uint32_t>(frames);
    frameCursor = 0;
    if (!sounding && queuedEvents == 0 && !runAlways) {
        advanceSyncPhases(frames);
        return;
    }
    if (!eventLock.tryLock()) {
        advanceSyncPhases(frames);
        return;  // the events stay for the next block
    }
    beginBlockBuses(frames);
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
    dispatchOverflow();
    while (frameCursor < frames) {
        renderSubBlock(advanceStepClock(frames - frameCursor));
    }
    synth->advanceInputPositions(-frames);
    rewindBuses();
    queuedEvents = 0;
    eventLock.unlock();
}

// Audio thread. A program load holds the render lock: render nothing and leave the cursor,
// so the block processing asks again. Pieces end at every multiple of 256 frames of the
// sample clock, so that a piece never spans two of them whatever the host's block length.
void Instrument_c::renderSplit(int32_t frames) {
    if (frames <= 0) {
        return;
    }
    if (!renderLock.tryLock()) {
        return;
    }
    const bool haveParams = paramLock.tryLock();
    int32_t remaining = frames;
    while (remaining > 0) {
        const uint32_t at = pieceStart();
        const int32_t toGrid = kPieceFrames - static_cast<int32_t>(at & (kPieceFrames - 1));
        const int32_t n = remaining < toGrid ? remaining : toGrid;
        renderVoices(n);
        advanceInputs(n);
        advanceBuses(n);
        frameCursor += n;
        remaining -= n;
    }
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

void Instrument_c::beginPieceBuses(int32_t frames) { synth->beginSubBlockBuses(frames); }

// Audio thread. The voices render whole control steps on the clock's grid: from the grid
// point at or after the piece's start to the one at or after its end.
void Instrument_c::renderVoices(int32_t frames) {
    if (!synth) {
        return;
    }
    if (sounding) {
        const uint32_t start = pieceStart();
        voiceFrom = gridAfter(start);
        voiceLead = static_cast<int32_t>(voiceFrom - start);
        voiceSpan = static_cast<int32_t>(gridAfter(start + static_cast<uint32_t>(frames)) - voiceFrom);
        pieceOutputEnd = 0;
        smoothControllers(voiceSpan);
        beginPieceBuses(frames);
        PolyNoteTable_c* table = voiceSpan > 0 ? synth->getVoiceTable() : nullptr;
        if (table) {
            int32_t note = -1;
            for (int32_t v = table->firstVoiceOf(instrumentIndex, &note); v >= 0;
                 v = table->nextVoiceOf(instrumentIndex, &note)) {
                currentVoice = v;
                synth->beginVoiceBuses(voiceSpan);
                resetSmoothingCursor();
                Voice_i* voice = synth->getVoice(v);
                if (!voice || voice->render(voiceSpan)) {
                    synth->freeVoice(v);
                }
            }
        }
        synth->endVoiceBuses(frames);
        if (historyLength > 0) {
            recordHistory(voiceSpan);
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
        clearOverflow();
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
    // A negative first counts as 0. With two channels, first 2 gives end 4, which is channels 2
    // and 3.
    firstOutputChannel = first < 0 ? 0 : first;
    endOutputChannel = firstOutputChannel + outputChannelCount;
}

void Instrument_c::onVoiceStolen(int32_t voice, int32_t /*note*/) {
    // Meant for the note-on in progress: triggerNote clears the flag again afterwards.
    takenVoiceWasPlaying = false;
    PolyNoteTable_c* table = synth ? synth->getVoiceTable() : nullptr;
    if (table) {
        int32_t owner = -1, note = -1;
        takenVoiceWasPlaying = table->getPlayingVoice(voice, &owner, &note);
    }
}

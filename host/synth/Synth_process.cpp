// Synth: the processing block on the host's audio thread: the faint output pattern, the
// host's time information (tempo and transport), the real-time command queue, the
// instruments' rendering, the frame counter and the idle-timer request.
//
// Everything here runs on the audio thread and never waits, allocates or touches files.
// A block only runs while it holds the processing gate (ProcessGate.h); a rebuild on the
// GUI side keeps blocks out, and a block that finds a rebuild in progress returns at once
// (processReplacing still leaves the silence pattern in the outputs).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/runtime/Clock.h"
#include "foundation/text/DebugTrace.h"
#include "host/instrument/Instrument.h"
#include "host/synth/AudioGlobals.h"
#include "host/synth/DenormalScope.h"
#include "host/synth/Synth.h"

namespace {
// Fills up to count channels (stopping at a null pointer) with frames samples of the
// silence pattern. The pattern follows the plug-in's sample clock: the first frame gets the
// element of the clock's parity (`parity`), so the outputs are the same however the host
// cuts its blocks.
void fillSilence(float** channels, int32_t count, int32_t frames, uint32_t parity) {
    if (!channels) {
        return;
    }
    for (int32_t c = 0; c < count; ++c) {
        float* out = channels[c];
        if (!out) {
            break;
        }
        // Plain loops: they become vector moves, where a copy of unknown length was expanded
        // into a string move that costs more than the copy itself at block lengths.
        const int32_t first = static_cast<int32_t>(parity & 1u);
        for (int32_t done = 0; done < frames;) {
            // Pieces of 255, read from element 0 or 1: they stay within the block.
            const int32_t room = kSubBlockFrames - 1;
            const int32_t n = frames - done < room ? frames - done : room;
            float* const to = out + done;
            const float* const from = gSilenceBlock + ((first + done) & 1);
            for (int32_t i = 0; i < n; ++i)
                to[i] = from[i];
            done += n;
        }
    }
}

bool allChannelsPresent(float** channels, int32_t count) {
    if (!channels) {
        return false;
    }
    for (int32_t c = 0; c < count; ++c) {
        if (!channels[c]) {
            return false;
        }
    }
    return true;
}

// Truncates toward zero into 32 bits, saturating (and 0 for NaN).
int32_t truncToInt32(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

// A tempo the plug-in takes over from the host, in beats per minute.
bool isUsableTempo(double bpm) { return std::isfinite(bpm) && bpm > 1.0 && bpm <= 10000.0; }

}  // namespace

void Synth::initStaticTables() {
    // gSilenceBlock is built at compile time; nothing is left to fill at open.
}

// Audio thread.
void Synth::clearOutputs(float** channels, int32_t frames) {
    if (!ioChecked) {
        checkIo();
    }
    if (outputCount > 0 && frames > 0) {
        fillSilence(channels, outputCount, frames, samplesProcessed.load(std::memory_order_relaxed));
    }
}

// Audio thread. Replaces the outputs' content with the pattern, then renders into them.
void Synth::processReplacing(float** inputs_, float** outputs_, int32_t frames) {
    if (frames <= 0 || !outputs_) {
        return;
    }
    DenormalScope denormals;
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    if (!processGate.enterBlock()) {
        // A rebuild is in progress: nothing of the plug-in's state is read, but the host
        // still gets the pattern instead of what its buffers held.
        fillSilence(outputs_, outputCountShared.load(), frames, samplesProcessed.load(std::memory_order_relaxed));
        return;
    }
    if (inputCount > 0) {
        setInputPointers(inputs_);
    }
    clearOutputs(outputs_, frames);
    if (allChannelsPresent(outputs_, outputCount)) {
        setOutputPointers(outputs_);
        processAll(frames);
    }
    processGate.leaveBlock();
}

// Audio thread. Accumulating form: the host's buffers keep their content, the instruments
// add into them.
void Synth::process(float** inputs_, float** outputs_, int32_t frames) {
    if (frames <= 0 || !outputs_) {
        return;
    }
    DenormalScope denormals;
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    if (!processGate.enterBlock()) {
        return;
    }
    if (inputCount > 0) {
        setInputPointers(inputs_);
    }
    if (allChannelsPresent(outputs_, outputCount)) {
        setOutputPointers(outputs_);
        processAll(frames);
    }
    processGate.leaveBlock();
}

// Audio thread.
void Synth::processAll(int32_t frames) {
    if (frames <= 0) {
        return;
    }
    DenormalScope denormals;
    if (!processGate.enterBlock()) {
        return;
    }
    runBlock(frames);
    processGate.leaveBlock();
}

void Synth::runBlock(int32_t frames) {
    if (!ready) {
        if (!ioChecked) {
            checkIo();
        }
        checkReady();
        if (!ready) {
            return;
        }
    }
    debugTraceLater("RT+ processAll");  // written by the next idle drain
    servePendingVoiceKills();
    updateTransport();

    // At most one queue's worth per block: a thread that keeps posting cannot hold the
    // block here; what it posts meanwhile waits for the next block.
    CmdRecord_c record;
    for (int32_t n = 0; n < kQueueSlots - 1 && audioQueue.pop(&record); ++n) {
        executeAudioCommand(record);
    }

    for (int32_t i = 0; i < instrumentCount; ++i) {
        if (instruments[i]) {
            instruments[i]->process(frames);
        }
    }
    samplesProcessed.fetch_add(static_cast<uint32_t>(frames), std::memory_order_relaxed);
    voiceTable.getClock().endBlock(frames);

    // The idle timer belongs to the GUI side; here it is only asked for. The next GUI-side
    // entry starts it.
    const int32_t now = getTimeMs();
    if ((!idleServiceOn || clockDiffMs(now, lastIdleDrain) > 1000) && !idleTimerRunning) {
        idleTimerRequested = true;
    }
    debugTraceLater("RT- processAll");
}

// Audio thread.
void Synth::fetchTimeInfo(int32_t request) {
    const VstTimeInfo* t = getTimeInfo(request | kVstTimeSigValid);
    if (t) {
        std::memcpy(&timeInfo, t, sizeof(timeInfo));
    }
}

// Audio thread, or the GUI side (the product reads the tempo before it recomputes its
// synchronised rates). The host's record is outside input: a tempo that is not a finite
// number above 1 BPM is ignored and the last good one stays. Off the audio thread the
// record is read into a copy of its own and only the tempo is taken over: timeInfo and the
// transport state belong to the processing block.
void Synth::updateTransport() {
    const bool inBlock = isOnAudioThread();
    VstTimeInfo own{};
    const VstTimeInfo* t = &timeInfo;
    if (inBlock) {
        fetchTimeInfo(kTimeRequestTransport);
    } else {
        const VstTimeInfo* host = getTimeInfo(kTimeRequestTransport | kVstTimeSigValid);
        if (!host) {
            return;
        }
        std::memcpy(&own, host, sizeof(own));
        t = &own;
    }
    if ((t->flags & kVstTempoValid) && isUsableTempo(t->tempo)) {
        if (!tempoKnown.load() || t->tempo != gHostTempo.load()) {
            tempoKnown = true;
            const double recip = 1.0 / t->tempo;
            gHostTempo = t->tempo;
            gHostTempoInv = recip;
            onTempoChanged(recip);
        }
    }
    if (!inBlock) {
        return;
    }
    const bool playing = (t->flags & kVstTransportPlaying) != 0;
    if (playing && !transportPlaying) {
        onTransportStart();
    } else if (!playing && transportPlaying) {
        onTransportStop();
    }
    transportPlaying = playing;
}

// Audio or GUI thread.
void Synth::onTempoChanged(double recip) {
    for (int32_t i = 0; i < instrumentCount; ++i) {
        if (instruments && instruments[i]) {
            instruments[i]->tempoChanged();
        }
    }
    notifyRowsTempoChanged(recip);
    onTimingChanged();
}

// Audio thread. stepLength: the bar length in frames (one 4/4 bar at 120 BPM without a
// host tempo); position: frames since the start of the current bar. Signature and song
// position are outside input: a signature that is not positive counts as 4/4, a position
// that is not finite as 0, and every conversion saturates.
bool Synth::getHostPosition(int32_t* stepLength, int32_t* position) {
    const double rate = sampleRate > 0.0f ? sampleRate : 44100.0;
    int32_t step = truncToInt32(rate * 2.0 + 0.1);
    int32_t pos = 0;
    fetchTimeInfo(kTimeRequestPosition);
    const double tempo = timeInfo.tempo;
    bool result = false;
    if ((timeInfo.flags & kVstTempoValid) && std::isfinite(tempo) && tempo > 0.0) {
        int32_t n = 4;
        int32_t d = 4;
        if ((timeInfo.flags & kVstTimeSigValid) && timeInfo.timeSigNumerator > 0 &&
            timeInfo.timeSigDenominator > 0) {
            n = timeInfo.timeSigNumerator;
            d = timeInfo.timeSigDenominator;
        }
        step = truncToInt32(rate * (static_cast<double>(n) / d) * 240.0 / tempo + 0.1);
        double p = std::isfinite(timeInfo.ppqPos) ? timeInfo.ppqPos : 0.0;
        p = std::fmod(p, static_cast<double>(n));
        if (p < 0.0) {
            p += n;
        }
        pos = truncToInt32(p * rate * 60.0 / tempo);
        result = (timeInfo.flags & kVstTransportPlaying) != 0;
    }
    if (step < 1) {
        step = 1;
    }
    if (pos < 0) {
        pos = 0;
    }
    if (stepLength) {
        *stepLength = step;
    }
    if (position) {
        *position = pos;
    }
    return result;
}

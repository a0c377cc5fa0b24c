// Synth: construction, open, resume, suspend, close, destruction, readiness and host
// detection.
//
// The processing handshake: resume, setSampleRate and setBlockSize rebuild what the
// processing block reads. Each holds a Synth::Rebuild for that time: it waits (30 ms sleeps)
// until a block in progress on the audio thread has ended, and keeps new blocks out until
// the rebuild is done (see ProcessGate.h for why this is race-free).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/runtime/Clock.h"
#include "foundation/runtime/Random.h"
#include "foundation/text/DebugTrace.h"
#include "host/instrument/Instrument.h"
#include "host/synth/AudioGlobals.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"
#include "host/voice/Voice.h"

namespace {
int32_t announcedCount(bool multiParams, int32_t announced, int32_t stride, int32_t instruments) {
    if (!multiParams) {
        return 0;
    }
    return instruments < 2 ? announced : stride * (instruments + 1) - 1;
}
}  // namespace

// GUI thread (the host's loading thread).
Synth::Synth(audioMasterCallback host, int32_t instrumentSets_, int32_t fxSets_, int32_t programs,
             int32_t hostParamRecords, int32_t announced, int32_t stride, int32_t instruments_,
             int32_t voices, int32_t fxUnits, int32_t stereo, int32_t mono, int32_t audioInputs,
             const char* productName_, const char* acceptedIds_, const char* versionText_,
             const char* namePrefix_, bool multiParams_, bool synthFlag)
    : AudioEffectX(host, programs, announcedCount(multiParams_, announced, stride, instruments_)),
      voiceTable(voices),
      sysGlo(namePrefix_),
      synGlo(stereo + mono),
      synGloIns(programs, stereo, mono),
      ecs(namePrefix_) {
    constructing = 1;
    installQueueDropHandlers();
    paramStride = stride;
    multiParams = multiParams_ ? 1 : 0;

    // A table smaller than what is announced, or too many instruments: the object stays
    // without tables; open then fails and the plug-in never becomes ready.
    if (hostParamRecords < announced || instruments_ >= kMaxInstruments || instruments_ < 0 ||
        voices < 0 || fxUnits < 0) {
        constructing = 0;
        return;
    }

    instrumentSets = instrumentSets_;
    fxSets = fxSets_;
    programCount = programs;
    hostParamCount = hostParamRecords;
    announcedParams = announced;
    instrumentCount = instruments_;
    voiceCount = voices;
    fxCount = fxUnits;
    productName = productName_ ? productName_ : "";
    acceptedIds = acceptedIds_ ? acceptedIds_ : "";
    versionText = versionText_ ? versionText_ : "";
    if (namePrefix_) {
        std::snprintf(namePrefix, sizeof(namePrefix), "%s", namePrefix_);
    }
    setIoCount(stereo, mono, audioInputs);
    savedMutes = new (std::nothrow) int32_t[static_cast<size_t>(instrumentCount) + 1]();
    if (!outputs || !outputSame || !savedMutes) {
        constructing = 0;
        return;
    }

    samplesProcessed = 0;
    sampleRate = -1.0f;
    gHostTempo = 120.0;
    gHostTempoInv = 1.0 / 120.0;
    curProgram = 0;
    currentBank = 0;
    lastChunkLoad = 0;
    openTime = 0;
    lastIdleDrain = 0;
    hostKind = kHostUnknown;

    seedRandomFromClock();

    if (host) {
        programsAreChunks(true);
        canProcessReplacing(true);
        isSynth(synthFlag);
    }
    constructedOk = true;
    detectHost();
    constructing = 0;
}

// GUI thread.
Synth::~Synth() {
    flushDebugTrace(); // lines of the last blocks
    freeResources();
    delete[] ownInputs[0];
    delete[] ownInputs[1];
    ownInputs[0] = ownInputs[1] = nullptr;
    delete[] outputs;
    delete[] outputSame;
    outputs = nullptr;
    outputSame = nullptr;
    delete[] savedMutes;
    savedMutes = nullptr;
}

// GUI thread (or a host thread through resume / setSampleRate).
void Synth::open() {
    if (opened || !constructedOk) {
        return;
    }
    // A host that processes before it opens must not see the tables half built.
    Rebuild rebuild(*this);
    constructing = 1;
    initStaticTables();

    if (!allocateHostParamTable() || !allocateProgramMemory()) {
        return;
    }
    // voiceObjects, instruments and effects: one spare null pointer each.
    if (!voiceObjects) {
        voiceObjects = new (std::nothrow) Voice_i*[voiceCount + 1]();
    }
    if (!instruments) {
        instruments = new (std::nothrow) Instrument_c*[instrumentCount + 1]();
    }
    if (fxCount > 0 && !effects) {
        effects = new (std::nothrow) void*[fxCount + 1]();
    }
    if (!voiceObjects || !instruments || (fxCount > 0 && !effects)) {
        return;
    }

    openTime = getTimeMs();
    lastIdleDrain = openTime;
    registerSettingsRows();
    detectHost();
    loadSystemSettings();

    startIdleService(canHostDo("supplyIdle") > 0);
    constructing = 0;
}

bool Synth::isAllocated() {
    return hostParamTableAllocated() && programMemoryAllocated() && instruments && voiceObjects &&
           (fxCount <= 0 || effects) && outputs && outputSame;
}

bool Synth::checkReady() {
    bool present = true;
    if (!instruments) {
        present = false;
    } else {
        for (int32_t i = 0; i < instrumentCount; ++i) {
            present = instruments[i] != nullptr;
            if (!present) {
                break;
            }
        }
    }
    if (present && fxCount > 0) {
        if (!effects) {
            present = false;
        } else {
            for (int32_t i = 0; i < fxCount && present; ++i) {
                present = effects[i] != nullptr;
            }
        }
    }
    ready = !processGate.isRebuilding() && sampleRateValid && ioChecked && present;
    return present;
}

void Synth::waitForProcessingBlock() { sleepMs(30); }

// GUI thread.
void Synth::resume() {
    if (!opened) {
        open();
        if (!opened) {
            return;
        }
    }
    {
        CallScope call(*this);
        // A host that never sent a rate gets the default; one that sent a rate it cannot
        // have meant keeps the plug-in unready until it sends a usable one.
        if (!sampleRateFromHost) {
            setSampleRate(44100.0f);
            sampleRateFromHost = false;
        }

        {
            // No block runs from here until the state below is rebuilt: the system
            // settings' reactions and the controller map are what a block reads.
            Rebuild rebuild(*this);
            ready = false;
            loadSystemSettings();
            applySystemSettings();
            setupControllerDefaults();
            loadControllerAssignments();
            resetMidi();
            // The table is empty now: requests to free voices made before are done.
            for (std::atomic<uint32_t>& w : pendingVoiceKills) {
                w = 0;
            }
            for (int32_t v = 0; v < voiceCount; ++v) {
                if (voiceObjects[v]) {
                    voiceObjects[v]->voiceReset();
                }
            }
            for (int32_t i = 0; i < instrumentCount; ++i) {
                resetInstrumentNotesOn(i);
                if (instruments[i]) {
                    instruments[i]->reset();
                }
            }
        }
        checkReady();
        if (!banksInitialised) {
            initBanks();
        }
        wantEvents(1);
        // Hosts of the 2.x family start their idle calls on this request.
        needIdle();
    }
    AudioEffectX::resume();
}

// GUI thread.
void Synth::suspend() {
    if (!opened) {
        return;
    }
    CallScope call(*this);
    for (int32_t i = 0; i < instrumentCount; ++i) {
        if (instruments[i]) {
            instruments[i]->suspend();
        }
    }
    for (int32_t v = 0; v < voiceCount; ++v) {
        if (voiceObjects[v]) {
            voiceObjects[v]->voiceSuspend();
        }
    }
}

// GUI thread.
void Synth::close() {
    if (opened) {
        freeResources();
    }
}

// GUI thread.
void Synth::freeResources() {
    stopIdleTimer();
    idleServiceOn = false;
    idleTimerRequested = false;
    {
        // The audio thread must not be inside a block while the arrays go away.
        Rebuild rebuild(*this);
        ready = false;
        freeRows();
        freeProgramMemory();
        delete[] voiceObjects;
        voiceObjects = nullptr;
        delete[] instruments;
        instruments = nullptr;
        delete[] effects;
        effects = nullptr;
        freeHostParamTable();
        opened = false;
    }
}

// GUI thread (a host thread on hosts that set it from elsewhere).
void Synth::setSampleRate(float rate) {
    if (!opened) {
        open();
        if (!opened) {
            return;
        }
    }
    CallScope call(*this);
    sampleRateFromHost = true;
    // Outside input: a rate that is not a finite positive number is no rate. The plug-in
    // is unready (the silence pattern, no host time calls) until a usable one arrives; the
    // parts keep the last good rate and never see this one.
    if (!std::isfinite(rate) || rate <= 0.0f) {
        {
            Rebuild rebuild(*this);
            sampleRateValid = false;
            ready = false;
        }
        checkReady();
        return;
    }
    {
        Rebuild rebuild(*this);
        AudioEffectX::setSampleRate(rate);
        sampleRate = rate;
        invSampleRate = 1.0f / rate;
        sampleRateValid = rate > 1000.0f;
        voiceTable.getClock().setRate(rate);
        for (int32_t v = 0; v < voiceCount; ++v) {
            if (voiceObjects[v]) {
                voiceObjects[v]->voiceSetSampleRate(rate);
            }
        }
        for (int32_t i = 0; i < instrumentCount; ++i) {
            if (instruments[i]) {
                instruments[i]->setSampleRate(rate);
            }
        }
        setRowsSampleRate(rate);
        onTimingChanged();
    }
    checkReady();
}

void Synth::detectHost() {
    hostProduct[0] = '\0';
    hostVendor[0] = '\0';
    hostVendorVersion = 0;
    if (hostCallback) {
        // The host writes at most 64 bytes; the buffers are larger and terminated.
        getHostProductString(hostProduct);
        getHostVendorString(hostVendor);
        hostProduct[kHostTextLen - 1] = '\0';
        hostVendor[kHostTextLen - 1] = '\0';
        hostVendorVersion = getHostVendorVersion();
    }
    hostKind = hostKindFromStrings(hostProduct, hostVendor);
}

Instrument_c* Synth::getInstrument(int32_t i) const {
    if (!instruments || instrumentCount <= 0) {
        return nullptr;
    }
    if (i < 0) {
        i = 0;
    }
    if (i >= instrumentCount) {
        i = instrumentCount - 1;
    }
    return instruments[i];
}

Voice_i* Synth::getVoice(int32_t i) const {
    if (!voiceObjects || i < 0 || i >= voiceCount) {
        return nullptr;
    }
    return voiceObjects[i];
}

#pragma once
// Synth: the framework plug-in class. Everything a VST 2.4 instrument of this family needs
// apart from its sound: the host operations, the lifecycle (open, resume, suspend, close),
// the audio I/O bookkeeping, the processing block, the command queues and the idle service.
// A product class derives from it and builds its sound parts through the hooks below.
//
// Threads: the host's GUI thread runs the lifecycle, the names and the idle calls; the
// host's audio thread runs processReplacing / process / processEvents. The two meet in the
// processing handshake (ProcessGate.h) and in the two command queues; nothing else is
// shared without an atomic.
//
// The class is split over several files by topic: Synth_lifecycle.cpp (construction, open,
// resume, suspend, close, host detection), Synth_io.cpp (names, canDo, pins, IO counts),
// Synth_process.cpp (processing block, time information), Synth_idle.cpp (idle service).

#include <atomic>
#include <cstdint>
#include <thread>

#include "foundation/parts/Note.h"
#include "foundation/runtime/CmdBuffer.h"
#include "foundation/runtime/Lock.h"
#include "foundation/runtime/Timer.h"
#include "host/synth/ProcessGate.h"
#include "host/voice/PolyNoteTable.h"
#include "platform/vst2/AudioEffectX.h"

class Instrument_c;
class Voice_i;

class Synth : public AudioEffectX {
public:
    // Capacity of each command queue in records (one fewer is usable).
    static constexpr int32_t kQueueSlots = 640;
    // Period of the idle timer, ms.
    static constexpr int32_t kIdleTimerPeriodMs = 25;
    // Instruments at or above this count are refused.
    static constexpr int32_t kMaxInstruments = 440;
    // Length of the host's product and vendor string buffers.
    static constexpr int kHostTextLen = 320;
    // Request flags of the host time information.
    static constexpr int32_t kTimeRequestTransport = 0x402;  // tempo + playing
    static constexpr int32_t kTimeRequestPosition = 0x2602;  // signature, tempo, PPQ, playing

    // host: may be null (then the constructor makes no host call). The texts are borrowed
    // (productName, acceptedIds, versionText) or copied (namePrefix) as noted on the fields.
    Synth(audioMasterCallback host, int32_t instrumentSets, int32_t fxSets, int32_t programs,
          int32_t hostParamRecords, int32_t announcedParams, int32_t paramStride,
          int32_t instruments, int32_t voices, int32_t fxUnits, int32_t stereoOutputs,
          int32_t monoOutputs, int32_t audioInputs, const char* productName,
          const char* acceptedIds, const char* versionText, const char* namePrefix,
          bool multiParams, bool synthFlag);
    ~Synth() override;

    // --- host operations (GUI thread unless noted) ------------------------------------
    // Any thread: serves the idle-timer request on every call that is not on the audio
    // thread, then passes the call on.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;

    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;    // Hz
    void setBlockSize(int32_t frames) override;  // frames

    // Audio thread.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void process(float** inputs, float** outputs, int32_t frames) override;

    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    int32_t getNumMidiInputChannels() override { return 16; }
    int32_t getNumMidiOutputChannels() override { return 16; }
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;
    int32_t getPlugCategory() override { return kPlugCategSynth; }
    bool keysRequired() override { return true; }

    // --- own operations ---------------------------------------------------------------
    // GUI thread: releases what open allocated (also the destructor's teardown).
    virtual void freeResources();
    // Any thread: every table that open allocates exists.
    virtual bool isAllocated();
    // Any thread: ready := not rebuilding, a valid sample rate, the outputs examined and
    // every instrument and effect present. Returns the presence test of the last object.
    virtual bool checkReady();
    // GUI thread: reads the host's product and vendor strings and sets hostKind.
    virtual void detectHost();
    // GUI thread: the process-wide tables of the processing block (built at load time).
    virtual void initStaticTables();
    // Any thread: routes instrument i to its output selection.
    virtual void selectOutputPair(int32_t instrument);
    // Audio or GUI thread: the tempo changed; recip = 1 / tempo in minutes per beat.
    virtual void onTempoChanged(double recip);
    // Hook: sample rate or tempo changed (the product recomputes its synchronised rates).
    virtual void onTimingChanged() {}
    // GUI thread, before the first block: shrinks the IO to the pins the host connects.
    virtual void checkIo();
    virtual int32_t getHostKind() const { return hostKind; }
    virtual void setupControllerDefaults() = 0;  // the product's factory controller map
    // Audio thread: the host's output channel pointers of this block.
    virtual void setOutputPointers(float** channels);
    // Audio thread: fills the outputs with the silence pattern.
    virtual void clearOutputs(float** channels, int32_t frames);
    // Any thread: the announced IO configuration.
    virtual void setIoCount(int32_t stereo, int32_t mono, int32_t inputs);
    virtual void setAuxExclusive(bool /*exclusive*/) {}
    // Audio thread: the product hands the new output pointers to its output bus.
    virtual void onOutputsChanged() = 0;
    // Audio thread: the block (frames 1.. ; outputs already taken over).
    virtual void processAll(int32_t frames);
    virtual int32_t getHostBlockSize() const { return hostBlockSize; }
    virtual void setInputPointers(float** channels);
    virtual void onTransportStart() {}
    virtual void onTransportStop() {}
    // Hook: the product creates and wires its parts (run by its open).
    virtual void createParts() {}

    // Audio thread: tempo and transport from the host.
    void updateTransport();
    // Audio thread: asks the host for its time information (request | time signature) and
    // keeps a copy; without an answer the last copy stays.
    void fetchTimeInfo(int32_t request);
    // Audio thread: bar length and position within the bar in frames; true while playing.
    bool getHostPosition(int32_t* stepLength, int32_t* position);

    // The instrument of slot i (clamped); null when there is none.
    Instrument_c* getInstrument(int32_t i) const;
    int32_t getCurrentInstrument() const { return currentInstrument; }
    int32_t getInstrumentCount() const { return instrumentCount; }
    int32_t getVoiceCount() const { return voiceCount; }
    Voice_i* getVoice(int32_t i) const;
    bool isOpened() const { return opened; }
    bool isReady() const { return ready.load(); }
    float getSynthSampleRate() const { return sampleRate; }  // Hz; -1 until set
    const VstTimeInfo& getLastTimeInfo() const { return timeInfo; }
    uint32_t getSamplesProcessed() const { return samplesProcessed.load(); }
    int32_t getOutputCount() const { return outputCount; }
    int32_t getStereoOutputs() const { return stereoOutputs; }
    int32_t getMonoOutputs() const { return monoOutputs; }
    float* const* getOutputPointers() const { return outputs; }
    CmdBuffer_c& getAudioQueue() { return audioQueue; }
    CmdBuffer_c& getIdleQueue() { return idleQueue; }

    // Holds off the processing block while state that it reads is rebuilt (resume, sample
    // rate, block size, bank loading). Not on the audio thread's own block.
    class Rebuild {
    public:
        explicit Rebuild(Synth& s) : scope_(s.processGate, &Synth::waitHook, &s) {}

    private:
        RebuildScope scope_;
    };

    // Raises callsInProgress for the length of a host or editor call.
    class CallScope {
    public:
        explicit CallScope(Synth& s) : s_(s) { s_.callsInProgress.fetch_add(1); }
        ~CallScope() { s_.callsInProgress.fetch_sub(1); }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        Synth& s_;
    };

    // --- idle service (GUI side) ------------------------------------------------------
    // GUI thread: starts the idle timer when the processing block asked for it. Run by
    // every GUI-side entry (dispatcher calls off the audio thread, the timer, the editor).
    void serveIdleTimerRequest();
    // GUI thread: the idle timer's callback (context: the Synth).
    static void onIdleTimer(void* context, uint32_t message, uintptr_t timerId, uint32_t timeMs);
    int32_t fxIdle() override;
    // GUI thread (constructor): how the queues free the payload of a record they drop.
    void installQueueDropHandlers();
    // GUI thread: drains the idle queue under idleLock.
    virtual void drainIdleQueue();
    // Audio thread: one record of the audio queue.
    virtual void executeAudioCommand(CmdRecord_c& record);
    // GUI thread: one record of the idle queue.
    virtual void executeIdleCommand(CmdRecord_c& record);


    // --- settings the MIDI and note paths read ----------------------------------------
    // Rows of the per-instrument settings (one set per instrument slot) and of the system
    // settings that the MIDI routing and the note dispatch use.
    static constexpr int32_t kInsRowMute = 4;
    static constexpr int32_t kInsRowSolo = 5;
    static constexpr int32_t kInsRowNotesOn = 6;
    static constexpr int32_t kInsRowChoke = 7;
    static constexpr int32_t kInsRowChannel = 8;          // 0..15, 16 = all channels
    static constexpr int32_t kInsRowBendUp = 12;          // semitones
    static constexpr int32_t kInsRowNoteLo = 19;
    static constexpr int32_t kInsRowNoteHi = 20;
    static constexpr int32_t kInsRowVeloLo = 21;
    static constexpr int32_t kInsRowVeloHi = 22;
    static constexpr int32_t kInsRowBendDown = 25;        // semitones, -1 = linked
    static constexpr int32_t kInsRowOutputSelection = 31;
    static constexpr int32_t kSysRowPadVelocity = 4;
    // Any thread. Read and write the integer value of a settings row. Until the settings
    // parts are registered these answer the rows' defaults and keep nothing.
    virtual int32_t getInstrumentSetting(int32_t instrument, int32_t row);
    virtual void setInstrumentSetting(int32_t instrument, int32_t row, int32_t value);
    virtual int32_t getSystemSetting(int32_t row);

    // --- MIDI routing and output (audio thread unless noted) ----------------------------
    int32_t processEvents(VstEvents* events) override;
    // Queues one message at its frame on the instruments that take it.
    virtual void routeMidiMessage(int32_t frame, const uint8_t* bytes);
    virtual bool acceptsChannel(int32_t channel, int32_t instrument);
    // GUI thread (editor keyboard): a note through the audio queue; false when it is full.
    virtual bool playKeyboardNote(int32_t instrument, NoteC_c note, bool zoneTest);
    // Controllers 1..122 of instrument 0, as the interpreter passes them on.
    virtual void onControlChange(const uint8_t* bytes);
    virtual void onSystemMessage(const uint8_t* bytes);
    // Any thread with the processing block held off, or the audio thread: every note off,
    // voices released, queued keyboard notes cancelled.
    void resetMidi();
    virtual void sendControlChange(int32_t channel, int32_t controller, int32_t value);
    virtual void sendParamAsCC(int32_t instrument, int32_t hostParam);
    virtual void sendAllParamsAsCC();
    virtual bool isParamInvertedForCC(int32_t /*hostParam*/) { return false; }

    // --- note dispatch (audio thread unless noted) --------------------------------------
    virtual int32_t noteOn(int32_t instrument, NoteC_c note, NoteC_c incoming);
    virtual void noteOff(int32_t instrument, NoteC_c note);
    virtual void startVoice(int32_t instrument, int32_t voice, bool reused, NoteC_c incoming);
    virtual bool isInZone(int32_t instrument, NoteC_c note);
    virtual float getZoneWeight(int32_t instrument, NoteC_c note);
    virtual float getZoneCrossfade(int32_t instrument, NoteC_c note, int32_t keyLo, int32_t keyHi,
                                   int32_t veloLo, int32_t veloHi);
    virtual int32_t findKeyNeighbourBelow(int32_t instrument, int32_t keyLo);
    virtual int32_t findKeyNeighbourAbove(int32_t instrument, int32_t keyHi);
    virtual int32_t findVelocityNeighbourBelow(int32_t instrument, int32_t veloLo);
    virtual int32_t findVelocityNeighbourAbove(int32_t instrument, int32_t veloHi);
    virtual void freeVoice(int32_t voice);
    // Any thread: frees the instrument's voices. Off the audio thread the processing block
    // is held off meanwhile, so the renderer never walks the table while it changes.
    virtual void killVoicesOf(int32_t instrument);
    virtual void releaseInstrumentVoices(int32_t instrument);
    virtual void releaseAllVoices();
    virtual int32_t chokeForNote(int32_t instrument, NoteC_c note, NoteC_c incoming);
    virtual void chokeInstrument(int32_t instrument);
    virtual void chokeVoice(int32_t voice);
    virtual bool isSolo(int32_t instrument, bool effect);
    virtual bool isMuted(int32_t instrument, bool effect);
    virtual void setSolo(int32_t instrument, bool effect, bool on);
    virtual void setMuted(int32_t instrument, bool effect, bool on);
    virtual bool isFxSolo(int32_t /*fx*/) { return false; }
    virtual bool isFxMuted(int32_t /*fx*/) { return false; }
    virtual void setFxSolo(int32_t /*fx*/, bool /*on*/) {}
    virtual void setFxMuted(int32_t /*fx*/, bool /*on*/) {}
    // GUI thread (settings reactions).
    virtual void applyMuteSolo(int32_t instrument, bool soloChanged, int32_t first, int32_t last,
                               bool effect);
    virtual bool isNoteBlocked(int32_t /*instrument*/) { return false; }
    virtual void notifyVoiceCount(int32_t instrument);
    virtual float isOtherInstrumentSounding(int32_t instrument, int32_t value);

    // True on the audio thread while it is inside a processing entry.
    bool isOnAudioThread() const;
    // Audio thread: frees the instrument's voices now / runs the requests of other threads.
    void killVoicesNow(int32_t instrument);
    void servePendingVoiceKills();

    // Buses the product clears at the start of every piece / every voice of a piece.
    virtual void beginSubBlockBuses(int32_t /*frames*/) {}
    virtual void beginVoiceBuses(int32_t /*frames*/) {}

    PolyNoteTable_c* getVoiceTable() { return &voiceTable; }
    // The per-step control values of row k (0..31), kStepValues floats each.
    static constexpr int32_t kStepValues = 34;
    const float* getStepValues(int32_t k) const {
        return k >= 0 && k < 32 ? moduleControl[k] : nullptr;
    }

    // --- command posting ---------------------------------------------------------------
    // Any thread. queue 0: idle queue, 1: audio queue. A full queue drops the record (and
    // frees its payload); a 'Y' before the first processed frame is dropped.
    void postCommand(int32_t queue, uint8_t code, int16_t a, int16_t b, void* d, void* e,
                     int32_t mode);
    void postIdleCommand(uint8_t code, int16_t a, int16_t b, void* d, void* e, int32_t mode) {
        postCommand(0, code, a, b, d, e, mode);
    }
    void postAudioCommand(uint8_t code, int16_t a, int16_t b, void* d, void* e, int32_t mode) {
        postCommand(1, code, a, b, d, e, mode);
    }

protected:
    // Editor hooks of the note dispatch (no editor yet).
    void editorShowNote(NoteC_c /*note*/) {}
    void editorClearKeyboards() {}
    void notifyEditor(int32_t /*hostParam*/, bool /*fromCall*/) {}
    // Controller assignments and the NRPN decoder of the controller part (not yet here):
    // a controller that no assignment takes. Returns the completed NRPN number or -1.
    int32_t decodeNrpn(int32_t /*channel*/, int32_t /*controller*/, int32_t /*value*/,
                       int32_t* /*nrpnValue*/) { return -1; }
    void learnOrMapController(int32_t /*channel*/, int32_t /*controller*/, int32_t /*value*/) {}
    int32_t getInstrumentProgramIndex(int32_t instrument) {
        return getInstrumentSetting(instrument, 1);
    }

protected:
    // Called while a rebuild waits for a block on another thread (default: 30 ms sleep).
    virtual void waitForProcessingBlock();

    // Hooks of the lifecycle for what later parts of the framework allocate and load: the
    // host-parameter table, program memory, the settings rows, the system settings, the
    // controller assignments, the MIDI reset, the banks. Empty until those parts exist;
    // each allocation hook returns false when an allocation failed.
    bool allocateHostParamTable() { return true; }
    void freeHostParamTable() {}
    bool hostParamTableAllocated() const { return true; }
    void registerSettingsRows() {}
    void freeRows() {}
    void freeProgramMemory() {}
    void loadSystemSettings() {}
    void applySystemSettings() {}
    void loadControllerAssignments() {}
    void resetInstrumentNotesOn(int32_t instrument) { setInstrumentSetting(instrument, kInsRowNotesOn, 0); }
    int32_t getOutputSelection(int32_t instrument) { return getInstrumentSetting(instrument, kInsRowOutputSelection); }
    void setOutputSelection(int32_t instrument, int32_t selection) {
        setInstrumentSetting(instrument, kInsRowOutputSelection, selection);
    }
    // Editor and host display refresh after the IO changed.
    void requestEditorRefresh() {}
    void updateHostDisplay() {}
    // Tempo change for the tempo-synchronised parts of the registered rows.
    void notifyRowsTempoChanged(double /*recip*/) {}

    // GUI thread: start and stop the idle timer (only the GUI side does either).
    bool startIdleTimer();
    void stopIdleTimer();

public:
    // First-use bank set-up (the product opens its bank folder).
    virtual void initBanks() {}

protected:
    // The block proper, once the gate is held (frames > 0).
    void runBlock(int32_t frames);

    // --- fields (see the class comment for their threads) ----------------------------
    int32_t currentBank = 0;

    CmdBuffer_c audioQueue{kQueueSlots};  // drained by the processing block
    CmdBuffer_c idleQueue{kQueueSlots};   // drained under idleLock on the GUI side

    PolyNoteTable_c voiceTable;           // one entry per voice object
    Voice_i** voiceObjects = nullptr;     // voiceCount + 1 pointers, filled by createParts
    uint8_t displayRefreshOn = 1;
    uint8_t multiParams = 0;
    int32_t voiceCount = 0;
    VstTimeInfo timeInfo{};               // last time information from the host
    std::atomic<int32_t> callsInProgress{0};
    int32_t constructing = 0;             // non-zero while constructing or opening
    int32_t paramStride = 0;
    std::atomic<uint32_t> samplesProcessed{0};  // frames rendered since construction
    int32_t soloCount = 0;                // soloed instruments (mute and solo bookkeeping)
    int32_t fxSoloCount = 0;
    int32_t notesOnParamBase = -1;        // host index of instrument 0's "NotesOn"; -1: none
    bool retriggerVoices = false;         // reuse a released voice of the same note
    float moduleControl[32][kStepValues] = {};  // control arrays the product's modules share
    int32_t* savedMutes = nullptr;        // per instrument, saved by the solo logic
    int32_t midiCcMode = 1;               // "MIDI CC Mode": 0 receive only, 1 receive+send
    // Instruments whose voices another thread asked to free, one bit each.
    static constexpr int32_t kKillWords = (kMaxInstruments + 31) / 32;
    std::atomic<uint32_t> pendingVoiceKills[kKillWords] = {};

    float sampleRate = -1.0f;             // Hz; -1 until set
    float invSampleRate = 0.0f;           // 1 / sampleRate (safe division)
    const char* productName = "";         // borrowed
    char namePrefix[320] = {};            // copy of the settings name prefix

    Lock_c idleLock;                      // one idle-queue drain at a time
    Timer_c idleTimer;                    // the 25 ms idle timer (GUI side only)

    int32_t announcedParams = 0;
    int32_t hostParamCount = 0;
    int32_t instrumentSets = 0;
    int32_t programCount = 0;
    int32_t outputCapacity = 0;           // stereo pairs + mono outputs
    int32_t lastChunkLoad = 0;            // ms
    int32_t openTime = 0;                 // ms
    int32_t hostBlockSize = 256;          // frames
    const char* acceptedIds = "";         // borrowed
    const char* versionText = "";         // borrowed

    float* ownInputs[2] = {nullptr, nullptr};  // hostBlockSize + 17 floats each, with inputs
    float* inputs[2] = {nullptr, nullptr};     // input channels in use

    Instrument_c** instruments = nullptr;  // instrumentCount + 1 pointers (open)
    void** effects = nullptr;               // fxCount + 1 pointers (open); this product has none
    int32_t instrumentCount = 0;
    int32_t fxSets = 0;
    int32_t fxCount = 0;
    int32_t stereoOutputs = 0;
    int32_t monoOutputs = 0;
    int32_t outputCount = 0;              // 2 * stereo + mono
    int32_t inputCount = 0;

    bool opened = false;                  // open completed with every table allocated
    bool tempoKnown = false;              // a host tempo has been received
    std::atomic<bool> ioChecked{false};   // the output check has run
    bool sampleRateValid = false;         // the last sample rate was above 1000 Hz
    bool banksInitialised = false;        // first-use bank set-up has run
    bool transportPlaying = false;        // playing at the last block
    std::atomic<bool> ready{false};       // processing may run
    std::atomic<bool> idleServiceOn{false};  // the host idles us or the timer runs

    int32_t currentInstrument = 0;
    float** outputs = nullptr;            // outputCount channel pointers of the last block
    uint8_t* outputSame = nullptr;        // per channel: unchanged at the last block
    int32_t outputSlots = 0;              // allocated length of outputs and outputSame
    int32_t hostKind = 20;
    char hostProduct[kHostTextLen] = {};
    char hostVendor[kHostTextLen] = {};
    int32_t hostVendorVersion = 0;
    std::atomic<int32_t> lastIdleDrain{0};  // ms

    // The processing handshake and the idle-timer request of the processing block.
    ProcessGate processGate;
    std::atomic<bool> idleTimerRequested{false};  // set by the block, served on the GUI side
    std::atomic<bool> idleTimerRunning{false};    // mirror of idleTimer's state for the block
    std::atomic<std::thread::id> audioThread{};  // thread of the latest processing block

private:
    static void waitHook(void* self) { static_cast<Synth*>(self)->waitForProcessingBlock(); }
    bool constructedOk = false;           // counts and texts were accepted
};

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
#include <memory>
#include <string>
#include <thread>

#include "foundation/params/ParaBlock.h"
#include "foundation/parts/Note.h"
#include "foundation/runtime/CmdBuffer.h"
#include "foundation/runtime/Lock.h"
#include "foundation/runtime/Timer.h"
#include "foundation/parts/PartOwner.h"
#include "host/params/EPAS.h"
#include "host/params/ParamEditor.h"
#include "host/controllers/ECS2.h"
#include "host/controllers/NrpnDecoder.h"
#include "host/params/PartRow.h"
#include "host/patchbay/PartRowTable.h"
#include "host/programs/PresetFolders.h"
#include "host/modules/ModuleManager.h"
#include "host/settings/SynGlo.h"
#include "host/settings/SynGloIns.h"
#include "host/settings/SysGlo.h"
#include "host/patchbay/AudioPatchBay.h"
#include "host/synth/ProcessGate.h"
#include "host/tuning/NoteFreqTable.h"
#include "host/voice/PolyNoteTable.h"
#include "platform/vst2/AudioEffectX.h"

class FreqTable_i;
class Instrument_c;
class Lock_c;
class MemC_c;
class ParaSet_c;
class Parameter_c;
class Part_c;
class PathName_c;
class Voice_i;

class Synth : public AudioEffectX, public PartOwner_i, public PartRowTable_i {
public:
    // Capacity of each command queue in records (one fewer is usable).
    static constexpr int32_t kQueueSlots = 640;
    // Period of the idle timer, ms.
    static constexpr int32_t kIdleTimerPeriodMs = 25;
    // Time without a drain after which a standing-by idle timer takes over (ms): with the
    // 25 ms period, a request then waits at most about 75 ms.
    static constexpr int32_t kIdleStandbySilenceMs = 50;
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
    // GUI thread: 0 for the records a host change cannot reach (read-only ones, the
    // reserved record, those not announced), 1 for the others.
    bool canParameterBeAutomated(int32_t index) override;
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

    // Audio thread: tempo and transport from the host; elsewhere the tempo only.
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
    // GUI thread: starts the idle timer when the processing block asked for it, and does
    // the display refresh that the block's output check asked for. Run by every GUI-side
    // entry (dispatcher calls off the audio thread, the timer, the editor).
    void serveIdleTimerRequest();
    // GUI thread: the idle timer's callback (context: the Synth).
    static void onIdleTimer(void* context, uint32_t message, uintptr_t timerId, uint32_t timeMs);
    // The timer's thread: the callback of a timer standing by (Synth_idle.cpp).
    static void onStandbyIdleTimer(void* context, uint32_t message, uintptr_t timerId,
                                   uint32_t timeMs);
    int32_t fxIdle() override;
    // GUI thread (constructor): how the queues free the payload of a record they drop.
    void installQueueDropHandlers();
    // GUI thread: drains the idle queue under idleLock.
    virtual void drainIdleQueue();
    // Audio thread: one record of the audio queue.
    virtual void executeAudioCommand(CmdRecord_c& record);
    // GUI thread: one record of the idle queue.
    virtual void executeIdleCommand(CmdRecord_c& record);
    // --- commands (Synth_commands*.cpp; codes in Commands.h) ---------------------------
    // GUI thread: the numeric commands (editor, idle queue); false for a code nobody takes.
    virtual bool executeCommand(int32_t code, int32_t a, int32_t b, void* d);
    // GUI thread: an editor key; the left and right arrows step programs.
    virtual bool onEditorKey(int32_t key);
    // GUI thread: a note to preview on an instrument (a hook; nothing here).
    virtual void previewNote(int32_t /*instrument*/, Note_c /*note*/) {}
    // The dropping or executing thread: frees what the record's pointers own (the text of
    // kCmdMessage); never waits.
    virtual void releaseCommandPayload(const CmdRecord_c& record);
    // GUI thread: getChunk and getProgramName drain the idle queue first on the host Kore.
    void drainIdleQueueForKore();

protected:
    // The thread inside drainIdleQueue: a modal box shown by a command runs the thread's
    // message loop, which may call the timer or the host's idle; that drain must not start
    // a second one on the same thread.
    std::atomic<std::thread::id> idleDrainThread{};

public:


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

    // --- services for the parts and the product's wiring (Synth_routes.cpp) -------------
    static constexpr int32_t kSharedDataSlots = 128;
    void shareDataWithParts(int32_t row, InBuffer2_c* data, bool secondInput, int32_t instance);
    int32_t connectRoute(const char* name, int16_t targetRow, int16_t rangeLow, int16_t rangeHigh,
                         InBuffer2_c* firstOutput, InBuffer2_c* secondOutput, Part_c* conditionPart,
                         int16_t conditionParam, int16_t conditionValue);
    void dispatchRoutes(int32_t set);
    AudioPatchBay_c& getPatchBay() { return patchBay; }
    void setProgramIndex(int32_t program, bool global);
    int32_t getProgramIndex(bool global);
    int32_t getNoteDisplayChannel(NoteC_c note) const { return note.channel; }

    // Audio thread: moves both input channel positions by frames (negative: back), as an
    // instrument renders a block piece by piece; nothing without inputs.
    void advanceInputPositions(int32_t frames) {
        for (float*& in : inputs) {
            if (in) {
                in += frames;
            }
        }
    }
    float* getInputPosition(int32_t channel) const { return channel == 0 || channel == 1 ? inputs[channel] : nullptr; }

    // Buses the product clears at the start of every piece / every voice of a piece.
    virtual void beginSubBlockBuses(int32_t /*frames*/) {}
    virtual void beginVoiceBuses(int32_t /*frames*/) {}
    // After the voices of a piece have rendered (work a product defers ends here).
    virtual void endVoiceBuses(int32_t /*frames*/) {}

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
    int32_t getInstrumentProgramIndex(int32_t instrument) {
        return getInstrumentSetting(instrument, 1);
    }

protected:
    // Called while a rebuild waits for a block on another thread (default: 30 ms sleep).
    virtual void waitForProcessingBlock();

    void resetInstrumentNotesOn(int32_t instrument) { setInstrumentSetting(instrument, kInsRowNotesOn, 0); }
    int32_t getOutputSelection(int32_t instrument) { return getInstrumentSetting(instrument, kInsRowOutputSelection); }
    void setOutputSelection(int32_t instrument, int32_t selection) {
        setInstrumentSetting(instrument, kInsRowOutputSelection, selection);
    }

    // GUI thread: start and stop the idle timer (only the GUI side does either).
    bool startIdleTimer();
    void stopIdleTimer();
    // GUI thread (open): the timer, or the host's idle calls and a timer standing by
    // (Synth_idle.cpp).
    void startIdleService(bool hostSuppliesIdle);

public:
    // First-use bank set-up: here only the flag; the product opens its bank folder.
    virtual void initBanks() { banksInitialised = true; }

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
    InBuffer2_c* sharedData[kSharedDataSlots] = {};  // distinct data handed to row instances
    int32_t sharedDataCount = 0;
    AudioPatchBay_c patchBay{AudioPatchBay_c::kDefaultCapacity, AudioPatchBay_c::kDefaultCapacity, this};
    int32_t* savedMutes = nullptr;        // per instrument, saved by the solo logic
    // "MIDI CC Mode": 0 receive only, 1 receive+send (set on the GUI side, read by the
    // host's set path on either thread).
    std::atomic<int32_t> midiCcMode{1};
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
    std::atomic<bool> tempoKnown{false};  // a host tempo has been received
    std::atomic<bool> ioChecked{false};   // the output check has run
    bool sampleRateValid = false;         // the last sample rate was above 1000 Hz
    bool sampleRateFromHost = false;      // the host has sent a sample rate (any value)
    bool banksInitialised = false;        // first-use bank set-up has run
    bool transportPlaying = false;        // playing at the last block
    std::atomic<bool> ready{false};       // processing may run
    std::atomic<bool> idleServiceOn{false};  // the host idles us or the timer runs

    int32_t currentInstrument = 0;
    float** outputs = nullptr;            // outputCount channel pointers of the last block
    uint8_t* outputSame = nullptr;        // per channel: unchanged at the last block
    int32_t outputSlots = 0;              // allocated length of outputs and outputSame
    // outputCount for a block that a rebuild keeps out (it may change meanwhile).
    std::atomic<int32_t> outputCountShared{0};
    int32_t hostKind = 20;
    char hostProduct[kHostTextLen] = {};
    char hostVendor[kHostTextLen] = {};
    int32_t hostVendorVersion = 0;
    std::atomic<int32_t> lastIdleDrain{0};  // ms

    // The processing handshake and the idle-timer request of the processing block.
    ProcessGate processGate;
    std::atomic<bool> idleTimerRequested{false};  // set by the block, served on the GUI side
    std::atomic<bool> idleTimerRunning{false};    // mirror of idleTimer's state for the block
    // The timer runs although the host supplies idle calls; it drains only after a second
    // without a drain (where timers need no message loop).
    std::atomic<bool> idleTimerStandingBy{false};
    std::atomic<bool> ioRefreshRequested{false};  // the block's output check changed the IO
    std::atomic<std::thread::id> audioThread{};  // thread of the latest processing block

    // --- part rows and host parameters (Synth_rows.cpp, Synth_params*.cpp) --------------
    // Rows are registered on the thread that runs open and read by every thread afterwards.
    // The host-parameter table is created by open and filled by the product's open; every
    // parameter access from outside the parts resolves a record of it. A host index is
    // record + paramStride x instrument.
public:
    static constexpr int32_t kMaxPartRows = 1024;
    static constexpr int32_t kParamLinkSlots = 16;   // linked records per record
    static constexpr int32_t kMaxLinkPairs = 256;
    static constexpr int32_t kGroupSlots = 9;        // selectors 1..8 use entries 1..8
    static constexpr int32_t kGroupParamSlots = 4;
    static constexpr int kHostTextMax = 23;          // label and display texts, NUL excluded

    // PartOwner_i: recalc on the parts of `part`'s row whose current set is `set` (thread of
    // the change); the patch-bay routes from `part` at note start (audio thread; no routes
    // until the patch bay is wired to the plug-in).
    void broadcastParamChange(int32_t reason, int32_t set, Part_c* part, int32_t param) override;
    void dispatchRoutesFrom(Part_c* part, int32_t set) override;
    // PartRowTable_i, over the row table. Any thread.
    int32_t getRowSlotCount(int32_t row) const override;
    Part_c* getRowInstance(int32_t row, int32_t slot) const override;

    // GUI thread (open). Registers count parts lying step bytes apart (one array); the row
    // number goes to *outRow, which is left alone when nothing is registered.
    void registerPartArray(int32_t* outRow, Part_c* first, int32_t step, int32_t version,
                           int32_t count, int32_t kind);
    template <class T>
    void registerParts(int32_t* outRow, T* array, int32_t version, int32_t count, int32_t kind) {
        registerPartArray(outRow, array, static_cast<int32_t>(sizeof(T)), version, count, kind);
    }
    // GUI thread (open). A row of count slots of which slot 0 holds first; the others are
    // filled with setRowInstance, and the row is bound when its last slot is filled.
    void registerPartRow(int32_t* outRow, Part_c* first, int32_t version, int32_t count,
                         int32_t kind);
    bool setRowInstance(int32_t row, int32_t index, Part_c* part);
    // Binds the parts of a row: owner, parameter set, tuning, sample rate.
    void initRow(int32_t row);
    // Any thread. Kind of the first row holding the set; 0 when none does.
    virtual int32_t getPartRowKind(const ParaSet_c* set) const;
    // Any thread. Slot-0 matches first, then the other slots; -1 when in no row.
    int32_t findRowOfPart(const Part_c* part) const;
    // Walks of the parts of a row whose current set is `set` (thread of the caller).
    bool nextRowInstanceWithSet(int32_t set, Part_c** out, int32_t row, int32_t* slot) const;
    bool nextInstanceForHostParam(PartRowCursor_c& cursor, int32_t set, int32_t record,
                                  Part_c** out) const;
    bool nextInstanceLike(PartRowCursor_c& cursor, int32_t set, const Part_c* part,
                          Part_c** out) const;
    void notifyInstancesForHostParam(int32_t reason, int32_t set, int32_t record, int32_t param);
    int32_t getRowCount() const { return rowCount; }
    // Host thread with the processing block held off: the sample rate to every part of
    // every registered row.
    void setRowsSampleRate(float rate);
    // Audio or GUI thread: tempoChanged on every part of the rows whose first part is
    // tempo-synchronised. recip: 1 / tempo, minutes per beat.
    void notifyRowsTempoChanged(double recip);
    // The row, or null beyond the registered ones.
    const PartRow_c* getPartRow(int32_t row) const;

    // Host calls: setParameter and getParameter on the host's audio or GUI thread, the
    // texts and edit brackets on the GUI thread.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    // GUI thread (editor): set and tell the host.
    void setParameterAutomated(int32_t record, float value) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;

    // GUI thread (open): links between records.
    virtual void addParamLink(int32_t record, int32_t linked);
    virtual void linkSameTarget(Part_c* part, int32_t set, int32_t param, int32_t record);
    virtual void addLinkPair(int32_t source, int32_t target, bool both);
    // GUI thread: one step up or down (direction +1 / -1), told to the host.
    virtual void stepHostParam(int32_t record, int direction);
    // The set path of the host (audio or GUI thread).
    virtual void setHostParam(int32_t index, float value);
    // Any thread. Resolves a record with the current-instrument rule; false (outs untouched)
    // before open has completed.
    virtual bool resolveHostParam(int32_t record, Part_c** part, int32_t* param, int32_t* set);
    // The set path of the editor and the controller assignments (GUI or audio thread).
    virtual void setParamFromEditor(int32_t record, Part_c* part, int32_t set, int32_t param,
                                    float value);
    // Any thread: normalised value of a record for the editor (current instrument).
    virtual float getParamNormalised(int32_t record);
    // GUI thread: display text of a host index ("-" when it does not resolve).
    virtual void getParamDisplayText(int32_t index, std::string& out);
    // Any thread: asks the host to refresh its display once display updates are enabled.
    virtual void updateHostDisplay();
    virtual bool isHostParamReadOnly(int32_t record);
    // Editor notification (thread of the change).
    virtual void requestEditorRefresh();
    // GUI thread: ends the editor's mouse gestures.
    virtual void cancelEditorMouseTracking();
    virtual void notifyEditor(int32_t record, bool fromHost);
    virtual void notifyPartParamChanged(Part_c* part, int32_t param, int32_t set, bool fromHost);
    virtual void notifyGroupParam(int32_t group, bool fromHost);
    // Reactions to a changed setting, run under the instrument's parameter lock (the
    // settings reactions hook in here).
    virtual void onSettingChanged(int32_t set, Part_c* part, int32_t param);
    virtual void onFxSettingChanged(int32_t /*set*/, Part_c* /*part*/, int32_t /*param*/) {}
    // Record accessors by value, text and path (GUI thread).
    virtual int32_t getHostParamValueInt(int32_t record);
    virtual void getHostParamString(int32_t record, std::string& out);
    virtual void setHostParamFromText(int32_t record, const std::string& text);
    virtual void getHostParamText(int32_t record, PathName_c& out);
    virtual void setHostParamString(int32_t record, const PathName_c& path);
    // Makes an instrument the edited one (clamped; nothing when it already is).
    virtual void selectInstrument(int32_t instrument);
    // Display groups (GUI thread): a changed record's text is written into the "Global
    // Display" row of the per-instrument settings for the instruments low..high - 1.
    // mode 0: the record's own instrument, above 0: every instrument of the range. form 2:
    // "display label", 3: "name display label", otherwise the display text alone.
    virtual void addDisplayGroup(int32_t displayRecord, int32_t low, int32_t high, int32_t mode,
                                 int32_t form);
    virtual void showInDisplayGroup(int32_t group, int32_t record);
    virtual void updateDisplayGroups(int32_t record);
    virtual void showParamOnInstrument(int32_t group, int32_t record);
    virtual void showParamOnGroup(int32_t group, int32_t record);
    // GUI thread (the randomise command): moves the records of a list ending with a negative
    // index, by the global settings' "Random Amount" (percent); stops at the first record of
    // another instrument. Then the instrument is refreshed.
    virtual void randomizeParams(int32_t instrument, const int32_t* records);
    // GUI thread: the host renames the current program; the product's first row holds the
    // program name in parameter 1.
    void setProgramName(char* name) override;
    void setInstrumentProgramName(int32_t instrument, const char* name);
    // The parameter lock of an effect unit; null: this framework build has no effect units.
    virtual Lock_c* getEffectParamLock(int32_t /*fx*/) { return nullptr; }

    bool resolveHostParamEntry(int32_t record, Part_c** part, int32_t* param, int32_t* set,
                               bool* showInDisplay = nullptr) const;
    bool resolveHostParamEntryFlag(int32_t record, Part_c** part, int32_t* param, int32_t* set,
                                   bool* showInDisplay) const {
        return resolveHostParamEntry(record, part, param, set, showInDisplay);
    }
    void setPartParam(int32_t record, Part_c* part, int32_t set, int32_t param, float value,
                      bool fromHost);
    void onHostParamSet(int32_t record, Part_c* part, int32_t param, int32_t set);
    void propagateLinks(int32_t source, float value);
    void clearParamLinks();
    float readHostParamNormalised(int32_t index, bool forHost);
    float getHostParamStep(int32_t record, int direction);
    void setHostParamInt(int32_t record, int32_t value);
    Parameter_c* getHostParamObject(int32_t record);
    int32_t getHostParamValue(int32_t record);
    float getHostParamNormalisedValue(int32_t record);
    int32_t getHostParamMin(int32_t record);
    int32_t getHostParamMax(int32_t record);
    int32_t getHostParamDecimals(int32_t record);
    const char* getHostParamLabels(int32_t record);
    uint32_t getHostParamKind(int32_t record);
    // The record the product defines (open); null beyond the table or before it exists.
    EPAS_c* getHostParamRecord(int32_t record);
    int32_t getHostParamCount() const { return hostParamCount; }
    int32_t getAnnouncedParams() const { return announcedParams; }
    int32_t getParamStride() const { return paramStride; }
    // GUI thread: the editor that hears of changes (null: none).
    void setParamEditor(ParamEditor_i* editor) { paramEditor = editor; }
    void setEditorNotification(bool on) { editorNotifyOn = on; }
    // Sets in progress on all threads (the lock rule itself is per thread).
    int32_t getParamSetsInProgress() const { return paramLockDepth.load(); }

protected:
    // open / freeResources / isAllocated: the record table and the link lists.
    bool allocateHostParamTable();
    void freeHostParamTable();
    bool hostParamTableAllocated() const { return hostParams && paramLinks; }
    void freeRows();
    void postParamEcho(int32_t set, int32_t record);

    struct LinkPair {
        int32_t source;
        int32_t target;
    };
    struct DisplayGroup {
        int32_t displayRecord;
        int32_t low;   // first instrument
        int32_t high;  // end of the range (exclusive)
        int32_t mode;
        int32_t form;
    };
    static constexpr int32_t kMaxDisplayGroups = 2;
    static constexpr int32_t kInsRowDisplay = 16;  // "Global Display" of the per-instrument settings
    // The display text of a group for a record; false when the record shows nothing.
    bool composeDisplayText(const DisplayGroup& group, int32_t record, std::string& out,
                            int32_t* set);

    PartRow_c rowTable[kMaxPartRows];
    int32_t rowCount = 0;
    FreqTable_i* partTuning = nullptr;    // tuning table bound to registered parts
    EPAS_c* hostParams = nullptr;         // hostParamCount records (open)
    int16_t* paramLinks = nullptr;        // kParamLinkSlots per record, -1 = free (open)
    LinkPair linkPairs[kMaxLinkPairs] = {};
    int32_t linkPairCount = 0;
    DisplayGroup displayGroups[kMaxDisplayGroups] = {};
    int32_t displayGroupCount = 0;
    std::atomic<int32_t> linkDepth{0};    // re-entry guard of propagateLinks
    int32_t groupSources[kGroupSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t groupMultipliers[kGroupSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t groupParams[kGroupParamSlots] = {-1, -1, -1, -1};
    int32_t nudgeParam = -1;              // host index nudged by program-file save and load
    int32_t learnIgnoreA = -1;
    int32_t learnIgnoreB = -1;
    int32_t skipRangeLo = -1;             // host indexes in [lo, hi) are never set
    int32_t skipRangeHi = -2;
    std::atomic<int32_t> paramLockDepth{0};  // sets in progress, all threads
    ParamEditor_i* paramEditor = nullptr;
    bool editorNotifyOn = true;
    // The settings parts, set by whoever constructs them (null until then).
    Part_c* perInstrumentSettings = nullptr;  // "SYG1"
    Part_c* globalSettings = nullptr;         // "SYG0"
    Part_c* systemSettings = nullptr;         // "SYPS"
    // --- end of part rows and host parameters -------------------------------------------

    // --- settings parts, program memory and the host chunk -----------------------------
    // (Synth_settings.cpp, Synth_programs.cpp, Synth_chunk.cpp). A program is the set of
    // one instrument (or effect unit) in every part row from row 2 on, stored as a program
    // chunk: one parameter-set block per row. The bank chunk carries the settings, the
    // global rows, the tuning table and every program. Chunks come from outside: every
    // block is bounded before it is read, and a chunk that does not hold together is
    // refused before anything changes. GUI / host thread unless noted.
public:
    static constexpr int32_t kChunkLimit = 4000000;  // bytes; larger bank chunks are not made
    static constexpr int32_t kMessageBytes = 321;    // buffer of a load error text

    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    // Writes the bank chunk into the host chunk buffer; 0 on failure.
    virtual int32_t writeBankChunk(void** out, int32_t firstIns, int32_t lastIns, int32_t firstFx,
                                   int32_t lastFx, bool withGlobal, bool withGlobalRows,
                                   bool withTuning);
    // Reads a bank chunk; the size given, or 0 when a settings set is missing or the chunk
    // was refused.
    virtual int32_t readBankChunk(const void* data, int32_t size, int32_t insBase,
                                  int32_t fxBase, bool skipEcsAndTuning);
    // Every row's sets back to their defaults, then the instrument slots.
    virtual void resetAllParts();

    // The checks that outside chunks pass before anything is reset or replaced. A program
    // chunk is good, broken (its blocks do not tile it exactly, or a block of a known row
    // has fields running past its end) or foreign (its first block is one no row of the
    // kind reads). A later block of unknown type or version that is whole is good: it is a
    // chunk of another version, read up to that block. `fault` names the offending block.
    enum class ChunkCheck { kGood, kBroken, kForeign };
    ChunkCheck checkProgramChunk(const uint8_t* data, int32_t size, int32_t kind,
                                 ParaBlockHeader_c& fault);
    // A bank chunk is good when its records tile it exactly, each is one the reader knows
    // and that fits (the program chunks inside every "PROG" and "FXPG" record good), and
    // every instrument and effect unit has its program record: the writer always writes
    // them, so a chunk without one was cut short. Otherwise false, with `fault` set.
    bool checkBankChunk(const uint8_t* data, int32_t size, ParaBlockHeader_c& fault);

    // Program memory. `memory` is instrumentPrograms or fxPrograms, kind its row kind.
    virtual void writeProgramChunk(int32_t index, MemC_c** memory, int32_t kind);
    virtual void storeProgram(int32_t index);
    virtual void storeFxProgram(int32_t index);
    virtual void readProgramChunk(int32_t index, MemC_c** memory, int32_t kind);
    virtual void applyProgram(int32_t index);
    virtual void applyFxProgram(int32_t index);
    // The size installed, or -1 without data.
    virtual int32_t installProgramMemory(int32_t index, MemC_c** memory, int32_t kind,
                                         const void* data, int32_t size);
    // Installs a program chunk from outside: the install result, -1 without data or for a
    // chunk that does not hold together, 0 for an index without an object.
    virtual int32_t setProgramChunk(int32_t index, const void* data, int32_t size);
    virtual int32_t setFxProgramChunk(int32_t index, const void* data, int32_t size);
    // Stores and hands out the program memory (valid until its next store or install):
    // the size, 0 without memory, -1 for a bad index, -2 without out pointer.
    virtual int32_t getProgramChunk(int32_t index, void** out);
    virtual int32_t getFxProgramChunk(int32_t index, void** out);
    virtual void deleteProgramMemory(int32_t index, MemC_c** memory, int32_t kind);
    virtual void refreshInstrument(int32_t index);
    virtual void refreshFx(int32_t index);
    virtual void notifyProgramLoaded(int32_t index, int32_t kind);
    virtual void initProgram(int32_t /*index*/) {}
    virtual void initPrograms(int32_t first, int32_t end);
    virtual void initFxProgram(int32_t /*index*/) {}
    virtual void initFxPrograms(int32_t first, int32_t end);
    virtual void resetInstrumentSlots(int32_t first, int32_t end);
    virtual void resetFxSlots(int32_t first, int32_t end);
    virtual bool canStoreProgram(int32_t /*index*/) { return true; }
    virtual bool acceptsUnknownBlock(int32_t /*typeCode*/, int32_t /*version*/) { return false; }
    // Any thread: the identifier is in the accepted list, in either byte order.
    virtual bool isAcceptedPresetId(int32_t id) const;
    // Hook after an instrument refreshed (set, part, param).
    virtual void onInstrumentRefreshed(int32_t /*set*/, Part_c* /*part*/, int32_t /*param*/) {}

    // The instrument whose program the editor shows ("Edit Ins", clamped).
    int32_t getEditedInstrument();
    int32_t getSoloCount() const { return soloCount; }
    int32_t getLastChunkLoad() const { return lastChunkLoad; }
    SynGloIns_c& getSynGloIns() { return synGloIns; }
    SynGlo_c& getSynGlo() { return synGlo; }
    SysGlo_c& getSysGlo() { return sysGlo; }
    ECS2_c& getEcs() { return ecs; }
    NoteFreqTable_c& getTuning() { return tuning; }
    // The program memory of an instrument, or null.
    const MemC_c* getProgramMemory(int32_t index) const;
    // GUI thread (the product's open): the global sound part refreshed with the instrument.
    void setGlobalSoundPart(Part_c* part) { globalSoundPart = part; }

protected:
    // open / freeResources / isAllocated.
    void registerSettingsRows();
    bool allocateProgramMemory();
    bool programMemoryAllocated() const;
    void freeProgramMemory();
    void loadSystemSettings();
    void applySystemSettings();
    // Posts "format mismatch" for an unknown block of a program chunk (idle queue).
    void postFormatMismatch(int32_t typeCode, int32_t version);

    // Constructed with the plug-in's counts and name prefix (see the constructor).
    SysGlo_c sysGlo;
    SynGlo_c synGlo;
    SynGloIns_c synGloIns;
    ECS2_c ecs;
    NoteFreqTable_c tuning;
    Part_c* globalSoundPart = nullptr;
    ParaSet_c* sysGloRows = nullptr;   // sets of the parts held outside the row table
    ParaSet_c* ecsRows = nullptr;
    ParaSet_c* tuningRows = nullptr;
    MemC_c** instrumentPrograms = nullptr;  // instrumentSets + 1 entries (open)
    MemC_c** fxPrograms = nullptr;          // fxSets + 1 entries when fxSets > 0 (open)
    // What getChunk hands to the host: its own buffer, valid until the next getChunk.
    std::unique_ptr<uint8_t[]> hostChunk;
    int32_t hostChunkSize = 0;               // bytes
    // --- end of settings parts, program memory and the host chunk ----------------------

    // --- program files, preset folders and module files ----------------------------------
    // (host/programs/ProgramFile*.cpp, Preset*.cpp; host/modules/). A program file is one
    // instrument's program chunk behind a standard program-file header; a bank is a folder
    // of program files under the bank root. Everything read from a file is outside input and
    // bounded before use. GUI thread unless noted.
public:
    // Writes the instrument's program to a program file; false without a program or path.
    // The old file is replaced only by a complete new one: a save that fails leaves it as
    // it was, shows "Vostrem Save Error", sends no nudge, changes no path and answers false.
    virtual bool saveProgramFile(int32_t instrument, const PathName_c& path);
    // The install result (the chunk size) on success, 0 on any failure (nothing changes).
    virtual int32_t loadProgramFile(int32_t instrument, const PathName_c& path);
    virtual void openBankFolder(const PathName_c& folder, bool keepRemembered);
    virtual void loadFirstProgramEach(const PathName_c& folder, bool keepRemembered);
    // Resolves the machine's default preset (and the bank root); returns the remembered path,
    // empty when neither it nor path names an existing file.
    PathName_c getPresetFolder(const PathName_c& path, bool keepRemembered);
    // Stores path as the machine's default preset; ignored unless it names an existing file.
    void setDefaultPresetPath(const PathName_c& path);
    // Program n of the instrument's program list (only for the instrument being edited).
    virtual void selectProgram(int32_t instrument, int32_t program);
    virtual void selectBank(int32_t instrument, int32_t bank);
    virtual void stepProgram(int32_t instrument, bool up);
    // The host's program names: the title of program list entry index of the edited
    // instrument, "unknown" without one; text holds the interface's 24 bytes, so a title
    // is cut to 23 bytes on a whole UTF-8 character.
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    // Moves a stored preset path into this machine's bank root (path changed in place); a
    // path whose bank folder or file name would step outside it becomes empty.
    void syncPresetListsFromPath(PathName_c& path);
    // Sets "Bank" and "Program" from the file's place in the lists; a path with a "." or
    // ".." step or without a plain file and folder name changes nothing.
    void selectListEntriesForPath(int32_t instrument, const PathName_c& path);
    void setPresetLoadPath(int32_t instrument, const PathName_c& path);
    PathName_c getPresetLoadPath(int32_t instrument);
    // The global preset path ("Multi Load" of the plug-in-wide settings); an empty path is
    // not stored.
    void setGlobalPresetPath(const PathName_c& path);
    PathName_c getGlobalPresetPath();
    // The global program and bank lists: this plug-in never creates them, so these do
    // nothing (loadProgramFileGlobal answers 0).
    virtual void selectGlobalProgram(int32_t /*program*/) {}
    virtual void selectGlobalBank(int32_t /*bank*/) {}
    virtual void stepGlobalProgram(bool /*up*/) {}
    virtual int32_t loadProgramFileGlobal(const PathName_c& /*path*/) { return 0; }
    virtual void loadFirstGlobalProgram(const PathName_c& /*folder*/) {}
    void selectGlobalListEntriesForPath(const PathName_c& /*path*/) {}
    // The folder of the plug-in's library file (empty when it cannot be found).
    const PathName_c& getBaseFolder();
    // Tests and tools: the folder the bank folders are looked for in.
    void setBaseFolder(const PathName_c& folder) { presetFolders.pluginFolder = folder; }
    void getRegistryFolder(const char* valueName, const PathName_c& defaultFolder);
    void getModuleFolder(const char* moduleName);
    PresetFolders_c& getPresetFolders() { return presetFolders; }
    ModuleManager_c& getModuleManager() { return moduleManager; }
    bool getBanksInitialised() const { return banksInitialised; }

    // Reactions to the settings parts (Synth_reactions.cpp): the global tuning as a factor
    // (t / 440 Hz) and as a quarter of its octaves.
    // Any thread (the voices read them at every block; a change lands at the next one).
    float getTuningFactor() const { return tuningFactor.load(std::memory_order_relaxed); }
    float getTuningOctaves4() const { return tuningOctaves4.load(std::memory_order_relaxed); }
    // "This preset could not be loaded!" with the path, shortened to 48 characters.
    static std::string presetLoadErrorText(const PathName_c& path);
    // lead followed by the path, shortened to 48 characters the same way.
    static std::string presetErrorText(const char* lead, const PathName_c& path);

protected:
    std::atomic<float> tuningOctaves4{0.0f};  // log2(tuning / 440 Hz) / 4
    std::atomic<float> tuningFactor{1.0f};    // tuning / 440 Hz
    // The lists exist (one bank and one program list per instrument, programCount entries).
    void ensurePresetLists();
    // Writes a path into "Preset Load Path" as it stands (also an empty one).
    void writePresetLoadPath(int32_t instrument, const PathName_c& path);
    PresetFolders_c presetFolders;
    ModuleManager_c moduleManager{this};
    // --- end of program files, preset folders and module files --------------------------

    // --- controller assignments and the host's program calls ----------------------------
    // (Synth_services_controllers.cpp, Synth_services_programs.cpp)
public:
    // Audio thread (MIDI path): the completed NRPN number of a controller, or -1 when it
    // completes none; *nrpnValue takes the NRPN's value.
    int32_t decodeNrpn(int32_t channel, int32_t controller, int32_t value, int32_t* nrpnValue);
    // Audio thread: a plain controller is learnt (while learning is on) and then applied.
    void learnOrMapController(int32_t channel, int32_t controller, int32_t value);
    // Audio thread: every assignment that matches the controller sets its parameter. A
    // target whose change writes the registry (system settings, the controller part) is set
    // from the idle queue instead.
    virtual void applyControllerMapping(int32_t channel, int32_t controller, int32_t value);
    // GUI thread: a control was touched; offers its record to controller learning.
    virtual void setLearnTarget(int32_t record);
    // GUI thread (resume): the assignments from the registry.
    void loadControllerAssignments();
    // Any thread: the assignments changed; they are stored from the idle queue.
    void requestControllerSave();
    // GUI thread (idle queue): stores them now; a deferred controller value is set.
    void saveControllerAssignments();
    void applyDeferredControllerValue(const CmdRecord_c& record);
    NrpnDecoder_c& getNrpnDecoder() { return nrpn; }

    // Host program calls. setProgram: any thread, posts the change to the idle queue.
    void setProgram(int32_t program) override;
    // GUI thread (idle queue): the host's program change, throttled after chunk loads.
    virtual void requestProgramChange(int32_t program);
    // GUI thread: the current program's name, at most 23 bytes, whole UTF-8 characters
    // (getProgramNameIndexed and selectProgram are with the preset folders below).
    void getProgramName(char* name) override;
    // setProgramIndex / getProgramIndex of the current instrument's program.
    void setProgramIndex(int32_t program);
    int32_t getProgramIndex();
    // Program change requests within this time after a chunk load only refresh the host
    // display (ms); FL Studio's requests within kOpenThrottleMs after open likewise.
    static constexpr int32_t kChunkThrottleMs = 1000;
    static constexpr int32_t kOpenThrottleMs = 1500;

protected:
    // The controller value of a registry-writing target goes through the idle queue.
    bool isDeferredControllerTarget(const Part_c* part) const;

    NrpnDecoder_c nrpn;
    std::atomic<bool> displayRefreshing{false};  // re-entry guard of the throttled refresh
    // --- end of controller assignments and the host's program calls ----------------------

private:
    static void waitHook(void* self) { static_cast<Synth*>(self)->waitForProcessingBlock(); }
    bool constructedOk = false;           // counts and texts were accepted
};

#pragma once
// Instrument_c: the framework's MIDI instrument, one part per instrument slot of the plug-in
// object. It keeps the MIDI events routed to it in a frame-ordered queue, renders the
// voices that the voice table lists for it once per host block, dispatching each event at
// its frame, and owns the instrument-wide controller state (bend, modulation, breath, foot,
// expression, pressure, sustain), mono bookkeeping, the tempo-synced phases and the step
// clock.
//
// Rendering is cut into pieces of at most 256 frames, split at the events' frames, at the
// step clock's steps and at every multiple of 256 of the sample clock: Instrument.cpp.
//
// Cut-independence. The host may cut the same events into blocks of any lengths; the sound
// must not depend on it. So every phase is kept on the instrument's sample clock (frames of
// all host blocks), never on the start of a call: the voices run whole control steps of 8
// frames on the clock's grid (a piece that ends inside a step has its voices render the
// whole step, and the frames rendered ahead reach the next piece through the product's
// voice sum bus), controller smoothing moves at every multiple of 64 of the clock, and the
// tempo-synced phases count every frame of every block. What an event changes reaches the
// voices at the first control step at or after its frame. The MIDI interpreter and the controllers:
// Instrument_midi.cpp. Smoothing, phases, step clock, history: Instrument_timing.cpp.
//
// Locks (all Lock_c, re-entrant for their holder). Audio-side order: event, render,
// parameter.
// - event lock: entered (blocking) while a MIDI event is queued and by setEnabled(false);
//   tried by the block processing, which skips the block when it is busy.
// - render lock: entered by a program load into this instrument; tried by every rendered
//   piece, which renders nothing while it is busy; the block processing then asks again at
//   once, so the audio thread retries until the load has released it.
// - parameter lock: entered while a parameter of this instrument's rows is set; tried by
//   every piece, which renders whether or not it got it.
// Whoever holds the render or parameter lock keeps the hold short and does no file or
// dialog work inside it.

#include <atomic>
#include <cstdint>

#include "foundation/parts/Note.h"
#include "foundation/parts/Part.h"
#include "foundation/runtime/Lock.h"

class Synth;

// One queued MIDI event: frame offset in the block and three MIDI bytes.
struct MidiEvent_c {
    int32_t frame = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

class Instrument_c : public Part_c {
public:
    static constexpr int32_t kMaxOutputChannels = 6;
    static constexpr int32_t kMaxEvents = 384;
    static constexpr int32_t kPieceFrames = 256;     // longest rendered piece
    static constexpr int32_t kSmoothFrames = 64;     // frames per smoothing step
    static constexpr int32_t kSmoothSteps = 5;       // steps per piece, at most
    static constexpr int32_t kSyncPhases = 4;
    static constexpr int32_t kHistoryRings = 32;
    static constexpr int32_t kChannels = 16;

    // The five smoothed controllers.
    enum Smoothed : int32_t { kBend = 0, kModulation, kBreath, kFoot, kExpression, kSmoothedCount };

    // outputChannels: 1..6 (clamped).
    explicit Instrument_c(int32_t outputChannels);
    ~Instrument_c() override;

    // --- Part_c operations ----------------------------------------------------------------
    void setSampleRate(float rate) override;  // Hz; also recomputes the step clock
    void reset() override;                    // clears the sync phases, resets the children
    void tempoChanged() override;             // recomputes the step clock

    // --- own operations -------------------------------------------------------------------
    // GUI thread. Nothing with a null plug-in. maxNotes: polyphony limit and held-note
    // capacity (the held-note buffer has 2 * maxNotes + 1 records).
    virtual void init(Synth* owner, int32_t index, int32_t maxNotes, bool chokeMode);
    // Audio thread.
    virtual void advanceSyncPhases(int32_t frames);
    virtual bool getHostPosition(int32_t* barLength, int32_t* position);
    virtual bool alignSyncPhases();
    // Any thread (the host's MIDI thread): queues an event at its frame; a disabled
    // instrument drops it. A full queue makes room (Instrument_queue.cpp) and never loses a
    // note-off, a pedal release or an all-notes-off. Takes the event lock.
    virtual void queueMidiEvent(int32_t frame, const uint8_t* bytes);
    // Events a full queue has dropped or merged away since construction. Any thread.
    uint32_t getDroppedEvents() const { return droppedEvents.load(std::memory_order_relaxed); }
    // Audio thread.
    virtual bool isSounding(int32_t frames);
    virtual void processBlock(int32_t frames);
    virtual void process(int32_t frames) { processBlock(frames); }
    // Any thread. Disabling empties the queue and frees the instrument's voices.
    virtual void setEnabled(bool on);
    virtual void allNotesOff();
    // Audio thread: interprets one message (status, data 1, data 2).
    virtual void handleMidiMessage(const uint8_t* bytes, bool zoneTest);
    virtual void setSustain(int32_t channel, bool down);
    virtual void controlChange(int32_t channel, int32_t controller, int32_t value);
    virtual void onNoteEnded(NoteC_c note);
    virtual void channelPressure(float value);  // 0..1
    // The smoothing of a piece whose voices render `frames` frames from the voice grid point
    // of the piece (getVoiceFrom): one step for each multiple of 64 of the clock that their
    // control steps reach.
    virtual void smoothControllers(int32_t frames);
    virtual void resetSmoothingCursor();
    virtual void nextSmoothingStep();
    virtual void lastSmoothingStep();
    // Level of the instrument as another instrument sees it (0 here).
    virtual float getLevel(bool before, int32_t value);
    virtual int32_t* getHistoryPointer(int32_t ring);
    // GUI or audio thread (settings reactions): plain stores.
    virtual void enableModWheel(bool on);
    virtual void enablePitchWheel(bool /*on*/) {}  // the pitch wheel stays enabled
    virtual void enableAftertouch(bool on);
    virtual void enableSustain(bool on);
    virtual void setTranspose(int32_t semitones);
    virtual void setPolyphony(int32_t n);
    virtual int32_t getPolyphony() const { return polyphony; }
    // Callers pass channels 0..15.
    virtual bool getChannelFlag(int32_t channel) const { return aloneOnChannel[channel]; }
    virtual int32_t getChannelValue(int32_t channel) const { return lastNoteOnChannel[channel]; }
    virtual void setChannelFlag(int32_t channel, bool on) { aloneOnChannel[channel] = on; }
    virtual void setChannelValue(int32_t channel, int32_t note) { lastNoteOnChannel[channel] = note; }
    // Any thread: the first output channel; the range is [first, first + channel count).
    virtual void setOutputChannel(int32_t first);
    virtual void setStepLength(double sixteenths);
    virtual int32_t triggerNote(NoteC_c note, NoteC_c incoming);
    virtual void releaseNote(NoteC_c note);
    // The voice table took voice `voice` for or from this instrument.
    virtual void onVoiceStolen(int32_t voice, int32_t note);
    virtual void renderSplit(int32_t frames);
    virtual void allocHistory(int32_t length);
    virtual void releaseHeldNotes(int32_t channel);
    virtual bool holdNote(NoteC_c note);
    virtual void allNotesOffChannel(int32_t channel);  // 16 and above: all
    virtual void wrapPhase(int32_t frames);
    virtual void onStep() {}
    // Buses that the block advances with every piece and rewinds at its end (none here;
    // the product's instrument returns its output buses). The instrument only hands them
    // to advanceBuses / rewindBuses, which the product implements.
    virtual InBuffer2_c* getExtraData(int32_t /*index*/) { return nullptr; }
    virtual InBuffer2_c* getProductData(int32_t /*index*/) { return nullptr; }
    virtual void renderSubBlock(int32_t frames) { renderSplit(frames); }
    // Audio thread: the buses of a piece of `frames` frames begin (before its voices render;
    // see getVoiceLead and getVoiceSpan). The framework begins the plug-in's sub-block buses.
    virtual void beginPieceBuses(int32_t frames);
    virtual void renderVoices(int32_t frames);
    virtual void resetControllers();
    virtual void resetState();
    virtual void noteOnEntry(NoteC_c note);
    virtual void noteOffEntry(NoteC_c note);
    virtual int32_t advanceStepClock(int32_t frames);
    virtual void monoNoteOff(NoteC_c note);
    virtual int32_t getHeldVelocity(NoteC_c note);
    virtual void recordHistory(int32_t frames);

    // Audio thread: a host block of `frames` frames begins (before anything is rendered);
    // the buses of getExtraData / getProductData move on by frames, or back to the start of
    // the block. The framework has none; the product's instrument, which knows its bus
    // class, overrides these.
    virtual void beginBlockBuses(int32_t /*frames*/) {}
    virtual void advanceBuses(int32_t /*frames*/) {}
    virtual void rewindBuses() {}
    // The plug-in's input channel positions follow the rendered pieces.
    void advanceInputs(int32_t frames);

    void clearKeyTimes();
    // Under the event lock: the releases that found the queue full of other releases,
    // dispatched after the queued events of the block; and forgetting them.
    void dispatchOverflow();
    void clearOverflow();
    void setSyncRate(int32_t index, double cyclesPerFrame);
    void setSyncEnabled(int32_t index, bool on);
    // GUI thread (open): the product hands over its global part's parameter row of set 0;
    // null until then and when the product has none.
    void setProductRow(Parameter_c* row) { productRow = row; }
    Parameter_c* getProductRow() const { return productRow; }
    void setMonoVelocityLegato(bool on) { monoVelocityLegato = on; }
    bool getMonoVelocityLegato() const { return monoVelocityLegato; }

    // --- fields the voice table and the plug-in keep ----------------------------------------
    // Voices of this instrument that are playing, released or choked / playing; clamped to
    // 0..table capacity by the voice table. Audio thread.
    int32_t voicesInUse = 0;
    int32_t playingVoices = 0;
    bool voiceStarted = false;          // set whenever this instrument gains a voice
    bool takenVoiceWasPlaying = false;  // the voice just taken was still playing

    // --- read by the voices -----------------------------------------------------------------
    int32_t getIndex() const { return instrumentIndex; }
    Synth* getSynth() const { return synth; }
    int32_t getMaxNotes() const { return maxNotes; }
    int32_t getFirstOutputChannel() const { return firstOutputChannel; }
    int32_t getEndOutputChannel() const { return endOutputChannel; }
    int32_t getOutputChannelCount() const { return outputChannelCount; }
    float getSmoothed(int32_t which) const { return smoothed[which]; }
    float getVolume() const { return volume; }
    float getPan() const { return pan; }
    float getGeneralPurpose(int32_t i) const { return generalPurpose[i]; }
    float getAppliedPressure() const { return appliedPressure; }
    float getAlternatingSign() const { return alternatingSign; }
    double getSyncPhase(int32_t i) const { return syncPhases[i]; }
    // Any thread: phase n (0..3) starts again at 0 at the next block or message.
    void requestSyncPhaseReset(int32_t n) { syncResetRequests.fetch_or(1u << (n & 3)); }
    bool isEnabledForMidi() const { return enabled.load(); }
    int32_t getQueuedEvents() const { return queuedEvents.load(); }
    int32_t getTranspose() const { return transpose; }
    bool isMono() const { return mono; }
    bool isSustainDown(int32_t channel) const { return sustain[channel]; }
    int32_t getHeldNoteCount() const { return heldNoteCount; }
    int32_t getRpnNumber() const { return rpnNumber; }
    float getTarget(int32_t which) const;
    float getModulationTarget() const { return modulationTarget; }
    int32_t getFrameCursor() const { return frameCursor; }
    // The sample clock (frames of every host block since construction, wrapping at 2^32)
    // at the start of the current block, and at the frame cursor.
    uint32_t getBlockStart() const { return blockStart; }
    uint32_t pieceStart() const { return blockStart + static_cast<uint32_t>(frameCursor); }
    // The first multiple of 8 of the clock at or after t.
    static uint32_t gridAfter(uint32_t t) { return (t + 7u) & ~7u; }
    // Of the piece being rendered: where its voices' control steps start (the grid point at
    // or after the piece's start, on the clock), how many frames that lies behind the
    // piece's start (0..7; the voices' output of those frames came with the previous
    // piece), and how many frames the voices render (whole steps up to the grid point at or
    // after the piece's end; 0 when the piece lies inside a step already rendered).
    uint32_t getVoiceFrom() const { return voiceFrom; }
    int32_t getVoiceLead() const { return voiceLead; }
    int32_t getVoiceSpan() const { return voiceSpan; }
    // Audio thread: a voice rendered `frames` frames from getVoiceFrom (fewer than the span
    // when it ended on the way); the furthest of a piece is getPieceOutputEnd, in frames
    // from the piece's start.
    void voiceRendered(int32_t frames)
    {
        if (voiceLead + frames > pieceOutputEnd)
            pieceOutputEnd = voiceLead + frames;
    }
    int32_t getPieceOutputEnd() const { return pieceOutputEnd; }
    // Counts the messages interpreted (handleMidiMessage), so that a voice knows at its next
    // control step that something it reads may have changed. Audio thread.
    uint32_t getMessageCount() const { return messageCount; }
    // Sets tempo-synced phase i (0..3) to p (0..1) from now on.
    void setSyncPhase(int32_t i, double p);
    double getStepSamples() const { return stepSamples; }

    Lock_c renderLock;
    Lock_c paramLock;
    Lock_c eventLock;

protected:
    // Audio side (the start of a block or message): the GUI side's requests.
    void serveSideRequests();
    Parameter_c* productRow = nullptr;    // the product's global row of set 0, not owned
    float lastKey = 60.0f / 127.0f;       // written only
    float appliedPressure = 0.0f;         // 0..1
    float smoothed[kSmoothedCount] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float volume = 0.0f;                  // controller 7 / 127 - 1
    float pan = 0.0f;                     // -1..+1
    float generalPurpose[4] = {};         // -1..+1
    bool sounding = true;
    bool runAlways = false;
    std::atomic<int32_t> queuedEvents{0};  // changed under the event lock
    float alternatingSign = -1.0f;
    double syncPhases[kSyncPhases] = {};  // 0..1 (audio side)
    // Audio side: each phase is syncBase + syncFrames x rate (wrapped), syncFrames counting
    // the frames since the phase was last set or its rate changed (syncRateInUse); summing
    // whole counts keeps the phase the same however the frames were cut.
    double syncBase[kSyncPhases] = {};
    double syncFrames[kSyncPhases] = {};
    double syncRateInUse[kSyncPhases] = {};
    // Set on the GUI side by the product's reactions, read by the audio side: old or new.
    std::atomic<bool> syncEnabled[kSyncPhases] = {};
    // Phases whose reset the GUI side asked for, one bit each; served by the audio side.
    std::atomic<uint32_t> syncResetRequests{0};
    int32_t instrumentIndex = -1;
    bool monoVelocityLegato = false;
    int32_t heldNoteCount = 0;
    NoteC_c* heldNotes = nullptr;         // 2 * maxNotes + 1 records
    int32_t outputChannelCount = 1;       // 1..6
    float smoothValues[kSmoothedCount][kSmoothSteps] = {};
    std::atomic<bool> enabled{true};      // written by any thread, read by the audio thread
    int32_t frameCursor = 0;              // frames of the current block already rendered
    uint32_t blockStart = 0;              // sample clock at the start of the current block
    uint32_t nextBlockStart = 0;          // and of the next one
    uint32_t voiceFrom = 0;               // of the current piece, see getVoiceFrom
    int32_t voiceLead = 0;
    int32_t voiceSpan = 0;
    int32_t pieceOutputEnd = 0;
    uint32_t messageCount = 0;
    float smoothedAtPiece[kSmoothedCount] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float modulationTarget = 0.0f;
    double stepSamples = 11025.0;         // frames per step of the step clock
    double stepCounter = 2.0;
    double stepLength = 1.0;              // sixteenths
    float pressureTarget = 0.0f;
    float bendTarget = 0.0f;
    float breathTarget = 0.0f;
    float footTarget = 0.0f;
    float expressionTarget = 1.0f;
    bool sustain[kChannels] = {};
    int32_t* historyRings[kHistoryRings] = {};
    int32_t historyLength = 0;
    int32_t historyRingSize = 0;
    int32_t historyWrite = 0;
    int32_t historyReadOffset = 0;
    int32_t historyRemainder = 0;
    int32_t maxNotes = 0;
    bool chokeMode = false;
    bool aloneOnChannel[kChannels] = {};
    int32_t lastNoteOnChannel[kChannels];
    MidiEvent_c events[kMaxEvents];
    // Releases kept aside while the queue was full of releases (under the event lock): note
    // offs by channel and key, pedal releases and all-notes-off by channel.
    uint32_t overflowNoteOffs[kChannels][4] = {};
    uint16_t overflowPedalUp = 0;        // bit per channel
    uint16_t overflowAllOff = 0;         // bit per channel
    bool overflowPending = false;
    std::atomic<uint32_t> droppedEvents{0};
    std::atomic<double> syncRates[kSyncPhases] = {};  // cycles per frame; old or new
    bool receiveModWheel = true;
    bool receivePitchWheel = true;
    bool receiveAftertouch = true;
    bool receiveSustain = true;
    int32_t transpose = 0;                // semitones
    int32_t currentVoice = -1;
    // Set by the settings reactions on either side, read by the audio side: old or new.
    std::atomic<int32_t> polyphony{0};
    std::atomic<bool> mono{false};
    // The mono bookkeeping below is the audio side's: a polyphony change asks for it to be
    // cleared, and the next block or message does it.
    std::atomic<bool> keyTimesStale{false};
    int32_t keyTimes[128];                // ms of the note-on while held in mono mode; -1
    uint32_t keyOrder[128] = {};          // press counter of the held key; 0 when not held
    NoteC_c heldKeyNotes[128];
    int32_t smoothCursor = 0;
    int32_t smoothSteps = 0;
    int32_t firstOutputChannel = 0;
    int32_t endOutputChannel = 1;
    bool rpnPairFlag = true;
    int32_t rpnNumber = -1;

    Synth* synth = nullptr;
    uint32_t pressCounter = 0;            // orders mono key presses
};

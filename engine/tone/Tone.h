#pragma once
// Tone_c: one voice of the synthesizer and its modulation router; the framework's base of
// the product voice.
//
// The voice is a part group whose children are its sound modules, so note-on, note-off,
// quick release, sample rate and parameter refreshes reach every module through it. It
// keeps the note being played and the per-note values that modulation can use (key
// position, velocity, aftertouch), the pitch-bend ranges and the zone weight, and it
// implements the plug-in's voice interface: the plug-in starts, releases, chokes and
// renders it through Voice_i.
//
// The router (Tone_routing.cpp) connects registered sources (pointers to values that
// change) to registered destinations (pointers to control values that modules read) with
// the amounts of up to 24 matrix slots; the matrix rows live in the global sound part.
// Life cycle: Tone.cpp. Control-step bookkeeping for the product voice's render loop:
// Tone_steps.cpp.
//
// Threads: construction, registration and attach on the GUI/host side at the plug-in's
// open (registration of per-note sources also at note start, audio thread); everything
// else on the audio thread. Registered pointers are borrowed: they point into the voice,
// its modules or its instrument, which live as long as the voice.

#include <cstdint>

#include "engine/modules/base/ModSegment.h"
#include "foundation/parts/Note.h"
#include "foundation/parts/PartGroup.h"
#include "host/voice/Voice.h"

class Instrument_c;
class Parameter_c;
class Part_c;
class VoiceOwner_i;

class Tone_c : public PartGroup_c, public Voice_i {
public:
    static constexpr int32_t kSources = 48;          // source ids 0..47
    static constexpr int32_t kDestinations = 64;     // destination ids 0..63
    static constexpr int32_t kDefaultTargets = 24;   // ids 0..23 start at a private dummy
    static constexpr int32_t kSlots = 24;            // matrix slots
    static constexpr int32_t kListCapacity = kSlots + 1;  // entries + null terminator
    static constexpr int32_t kStepFrames = 8;        // samples per control step
    static constexpr int32_t kMaxBlockFrames = 256;  // frames of the longest render call
    static constexpr int32_t kMaxBlockSteps = kMaxBlockFrames / kStepFrames;
    static constexpr int32_t kSmoothingFrames = 64;  // samples per pressure/controller step
    static constexpr int32_t kMaxPerBlockDepth = 6;  // deeper amount chains count as per block
    // Pitch units: 1.0 = 48 semitones.
    static constexpr float kSemitone = 0.02083333f;

    // Timings and kinds of the modulation lists.
    enum Timing : int32_t { kFast = 0, kPerBlock = 1, kPerStep = 2, kTimings = 3 };
    enum Kind : int32_t { kAdd = 0, kMultiply = 1, kBipolarScale = 2, kKinds = 3 };

    // One list: parallel arrays of source value, slot amount and destination target,
    // `count` entries (at most kSlots) followed by a null source.
    struct ModList_c {
        const float* source[kListCapacity] = {};
        const float* amount[kListCapacity] = {};
        float* target[kListCapacity] = {};
        int32_t count = 0;
    };

    // bipolarScaleLists: when false no entry ever goes into a bipolar-scale list.
    explicit Tone_c(bool bipolarScaleLists);
    ~Tone_c() override;

    // --- group operations -----------------------------------------------------------------
    // Host thread: the group's rate, then the pressure smoothing coefficient.
    void setSampleRate(float rate) override;

    // --- voice life cycle -----------------------------------------------------------------
    // GUI thread (open). Ignored when the owner or the global part is null, or when either
    // control block is null while controlBytes is non-zero. savedControls / liveControls:
    // two blocks of controlBytes bytes of the owning voice's control values, restored
    // before every step's modulation; amountBytes: bytes of the slot amounts snapshotted
    // per block (at most the 24 amounts).
    virtual void attach(VoiceOwner_i* owner, Part_c* globalPart, int32_t voiceIndex,
                        float* savedControls, float* liveControls, int32_t controlBytes,
                        int32_t amountBytes);
    // Audio thread. Starts a note on parameter set `set`; nothing without an owner.
    void startVoice(int set, const NoteC_c& note, bool keepLevel, bool legato) override;
    // Audio thread. One block of `frames` frames; true when the voice has ended. The base
    // voice has nothing to render and ends at once.
    bool render(int frames) override;
    // The amount of matrix slot n (0..23), null for any other n.
    virtual float* getSlotAmountPtr(int32_t slot);
    // Audio thread. Aftertouch 0..1.
    void setPolyPressure(float value) override;
    void setChannelPressure(float value) override;
    // The target registered for destination id 0..63, null for other ids or an id that
    // was never registered (ids 24 and above). The slot is not used.
    virtual float* getDestinationPtr(int32_t slot, int32_t destination);

    // --- Voice_i --------------------------------------------------------------------------
    void voiceSetSampleRate(float rate) override { setSampleRate(rate); }
    void voiceSuspend() override { suspend(); }
    void voiceReset() override { reset(); }
    // Note-off of the current note's set with the release velocity; nothing before the
    // first note.
    void voiceNoteOff(int note, int releaseVelocity) override;
    void voiceQuickRelease() override { quickRelease(); }
    // Zone weight 0..1 (clamped; a value that is not a number counts as 0).
    void setZoneWeight(float weight) override;
    float getZoneWeight() const override { return zoneWeight; }

    // --- router ---------------------------------------------------------------------------
    // Registration; ids outside the registry or a null pointer are ignored.
    void registerSource(int32_t id, const float* value, bool perBlock, bool bipolar);
    void registerDestination(int32_t id, float* target, bool add, bool fast);
    // Audio thread (note start). Builds the lists from the matrix rows of the note's set:
    // slot j takes its source id from parameter srcBase + j and its destination id from
    // destBase + j; destination ids firstAmountDest .. firstAmountDest + amountDestCount - 1
    // are the amounts of slots 0, 1, ... The amount rows are not read here: the owning
    // voice fills the amounts (getSlotAmountPtr) every block.
    void buildModRouting(int32_t srcBase, int32_t amountBase, int32_t destBase,
                         int32_t firstAmountDest, int32_t slotCount, int32_t amountDestCount);
    // True when slot j's modulation changes at most once per block: its source is a
    // per-block source and every slot that modulates its amount is itself per block.
    bool isPerBlockSlot(int32_t slot, int32_t srcBase, int32_t destBase, int32_t slotCount,
                        int32_t firstAmountDest, int32_t depth, int32_t amountDestCount);
    // Audio thread: once per rendered block, before its control steps; then snapshots the
    // control values and the amounts.
    void applyBlockModulation();
    // Audio thread: once per control step; restores the block snapshot first, so per-step
    // modulation never accumulates from step to step.
    void applyStepModulation();
    // Audio thread: the pressure smoothing and the instrument's controller steps (called
    // by applyStepModulation).
    void smoothControllers();
    // Audio thread: smoothControllers `steps` times over, for a step loop that does not
    // read the smoothed values.
    void smoothControllersFor(int32_t steps);
    // True when any per-step list holds an entry: then every control step has to restore
    // the block snapshot and apply them (applyStepModulation).
    bool hasStepModulation() const
    {
        return lists[kPerStep][kAdd].count > 0 || lists[kPerStep][kMultiply].count > 0 ||
               (bipolarScaleLists && lists[kPerStep][kBipolarScale].count > 0);
    }

    // --- control steps of a block (for the owning voice's render loop) ---------------------
    // Whole control steps for a block of `frames` frames (0..256, clamped). The voice runs
    // up to 7 frames ahead; the frames run ahead pile up in the surplus counter, and when
    // more than one step's worth has piled up every running segment is stretched by one
    // step (same end value, one step later).
    int32_t beginBlockSteps(int32_t frames, ModSegment_c* segments, int32_t count);
    // Steps to run before the first segment ends: min (stepsLeft, every segment's count),
    // and never below 1, so a segment that reports 0 steps cannot stall the loop.
    static int32_t stepsUntilSegmentEnd(int32_t stepsLeft, const ModSegment_c* segments,
                                        int32_t count)
    {
        int32_t u = stepsLeft;
        if (segments != nullptr)
            for (int32_t i = 0; i < count; ++i)
                if (segments[i].steps < u)
                    u = segments[i].steps;
        return u < 1 ? 1 : u;
    }
    // Stretches one segment by a step; a segment that never ends stays as it is.
    static void stretchSegment(ModSegment_c& segment);

    // --- state ----------------------------------------------------------------------------
    float getKeyScale() const { return keyScale; }
    float getKeyPosition() const { return keyPosition; }
    float getKeyFollow() const { return keyFollow; }
    float getVelocityBipolar() const { return velocityBipolar; }
    float getVelocityUnipolar() const { return velocityUnipolar; }
    float getPolyPressure() const { return polyPressure; }
    float getChannelPressure() const { return channelPressure; }
    float getPressureTarget() const { return pressureTarget; }
    float getPressureSmoothed() const { return pressureSmoothed; }
    float getPressureCoefficient() const { return pressureCoefficient; }
    int32_t getVoiceIndex() const { return voiceIndex; }
    int32_t getVoiceSet() const { return voiceSet; }
    Instrument_c* getInstrument() const { return instrument; }
    const NoteC_c& getNote() const { return note; }
    int32_t getSmoothCounter() const { return smoothCounter; }
    Parameter_c* getGlobalRow() const { return globalRow; }
    Part_c* getGlobalPart() const { return globalPart; }
    VoiceOwner_i* getVoiceOwner() const { return voiceOwner; }
    float getBendUp() const { return bendUp; }
    float getBendDown() const { return bendDown; }
    int32_t getFrameSurplus() const { return frameSurplus; }
    const ModList_c& getList(Timing timing, Kind kind) const { return lists[timing][kind]; }
    // Pointers that modulation values reach (for the owning voice's own registrations).
    const float* keyScalePtr() const { return &keyScale; }
    const float* keyPositionPtr() const { return &keyPosition; }
    const float* velocityBipolarPtr() const { return &velocityBipolar; }
    const float* pressureSmoothedPtr() const { return &pressureSmoothed; }

protected:
    // The integer value of parameter `param` of the global row; 0 outside the row.
    int32_t readGlobalValue(int32_t param) const;
    // Whether parameter base + slot lies inside the global row.
    bool inGlobalRow(int32_t base, int32_t slot) const;
    // Source and destination ids of matrix slot j (-1 when off, out of range or outside
    // the row).
    int32_t slotSource(int32_t srcBase, int32_t slot) const;
    int32_t slotDestination(int32_t destBase, int32_t slot) const;
    void clearLists();
    // Sets stepTargetMask from the per-step lists.
    void updateStepTargets();
    void appendEntry(int32_t slot, int32_t sourceId, int32_t destinationId, bool perBlock);
    static void applyList(const ModList_c& list, Kind kind);
    // The per-block lists alone (the first part of applyBlockModulation) and the per-step
    // lists alone (the last part of applyStepModulation), for a voice that takes and
    // restores its own snapshot.
    void applyBlockLists();
    void applyStepLists();

    float keyScale = 0.0f;          // clamp(2 |k| k, -1, 1)
    float keyPosition = 0.0f;       // k = key / 127 x 2 - 1
    float keyFollow = 0.0f;         // (key - 60) / 48
    float velocityBipolar = 0.0f;   // 2 x velocityUnipolar - 1
    float velocityUnipolar = 0.0f;  // after the velocity curve, 0..1
    float polyPressure = 0.0f;      // 0..1
    float channelPressure = 0.0f;   // 0..1
    float pressureTarget = 0.0f;    // poly + channel
    float pressureSmoothed = 0.0f;  // smoothed target, once per 64 samples
    int32_t voiceIndex = -1;
    int32_t voiceSet = -1;          // instrument slot of the current note; -1 when none
    Instrument_c* instrument = nullptr;
    NoteC_c note;                   // -1 when none
    // Position of the control step in samples, for the 64-sample smoothing: from note start,
    // or (the product voice) the instrument's sample clock, so that the smoothing falls on
    // the same samples however the host cuts its blocks (wraps at a multiple of 64).
    int32_t smoothCounter = 0;
    Parameter_c* globalRow = nullptr;
    int32_t globalRowLength = 0;    // parameters in globalRow
    float bendUp = 0.0f;            // pitch units (1.0 = 48 semitones)
    float bendDown = 0.0f;
    float savedAmounts[kSlots] = {};
    float slotAmounts[kSlots] = {};
    float constantOne = 1.0f;       // what an unregistered source reads
    float defaultTarget = 1.0f;     // where unregistered ids 0..23 write
    float* destinations[kDestinations] = {};
    uint8_t destAdd[kDestinations] = {};
    uint8_t destFast[kDestinations] = {};
    const float* sources[kSources] = {};
    uint8_t sourcePerBlock[kSources] = {};
    uint8_t sourceBipolar[kSources] = {};
    ModList_c lists[kTimings][kKinds];
    // Bit i: a per-step list writes float i of the live control block (all bits set when
    // the block is longer than 64 floats). Kept with the lists.
    uint64_t stepTargetMask = 0;
    // Bit j: a per-step list writes slotAmounts[j].
    uint32_t stepAmountMask = 0;
    uint8_t bipolarScaleLists = 0;
    float pressureCoefficient = 0.0025f;  // one-pole coefficient per 64 samples
    Part_c* globalPart = nullptr;
    VoiceOwner_i* voiceOwner = nullptr;
    float* savedControls = nullptr;
    float* liveControls = nullptr;
    int32_t controlBytes = 0;       // bytes of each control block
    int32_t amountBytes = 0;        // bytes of slotAmounts snapshotted (0..96)
    float zoneWeight = 1.0f;        // 0..1
    int32_t frameSurplus = 0;       // frames rendered ahead of the host, reset at note start
    bool freshNote = false;         // set at note start: the next render takes the block's values
};

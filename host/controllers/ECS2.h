#pragma once
// ECS2_c: the MIDI controller assignment part "ECS2": up to 128 assignments of a controller
// (or NRPN) number on a MIDI channel to a host parameter of an instrument, each with a
// parameter range, a controller range, a mode and a group. One set of 7 + 128 x 11
// parameters; slot n lives in rows 7 + 11 n .. 7 + 11 n + 10.
//
// Assignments are learnt (a touched control, then a moved controller), removed in clear
// mode, kept in the registry value <prefix>ECS2 (the set as a parameter-set block) and
// restored from a factory table that the product fills. The set never travels in a host
// chunk; an "ECS1" record of older chunks is still read into it.
//
// The part answers the plug-in's questions (which slots match a controller, what value a
// controller gives, which controller echoes a parameter); the plug-in applies the values.
// The learning calls report whether the slots changed, so that the caller can have them
// stored from the GUI side.
//
// Threads: decoding, matching and learning run on the thread that delivers MIDI (the audio
// thread) and neither allocate nor wait. Setting a learn target, the mode reactions, the
// factory table and the registry run on the GUI thread. Values shared by both are atomics.

#include <atomic>
#include <functional>
#include <cstdint>
#include <string>

#include "foundation/parts/Part.h"
#include "host/controllers/EcsAssignment.h"

class ECS2_c : public Part_c {
public:
    static constexpr int32_t kAssignments = 128;
    static constexpr int32_t kFieldsPerAssignment = 11;
    static constexpr int32_t kFirstAssignmentRow = 7;
    static constexpr int32_t kRows = kFirstAssignmentRow + kAssignments * kFieldsPerAssignment;
    static constexpr int32_t kNoSlot = kAssignments;  // "no slot found"

    enum : int32_t {
        kRowVersion = 0,
        kRowOnOff = 1,
        kRowMode = 2,
        kRowActiveGroup = 3,
        kRowReserved1 = 4,
        kRowReservedSw0 = 5,
        kRowReservedSw1 = 6,
    };
    // Field offsets within one assignment (row = 7 + 11 n + field).
    enum : int32_t {
        kFieldCc = 0,
        kFieldTarget = 1,    // host parameter index; negative = inverted
        kFieldMinPar = 2,    // normalised x 1000
        kFieldMaxPar = 3,
        kFieldInstrument = 4,
        kFieldChannel = 5,
        kFieldCurve = 6,
        kFieldMode = 7,
        kFieldMinCc = 8,
        kFieldMaxCc = 9,     // stored as 127 - value
        kFieldGroup = 10,
    };
    // Items of "Mode" (row 2).
    enum : int32_t {
        kModeOff = 0,
        kModeLearn = 1,
        kModeClear = 2,
        kModeClearAll = 3,
        kModeLoad = 4,
        kModeSave = 5,
        kModeRestoreFactory = 6,
    };
    // What a controller means (decodeCC).
    enum : int32_t {
        kTypeNone = 0,       // an NRPN number selection only
        kTypeAbsolute = 1,
        kTypeIncrement = 2,  // data increment (96)
        kTypeDecrement = 3,  // data decrement (97)
    };
    static constexpr const char* kValueSuffix = "ECS2";

    // The registry value name is prefix + "ECS2" when a prefix is given.
    explicit ECS2_c(const char* prefix);
    ~ECS2_c() override = default;

    void defineGlobalParameters(ParaSet_c** perType) override;
    int32_t getTypeCode() const override;
    const std::string& getValueName() const { return valueName; }

    static int32_t rowOf(int32_t assignment, int32_t field)
    {
        return kFirstAssignmentRow + assignment * kFieldsPerAssignment + field;
    }

    // --- slots (any thread) --------------------------------------------------------------
    // Copies between slot n (0..127; other n do nothing) and a record.
    void readAssignment(int32_t n, EcsAssignment_c& out) const;
    void writeAssignment(int32_t n, const EcsAssignment_c& in);
    // Every slot back to the default record; learning, clear mode and the decoder state
    // cleared; off.
    void clearAll();
    // GUI thread: all 128 slots into / from the factory table.
    void snapshotFactory();
    void restoreFactory();

    // --- learning ------------------------------------------------------------------------
    // Stores an assignment in the first unused slot or the first slot of the same target
    // (unless keep); in clear mode removes the target instead. Returns the slot, kNoSlot
    // when none was free.
    int32_t storeAssignment(int32_t channel, int32_t number, int32_t instrument, int32_t target,
                            bool keep, int32_t group);
    // GUI thread (a control was touched): remembers the target for the next controller, or
    // in clear mode removes its assignments. True when slots changed.
    bool setLearnTarget(int32_t instrument, int32_t target);
    // Audio thread: makes one assignment of the learn target to this controller. True when
    // slots changed.
    bool learnFromCC(int32_t channel, int32_t controller, int32_t value);
    // Removes every slot of the target while "On/Off" is on; the slots behind move up.
    // True when slots changed.
    bool removeTarget(int32_t instrument, int32_t target);

    // --- matching and values (audio thread) ------------------------------------------------
    // The controller's number (a controller, or the selected NRPN for 96 / 97) and *type.
    int32_t decodeCC(int32_t controller, int32_t value, int32_t* type);
    // The next matching slot after *slot (start with -1). False when none is left or the
    // controller only selects an NRPN. acceleration is 0..1 for relative types.
    bool findMatch(int32_t channel, int32_t controller, int32_t value, int32_t* slot,
                   int32_t* instrument, int32_t* target, int32_t* type, float* acceleration,
                   bool* inverted);
    // Controller value -> normalised parameter value within the slot's ranges.
    float mapCC(int32_t slot, int32_t value) const;
    // Position 0..1 -> normalised parameter value within the slot's parameter range.
    float scaleToRange(int32_t slot, float position) const;
    // Normalised parameter value -> controller value (controller feedback).
    int32_t valueToCC(int32_t slot, float x) const;
    // 0 for absolute types; for relative ones grows to 1 as messages on the same target
    // come closer than 500 ms apart (full at 25 ms). Remembers this message.
    float getRelativeAcceleration(int32_t instrument, int32_t target, int32_t type);

    // --- queries (any thread) ------------------------------------------------------------
    // Slot n's channel, number, instrument and |target|; true when it is in use.
    bool getAssignmentInfo(int32_t n, int32_t* channel, int32_t* number, int32_t* instrument,
                           int32_t* target) const;
    // The k-th (0-based) slot in use of the target.
    bool findAssignmentOfTarget(int32_t instrument, int32_t target, int32_t k, int32_t* channel,
                                int32_t* number, int32_t* slot) const;
    // Whether assignments apply at all; the parameter form of the part stays available.
    using Part_c::isOn;
    bool isOn() const { return on.load(std::memory_order_acquire); }
    bool isClearMode() const { return clearMode.load(std::memory_order_acquire); }
    bool isLoaded() const { return loaded; }
    bool hasLearnTarget() const;

    // --- registry (GUI thread) -----------------------------------------------------------
    // Reads the value into the set when present; then "On/Off" and "Mode" are 0. Returns
    // the loaded flag.
    bool loadFromRegistry();
    // Writes the whole set; true when it was stored.
    bool saveToRegistry();

    // GUI thread: the reactions to "On/Off" and "Mode".
    void parameterChanged(int32_t set, int32_t row) override;
    // GUI thread: "Load" and "Save" of "Mode" run the module file dialog through this
    // (command 0 load, 1 save; set by the plug-in object's module manager).
    void setModuleFileHandler(std::function<void(int32_t command)> handler)
    {
        moduleFiles = std::move(handler);
    }

private:
    int32_t rowValue(int32_t row) const;
    void setRowQuietly(int32_t row, int32_t value);
    bool slotInUse(int32_t n) const;
    void onModeChanged(int32_t mode);
    void setLearnTargetPair(int32_t instrument, int32_t target);
    void learnTargetPair(int32_t* instrument, int32_t* target) const;

    std::string valueName;
    std::function<void(int32_t)> moduleFiles;  // module file load (0) and save (1)
    std::atomic<bool> on{false};             // mirrors "On/Off"
    std::atomic<int32_t> lastLearned{-1};    // target of the last learnt assignment
    bool invertLearned = false;              // never set in this system
    bool loaded = false;                     // the registry value was read
    std::atomic<bool> clearMode{false};      // touching a control removes its assignments
    bool groupLearn = false;                 // never set in this system
    // Learn target: instrument in the high, host parameter index in the low 32 bits;
    // -1 / -1 = none. One word, so the audio thread never sees half of a new target.
    std::atomic<uint64_t> learnTarget{~0ull};
    // Relative-acceleration memory and the NRPN selection of the matching (audio thread).
    std::atomic<int32_t> lastTarget{-1};
    std::atomic<int32_t> lastInstrument{-1};
    std::atomic<int32_t> lastTime{0};        // ms
    std::atomic<bool> nrpnSelected{false};
    std::atomic<int32_t> currentNumber{0};
    EcsAssignment_c factory[kAssignments];
};

// AudioPatchBay_c: which output buses the parts of a registered row write into.
//
// The product declares its routes once while it wires its parts. A route either always
// holds (unconditional: handed to every part of its row at once) or holds for a set
// (instrument index) when a parameter of a condition part has a given value and/or the
// set lies in a range (conditional: applied at every note start of a part, and to all
// parts of the row after a program load). Later conditional entries win over earlier ones
// when both hold for the same row.
//
// Threads: connect runs while the plug-in wires its parts (GUI/host thread, before audio
// runs); dispatchToSender runs on the audio thread at note start and only reads the
// entries (no allocation, no lock); dispatch runs on the host or GUI thread after a
// program load.
#pragma once

#include <cstdint>

class InBuffer2_c;
class Part_c;
class PartRowTable_i;

struct PatchBayEntry_c {
    const char* name = nullptr;  // the caller's label of the route; not owned, not used
    int16_t targetRow = -1;      // registered part row whose every part gets the route
    InBuffer2_c* firstOutput = nullptr;
    InBuffer2_c* secondOutput = nullptr;
    int16_t rangeLow = -1;   // lowest set the entry applies to; -1 = no range
    int16_t rangeHigh = -1;  // highest set the entry applies to; -1 = no range
    Part_c* conditionPart = nullptr;  // part whose parameter decides; null = none
    int16_t conditionParam = -1;      // parameter index in that part; -1 = no condition
    int16_t conditionValue = -1;      // value the condition parameter must have

    bool isUnconditional() const
    {
        return rangeLow == -1 && rangeHigh == -1 && conditionParam == -1;
    }
    // Whether the entry applies to set s. Audio thread safe: reads one parameter.
    bool holdsFor(int32_t set) const;
};

class AudioPatchBay_c {
public:
    static constexpr int32_t kDefaultCapacity = 700;

    AudioPatchBay_c(int32_t unconditionalCapacity, int32_t conditionalCapacity,
                    PartRowTable_i* rows);
    ~AudioPatchBay_c();
    AudioPatchBay_c(const AudioPatchBay_c&) = delete;
    AudioPatchBay_c& operator=(const AudioPatchBay_c&) = delete;

    // Adds a route to the list its range and condition choose; an unconditional route is
    // delivered at once. A route like an existing one (same row, first output and
    // condition, overlapping range) is ignored, and so is a condition parameter without a
    // condition part. Returns the list's capacity when the list is full, else 0.
    virtual int32_t connect(const char* name, int16_t targetRow, int16_t rangeLow,
                            int16_t rangeHigh, InBuffer2_c* firstOutput,
                            InBuffer2_c* secondOutput, Part_c* conditionPart,
                            int16_t conditionParam, int16_t conditionValue);
    virtual int32_t connectUnranged(const char* name, int16_t targetRow, InBuffer2_c* firstOutput,
                                    InBuffer2_c* secondOutput, Part_c* conditionPart,
                                    int16_t conditionParam, int16_t conditionValue);
    // Every conditional entry that holds for the set, in list order, to its whole row.
    virtual void dispatch(int32_t set);
    // The first conditional entry that holds for the set and whose row holds the sender,
    // to the sender only. Audio thread.
    virtual void dispatchToSender(Part_c* sender, int32_t set);

    bool isValid() const { return valid; }
    int32_t getUnconditionalCount() const { return unconditionalCount; }
    int32_t getConditionalCount() const { return conditionalCount; }
    const PatchBayEntry_c* getUnconditional(int32_t i) const;
    const PatchBayEntry_c* getConditional(int32_t i) const;

protected:
    // Appends to one of the two lists unless a similar entry exists; true when added.
    virtual bool addEntry(PatchBayEntry_c* list, int32_t& count, const char* name,
                          int16_t targetRow, int16_t rangeLow, int16_t rangeHigh,
                          InBuffer2_c* firstOutput, InBuffer2_c* secondOutput,
                          Part_c* conditionPart, int16_t conditionParam, int16_t conditionValue);
    // Hands one entry's outputs to every part of its row, last slot first: setOutputs for
    // set -1, else setOutputsForSet.
    virtual void deliver(const PatchBayEntry_c* list, int32_t count, int32_t set, int32_t index);

private:
    bool rowHolds(int32_t row, const Part_c* part) const;

    int32_t unconditionalCapacity;
    int32_t conditionalCapacity;
    PatchBayEntry_c* unconditional = nullptr;  // owned
    PatchBayEntry_c* conditional = nullptr;    // owned
    PartRowTable_i* rows = nullptr;            // not owned
    bool valid = false;
    int32_t unconditionalCount = 0;
    int32_t conditionalCount = 0;
};

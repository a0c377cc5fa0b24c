#pragma once
// PartGroup_c: a container of up to 64 child parts that passes sample rate, reset, note and
// per-block calls on to them. The group does not own its children. Note calls reach only the
// enabled children. Thread: that of the call being passed on (audio thread for the note calls,
// GUI/host side for sample rate and reset).

#include <cstdint>

#include "foundation/parts/Note.h"

class Part_c;
class PartOwner_i;

class PartGroup_c {
public:
    static constexpr int32_t kMaxChildren = 64;

    PartGroup_c();
    virtual ~PartGroup_c();
    PartGroup_c(const PartGroup_c&) = delete;
    PartGroup_c& operator=(const PartGroup_c&) = delete;

    virtual void setSampleRate(float rate);
    virtual void suspend();
    virtual void reset();
    virtual void resetToDefaults();
    virtual void refreshSet(int32_t set);
    virtual void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato);
    virtual void noteOff(int32_t set, Note_c note);
    virtual void quickRelease();

    // Stores a child at index (clamped into 0..63), overwriting the slot.
    void addChild(int32_t index, Part_c* part);
    Part_c* getChild(int32_t index) const;
    int32_t getChildCount() const { return childCount; }
    float getSampleRate() const { return sampleRate; }
    float getSampleRateInv() const { return sampleRateInv; }
    PartOwner_i* getOwner() const { return owner; }

protected:
    PartOwner_i* owner = nullptr;
    float sampleRate = -1.0f;     // Hz; -1 until set
    float sampleRateInv = -1.0f;  // 1 / rate; -1 until set
    Part_c* children[kMaxChildren] = {};
    int32_t childCount = 0;       // highest index used + 1
};

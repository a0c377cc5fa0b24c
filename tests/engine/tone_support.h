#pragma once
// Shared pieces of the voice and router tests: an owner that answers from plain fields,
// a global part that holds a modulation matrix, and a module that logs its note calls.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tone/Tone.h"
#include "engine/tone/VoiceOwner.h"
#include "foundation/parts/Part.h"
#include "host/instrument/Instrument.h"

namespace tonetest {

class FakeOwner : public VoiceOwner_i {
public:
    Instrument_c* getInstrumentOfSet(int32_t set) override
    {
        lastSet = set;
        return hasInstrument ? &instrument : nullptr;
    }
    float getVelocityCurve() override { return velocityCurve; }
    int32_t getBendUpSemitones(int32_t) override { return bendUp; }
    int32_t getBendDownSemitones(int32_t) override { return bendDown; }
    float getTuningStepSize() override { return stepSize; }
    float getChannelPressure(Instrument_c*) override { return channelPressure; }
    void nextSmoothingStep(Instrument_c* i) override
    {
        if (i == &instrument)
            ++smoothingSteps;
    }

    Instrument_c instrument{2};
    bool hasInstrument = true;
    float velocityCurve = 0.0f;
    int32_t bendUp = 2;
    int32_t bendDown = -1;
    float stepSize = 1.0f;
    float channelPressure = 0.0f;
    int32_t smoothingSteps = 0;
    int32_t lastSet = -1;
};

// A matrix laid out like the product's: slot j has its source in row kSrc + j, its amount
// in row kAmount + j (4 decimals) and its destination in row kDest + j; every id row
// defaults to -1 (off). The id rows accept -1..200 so tests can store hostile ids.
class MatrixPart : public Part_c {
public:
    static constexpr int32_t kSrc = 4;
    static constexpr int32_t kAmount = 28;
    static constexpr int32_t kDest = 52;
    static constexpr int32_t kParams = 76;
    static constexpr int32_t kSets = 2;

    MatrixPart() { defineParameters(nullptr, kSets); }
    int32_t getTypeCode() const override { return 0x4D545854; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override
    {
        if (!beginDefinition(perType, sets, kParams))
            return;
        for (int32_t p = 0; p < kParams; ++p) {
            if (p >= kAmount && p < kDest)
                defParam(p)->defineNumeric("Mod.Amount", "", 0, -10000, 10000, 4, 0);
            else
                defParam(p)->defineNumeric("Id", "", 0, -1, 200, 0, -1);
        }
        paraSet->copyFirstSetToAll();
    }
    // One matrix slot: source id, amount -1..1, destination id.
    void setSlot(int32_t set, int32_t slot, int32_t source, float amount, int32_t destination)
    {
        setValue(set, kSrc + slot, source);
        setValue(set, kAmount + slot, static_cast<int32_t>(amount * 10000.0f + (amount < 0 ? -0.5f : 0.5f)));
        setValue(set, kDest + slot, destination);
    }
    void clearMatrix(int32_t set)
    {
        for (int32_t j = 0; j < 24; ++j)
            setSlot(set, j, -1, 0.0f, -1);
    }
};

// A module that logs the note calls that reach it.
class LoggingModule : public Part_c {
public:
    explicit LoggingModule(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override
    {
        Part_c::noteOn(set, note, keepLevel, legato);
        log_.push_back(name_ + " on " + std::to_string(set) + " " + std::to_string(note.key) + " " +
                       std::to_string(note.velocity) + (keepLevel ? " keep" : "") +
                       (legato ? " legato" : ""));
    }
    void noteOff(int32_t set, Note_c note) override
    {
        Part_c::noteOff(set, note);
        log_.push_back(name_ + " off " + std::to_string(set) + " " + std::to_string(note.key) + " " +
                       std::to_string(note.velocity));
    }
    void quickRelease() override
    {
        Part_c::quickRelease();
        log_.push_back(name_ + " quick");
    }
    void setSampleRate(float rate) override
    {
        Part_c::setSampleRate(rate);
        log_.push_back(name_ + " rate " + std::to_string(static_cast<int>(rate)));
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

} // namespace tonetest

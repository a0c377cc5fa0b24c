#pragma once
// Shared pieces of the module tests: the faint silence block, an equal-tempered tuning
// table, an owner that ignores its calls.

#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/parts/FreqTable.h"
#include "foundation/parts/PartOwner.h"

namespace modtest {

struct Silence {
    std::array<float, 256> v{};
    Silence()
    {
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = (i % 2 == 0) ? -1e-7f : 1e-7f;
    }
};

inline const float* silence()
{
    static const Silence s;
    return s.v.data();
}

// 129 entries of twelve-tone equal temperament, A4 = 440 Hz.
class EqualTuning : public FreqTable_i {
public:
    EqualTuning()
    {
        for (int i = 0; i < kEntries; ++i)
            f[i] = static_cast<float>(440.0 * std::pow(2.0, (i - 69) / 12.0));
    }
    const float* getFrequencyTable() const override { return f; }
    int32_t getNotesPerOctave() const override { return 12; }
    float getStepSize() const override { return 1.0f; }
    float f[kEntries];
};

class NullOwner : public PartOwner_i {
public:
    void broadcastParamChange(int32_t, int32_t, Part_c*, int32_t) override {}
    void dispatchRoutesFrom(Part_c*, int32_t) override {}
};

// An owner whose only registered part is the one that changed: a parameter change comes
// back to it as recalc (kRecalcParamChanged).
class DirectOwner : public PartOwner_i {
public:
    void broadcastParamChange(int32_t reason, int32_t set, Part_c* part, int32_t param) override;
    void dispatchRoutesFrom(Part_c*, int32_t) override {}
};

} // namespace modtest

#include "foundation/parts/Part.h"

inline void modtest::DirectOwner::broadcastParamChange(int32_t reason, int32_t set, Part_c* part, int32_t param)
{
    if (part != nullptr && part->getCurrentSet() == set)
        part->recalc(reason, set, param);
}

#pragma once
// DistSimp2_c: the voice's distortion, a saturating transfer curve applied to the filter's
// input bus in place (or added into another bus): y = (0.4 k / (|x| + 1.001 - k) + 1 - k) x,
// k = "Intense"^0.25. The voice calls shapeBlock every piece; the base's render stays empty.
//
// Audio thread. "Intense" may change on the thread that sets parameters; it is read once
// per call.

#include <cstdint>

#include "engine/modules/base/VariatorBase.h"

class DistSimp2_c : public VariatorInst_c {
public:
    enum : int32_t { kVersion = 0, kOnOff, kIntense, kType, kParamCount };

    DistSimp2_c() = default;
    ~DistSimp2_c() override = default;

    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    // Index 0: "Intense" (0..1) of the current row; else 0.
    float getOutputValue(int32_t index) override;

    // Shapes `frames` samples of the input bus into the output bus.
    void shapeBlock(int32_t frames);

private:
    uint32_t shapedIntenseBits = 0;  // bits of the "Intense" value shapedK belongs to
    float shapedK = 0.0f;            // distortionK of that value (0 for +0)
};

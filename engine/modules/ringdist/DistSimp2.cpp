#include "engine/modules/ringdist/DistSimp2.h"

#include <cstring>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/ringdist/RingKernel.h"
#include "foundation/parts/PartTypeCodes.h"

int32_t DistSimp2_c::getTypeCode() const
{
    return kTypeDistortion;
}

void DistSimp2_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
    defParam(kOnOff)->defineSwitch("S0 On/Off", 1);
    defParam(kIntense)->defineNumeric("Intense", "%", 0, 0, 100, 2, 0);
    defParam(kType)->defineEnum("Type ", "", 0, 2, 6, 0, "Hard  Soft  Modula");
    paraSet->copyFirstSetToAll();
}

float DistSimp2_c::getOutputValue(int32_t index)
{
    if (index != 0 || row == nullptr)
        return 0.0f;
    return row[kIntense].getFloat();
}

void DistSimp2_c::shapeBlock(int32_t frames)
{
    if (row == nullptr || input == nullptr || output == nullptr || frames <= 0)
        return;
    if (frames > output->getFrameCapacity())
        frames = output->getFrameCapacity();
    // k for the last "Intense" seen (compared bit for bit), so the two square roots run
    // only when the setting has moved.
    const float intense = row[kIntense].getFloat();
    uint32_t bits = 0;
    std::memcpy(&bits, &intense, sizeof bits);
    if (bits != shapedIntenseBits) {
        shapedK = distortionK(intense);
        shapedIntenseBits = bits;
    }
    const float k = shapedK;
    // At k = 0 shaping in place changes no sample (distortionBlock writes nothing), and
    // opening and closing a mono write on a bus that already holds closed mono content
    // leaves it as it is: nothing to do.
    if (k == 0.0f && input == output && output->holdsClosedMono())
        return;
    float* out = nullptr;
    if (!output->beginMonoWrite(&out, false))
        return;
    const float* in = nullptr;
    if (input->getMonoRead(&in, false))
        distortionBlock(in, out, frames, k);
    output->endMonoWrite();
}

/*
 * Connects the noise kernels to the voice: the three render entry points meet in renderWith, which
 * picks a kernel by colour and adds its samples to the output buffer. startNote resets the
 * integrator and reseeds the run positions, and both then carry over from block to block until the
 * next note.
 */
#include "engine/modules/noise/OscNoiseWPB.h"

#include "engine/buses/InBuffer2.h"
#include "foundation/parts/PartTypeCodes.h"
#include "foundation/runtime/Random.h"

OscNoiseWPB_c::OscNoiseWPB_c() : Generator_c(false)
{
    ampFromArray = 1;
}

int32_t OscNoiseWPB_c::getTypeCode() const
{
    return kTypeOscNoise;
}

void OscNoiseWPB_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (beginDefinition(perType, sets, kParamCount)) {
        defParam(kVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
        defParam(kOnOff)->defineSwitch("OffOn", 1);
        defParam(kMode)->defineEnum("Mode", "", 0, 2, 5, 0, "WhitePink Brown");
        paraSet->copyFirstSetToAll();
    }
    // Also runs when beginDefinition returned false, as long as there is a parameter set.
    if (paraSet != nullptr)
        prepare(kRecalcEnabled);
}

void OscNoiseWPB_c::checkReady()
{
    Part_c::checkReady();
    // The amplitude array has to be bound before this call, since setAmpSteps does not update
    // active.
    active = ampSteps != nullptr && paraSet != nullptr && sampleRate > 22000.0f;
}

void OscNoiseWPB_c::startNote(int32_t set, Note_c note, bool keepLevel)
{
    // An inactive generator draws no random numbers, so it leaves the shared sequence where it
    // was.
    if (!active)
        return;
    Generator_c::startNote(set, note, keepLevel);
    if (row != nullptr) {
        noiseState.filterState = 0.0f;
        // Note starts come in event order however the host cuts its blocks, so the voices'
        // streams, and the shared state after them, are the same for every cutting.
        noiseState.starts.seed(static_cast<uint32_t>(random15()) << 15 |
                               static_cast<uint32_t>(random15()));
    }
}

bool OscNoiseWPB_c::renderWith(int32_t frames, bool am)
{
    if (frames <= 0 || output == nullptr || row == nullptr)
        return false;
    // The kernel takes a null array as amplitude 1, so without this test an unbound array would
    // sound at full level.
    if (ampFromArray && ampSteps == nullptr)
        return false;
    const noise::Kernel k = noise::kernelFor(row[kMode].getValue(), am);
    if (k == nullptr)
        return false;
    // 256 frames use 32 amplitude entries, one per 8 frames.
    if (frames > kMaxFrames)
        frames = kMaxFrames;
    const float* in = nullptr;
    // The input is fetched before the output is opened, so a failure here leaves no write without
    // its endMonoWrite.
    if (am && (input == nullptr || !input->getMonoRead(&in, false)))
        return false;
    float* out = nullptr;
    if (!output->beginMonoWrite(&out, false))
        return false;
    noise::Controls c;
    c.amp = ampFromArray ? ampSteps : nullptr;
    c.rateInv = sampleRateInv;
    k(noiseState, c, out, in, frames);
    output->endMonoWrite();
    return false;
}

bool OscNoiseWPB_c::renderPlain(int32_t frames, int32_t)
{
    return renderWith(frames, false);
}

bool OscNoiseWPB_c::renderAM(int32_t frames, int32_t)
{
    return renderWith(frames, true);
}

bool OscNoiseWPB_c::renderFM(int32_t frames, int32_t copy)
{
    return renderPlain(frames, copy);
}

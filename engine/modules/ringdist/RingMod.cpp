/*
 * Feeds two input buses through the ring modulator loops into the output bus. setArrays supplies
 * the gain and depth targets, and checkReady must run after it for the part to become active;
 * render then picks the mono or stereo path from what the inputs hold. The ramp member carries the
 * levels between renders, and startNote may reset it.
 */
#include "engine/modules/ringdist/RingMod.h"

#include "engine/buses/InBuffer2.h"
#include "foundation/parts/PartTypeCodes.h"

namespace {

// Clears the part's busy flag when the render ends, whichever way.
struct BusyScope {
    Part_c& part;
    explicit BusyScope(Part_c& p) : part(p) { part.setBusy(true); }
    ~BusyScope() { part.setBusy(false); }
};

int32_t boundFrames(int32_t frames)
{
    if (frames < 0)
        return 0;
    // At this limit a render uses 32 entries of each array.
    return frames > RingMod_c::kMaxFrames ? RingMod_c::kMaxFrames : frames;
}

// Stereo read pointers of a bus; a one-channel bus (which cannot answer a stereo read) gives
// its mono channel twice.
bool readStereo(InBuffer2_c* bus, const float** left, const float** right)
{
    if (bus->getStereoRead(left, right))
        return true;
    // The stereo kernel only reads its inputs, so both pointers may share one buffer.
    if (!bus->getMonoRead(left, false))
        return false;
    *right = *left;
    return true;
}

} // namespace

int32_t RingMod_c::getTypeCode() const
{
    return kTypeRingMod;
}

void RingMod_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, 1))
        return;
    defParam(0)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
    paraSet->copyFirstSetToAll();
}

void RingMod_c::setArrays(const float* gains, const float* depths)
{
    gainArray = gains;
    depthArray = depths;
}

void RingMod_c::startNote(int32_t set, Note_c note, bool keepLevel)
{
    VariatorTone_c::startNote(set, note, keepLevel);
    // With keepLevel the ramps go on from the levels reached. The steps need no reset, as the
    // kernel computes them anew at frame 0.
    if (row != nullptr && !keepLevel) {
        ramp.gain = 0.0f;
        ramp.depth = 0.0f;
    }
}

void RingMod_c::checkReady()
{
    VariatorTone_c::checkReady();
    active = active && gainArray != nullptr && depthArray != nullptr;
}

void RingMod_c::render(int32_t frames)
{
    bool stereo = (input != nullptr && input->hasStereoContent()) ||
                  (secondInput != nullptr && secondInput->hasStereoContent());
    if (stereo)
        renderStereo(frames);
    else
        renderMono(frames);
}

bool RingMod_c::renderMono(int32_t frames)
{
    // Constructed before the checks, so the flag is also cleared on each early return.
    BusyScope busy(*this);
    if (!active || input == nullptr || secondInput == nullptr || output == nullptr)
        return false;
    frames = boundFrames(frames);
    const float* in1 = nullptr;
    const float* in2 = nullptr;
    // A failed read does not end the render: the write is still opened and closed, but the kernel
    // is skipped and the ramps stay where they were.
    bool reads = input->getMonoRead(&in1, false) && secondInput->getMonoRead(&in2, false);
    float* out = nullptr;
    if (!output->beginMonoWrite(&out, false))
        return false;
    gainCursor = gainArray;
    depthCursor = depthArray;
    if (reads)
        ringModMono(in1, in2, out, frames, gainCursor, depthCursor, ramp);
    output->endMonoWrite();
    return true;
}

bool RingMod_c::renderStereo(int32_t frames)
{
    BusyScope busy(*this);
    if (!active || input == nullptr || secondInput == nullptr || output == nullptr)
        return false;
    frames = boundFrames(frames);
    const float* l1 = nullptr;
    const float* r1 = nullptr;
    const float* l2 = nullptr;
    const float* r2 = nullptr;
    bool reads = readStereo(input, &l1, &r1) && readStereo(secondInput, &l2, &r2);
    float* outL = nullptr;
    float* outR = nullptr;
    if (!output->beginStereoWrite(&outL, &outR))
        return false;
    // The kernel takes copies of these pointers, so they stay at the array starts and each render
    // reads from entry 0.
    gainCursor = gainArray;
    depthCursor = depthArray;
    if (reads)
        ringModStereo(l1, r1, l2, r2, outL, outR, frames, gainCursor, depthCursor, ramp);
    output->endStereoWrite();
    return true;
}

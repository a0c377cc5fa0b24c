/*
 * Renders one voice's filter by choosing, per call, a kernel from the type and from how the voice
 * is bound, and letting it add into the output bus. Parameter changes pass through recalc into
 * atomics, startNote prepares the kernel state, and render or renderInto uses both; the state
 * carries the sections and smoothers from call to call. checkReady must have passed with the
 * current bindings, since the render paths read the control arrays without testing them.
 * renderInto can hand a mono call to a batch, and the state is then updated only at the flush.
 */
#include "engine/modules/filter/FilterSV3.h"

#include "engine/buses/InBuffer2.h"
#include "engine/modules/filter/FilterBatch.h"
#include "engine/modules/base/DetMath.h"
#include "foundation/parts/PartTypeCodes.h"

void FilterSV3_c::setSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    // Scales the smoother's weight inversely with the rate, so a cutoff move takes about the same
    // time: 44100 Hz gives 0.2, 88200 Hz gives 0.1. Lower rates stay at 0.2, and the floor of 0.02
    // is reached at 441000 Hz.
    float s = 0.2f / rate * 44100.0f;
    s = s < 0.02f ? 0.02f : (s > 0.2f ? 0.2f : s);
    state.smoothing = s;
    VariatorTone_c::setSampleRate(rate);
}

int32_t FilterSV3_c::getTypeCode() const
{
    return kTypeFilter;
}

void FilterSV3_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
    defParam(kOnOff)->defineSwitch("OffOn", 1);
    // The range 1 to 9 equals the svf::Type values, so the stored value goes to kernelFor
    // unconverted. The item text holds nine names of four characters in that order.
    defParam(kType)->defineEnum("Type ", "", 1, 9, 4, 1, "LP12LP24HP12HP24BP12BP24BR12BR24LP2+");
    defParam(kCutoff)->defineNumeric("Cutoff", "", 4.0f, 40, 20000, 0, 20000);
    defParam(kResonance)->defineNumeric("Resonance", "", 0.0f, 0, 100, 0, 0);
    defParam(kRoutBal)->defineNumeric("RoutBal", "", 0.0f, -100, 100, 2, 0);
    defParam(kCutKeyF)->defineNumeric("Cut KeyF", "", 0.0f, 0, 100, 2, 0);
    paraSet->copyFirstSetToAll();
}

float FilterSV3_c::getOutputValue(int32_t index)
{
    if (index == 0)
        return logCutoff.load(std::memory_order_relaxed);
    if (index == 1)
        return resonanceFactor.load(std::memory_order_relaxed);
    return 0.0f;
}

void FilterSV3_c::recalc(int32_t reason, int32_t set, int32_t)
{
    if (reason == kRecalcTempo)
        return;
    const Parameter_c* r = set >= 0 ? getRow(set) : row;
    if (r == nullptr)
        return;
    // 20000 Hz maps to a coefficient of 1. Before key follow, 1250 Hz gives 0.0625, whose log2 is
    // -4, so logCutoff becomes 1 - 4 / 8 = 0.5. The relaxed stores have no mutual order, so one
    // render may combine a new cutoff with the previous type.
    float cf = r[kCutoff].getFloat() * 0.00005f;
    cf = applyKeyTracking(cf, r[kCutKeyF].getFloat());
    cutoffFactor.store(cf, std::memory_order_relaxed);
    logCutoff.store(static_cast<float>(1.0 + detmath::log2(cf) * 0.125), std::memory_order_relaxed);
    resonanceFactor.store(r[kResonance].getFloat() * 0.01f, std::memory_order_relaxed);
    filterType.store(r[kType].getValue(), std::memory_order_relaxed);
}

void FilterSV3_c::setControlArrays(const float* cutoff, const float* resonance, const float* level,
                                   const float* pan)
{
    cutoffArray = cutoff;
    resonanceArray = resonance;
    levelArray = level;
    panArray = pan;
    // The cutoff pointer alone decides the mode. Only pointers are kept, so the arrays must
    // outlive their use, with 32 entries for a full call of 256 frames.
    modulated = cutoff != nullptr ? 1 : 0;
}

void FilterSV3_c::checkReady()
{
    Part_c::checkReady();
    if (modulated && (cutoffArray == nullptr || resonanceArray == nullptr || levelArray == nullptr))
        active = false;
    // The negated comparison also turns the filter off for a NaN rate.
    if (!(sampleRate > 22000.0f))
        active = false;
}

void FilterSV3_c::startNote(int32_t set, Note_c note, bool keepLevel)
{
    VariatorTone_c::startNote(set, note, keepLevel);
    if (row == nullptr)
        return;
    restartPending = 0;
    // With keepLevel the integrators, gain and smoothed cutoff continue from the previous note, so
    // the signal does not jump.
    if (!keepLevel) {
        state.pan = 1.0f;
        state.fmSmooth = 1.0f;
        state.leftA = state.leftB = state.rightA = state.rightB = svf::Section{};
        state.gain = 0.0f;
        restartPending = 1; // the next render starts the cutoff at its first entry
    }
    // Without a cutoff array, gain and pan become 1 even with keepLevel. Damping comes from the
    // parameter: resonance 50 gives r = 0.45 and (1 - 0.45)^2 = 0.3025.
    if (!modulated) {
        state.gain = 1.0f;
        state.pan = 1.0f;
        state.damping = svf::dampingFor(resonanceFactor.load(std::memory_order_relaxed));
    }
}

void FilterSV3_c::render(int32_t frames)
{
    if (!active || frames <= 0)
        return;
    if (frames > kMaxFrames)
        frames = kMaxFrames;
    // Done here and not in startNote, so that the entry is the one filled for this call. Without
    // it the smoother would glide in from the previous note's coefficient.
    if (restartPending) {
        if (modulated)
            state.cutoffCoef = svf::cutoffTarget(cutoffArray[0]);
        restartPending = 0;
    }
    const int32_t type = filterType.load(std::memory_order_relaxed);
    svf::IO io;
    io.cutoff = cutoffArray;
    io.resonance = resonanceArray;
    io.level = levelArray;

    if (!modulated) {
        if (input == nullptr || !input->hasMonoContent())
            return;
        state.cutoffFactor = cutoffFactor.load(std::memory_order_relaxed);
        if (output == nullptr)
            return;
        const svf::Kernel k = svf::kernelFor(svf::kFixed, type);
        float* out = nullptr;
        // beginMonoWrite stands last in the chain, so the output is opened only when a kernel and
        // readable input exist. LP2+ has no fixed kernel and adds nothing here.
        if (k != nullptr && input->getMonoRead(&io.in, false) && output->beginMonoWrite(&out, false)) {
            io.out = out;
            k(state, io, frames);
        }
        output->endMonoWrite();
    } else if (renderMode != 0) {
        if (output == nullptr)
            return;
        // FM mode is tested before stereo content, so a stereo input is then read through its mono
        // view.
        const svf::Kernel k = svf::kernelFor(svf::kFM, type);
        float* out = nullptr;
        if (k != nullptr && input != nullptr && secondInput != nullptr && input->getMonoRead(&io.in, false) &&
            secondInput->getMonoRead(&io.fm, false) && output->beginMonoWrite(&out, false)) {
            io.out = out;
            k(state, io, frames);
        }
        output->endMonoWrite();
    } else if (input != nullptr && input->hasStereoContent()) {
        if (output == nullptr)
            return;
        const svf::Kernel k = svf::kernelFor(svf::kStereo, type);
        float* l = nullptr;
        float* r = nullptr;
        if (k != nullptr && input->getStereoRead(&io.in, &io.inRight) && output->beginStereoWrite(&l, &r)) {
            io.out = l;
            io.outRight = r;
            k(state, io, frames);
        }
        output->endStereoWrite();
    } else {
        if (output == nullptr)
            return;
        const svf::Kernel k = svf::kernelFor(svf::kPerStep, type);
        float* out = nullptr;
        if (k != nullptr && input != nullptr && input->getMonoRead(&io.in, false) &&
            output->beginMonoWrite(&out, false)) {
            io.out = out;
            k(state, io, frames);
        }
        output->endMonoWrite();
    }
    svf::sanitise(state);
}

// Audio thread.
void FilterSV3_c::renderInto(FilterBatch_c* batch, int32_t frames)
{
    if (batch == nullptr) {
        render(frames);
        return;
    }
    // An inactive voice adds nothing, so calls already waiting in the batch need no flush.
    if (!active || frames <= 0)
        return;
    // Only the per-step and FM families writing straight into the output's mono channel
    // join; the checks and bus calls are those of render.
    const int32_t type = filterType.load(std::memory_order_relaxed);
    const bool fmMode = renderMode != 0;
    const svf::Family family = fmMode ? svf::kFM : svf::kPerStep;
    const svf::Kernel kernel = svf::kernelFor(family, type);
    const bool joins = batch->isOpen() && modulated && kernel != nullptr && input != nullptr &&
                       (fmMode ? secondInput != nullptr : !input->hasStereoContent()) && output != nullptr &&
                       !output->hasStereoContent() && !output->hasMultiContent();
    if (!joins) {
        // Earlier voices must reach the output before this one, because the order of float
        // additions affects the sum.
        batch->flush();
        render(frames);
        return;
    }
    if (frames > kMaxFrames)
        frames = kMaxFrames;
    // Must precede take, since the batch works on this state when it runs the call.
    if (restartPending) {
        state.cutoffCoef = svf::cutoffTarget(cutoffArray[0]);
        restartPending = 0;
    }
    svf::IO io;
    io.cutoff = cutoffArray;
    io.resonance = resonanceArray;
    io.level = levelArray;
    float* out = nullptr;
    if (input->getMonoRead(&io.in, false) && (!fmMode || secondInput->getMonoRead(&io.fm, false)) &&
        output->beginMonoWrite(&out, false)) {
        if (batch->take(state, family, type, io.in, io.fm, cutoffArray, resonanceArray, levelArray, out, frames)) {
            output->endMonoWrite();
            return; // the batch sanitises the state after running the call
        }
        // The batch refused the call: the waiting ones run first, then this one adds directly
        // through the pointer already obtained.
        batch->flush();
        io.out = out;
        kernel(state, io, frames);
    }
    output->endMonoWrite();
    svf::sanitise(state);
}

void FilterSV3_c::renderOutputStage(int32_t frames)
{
    outputStage(frames, levelArray, panArray, state.gain, state.pan);
}

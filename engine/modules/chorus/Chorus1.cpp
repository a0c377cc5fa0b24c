/*
 * Turns parameter values into delay, mix and LFO settings, and runs the summed voices through the
 * delay ring in one of four kernels. recalc hands delays and gains to the core and writes speeds
 * into the LFOs' own parameter sets. During render the core advances tapSegments and calls back
 * into nextTapSegment when a segment runs out. setSampleRate must have obtained a ring before
 * checkReady can leave the chorus active, and reset starts the LFOs only when it is active.
 */
#include "engine/modules/chorus/Chorus1.h"

#include "engine/buses/InBuffer2.h"
#include "engine/modules/lfo/LfoRate.h"
#include "foundation/parts/PartTypeCodes.h"
#include "host/synth/AudioGlobals.h"

namespace {

// Ties the busy mark to a scope, so that each early return in render also lowers it.
struct BusyScope {
    Part_c& part;
    explicit BusyScope(Part_c& p) : part(p) { part.setBusy(true); }
    ~BusyScope() { part.setBusy(false); }
};

} // namespace

Chorus1_c::Chorus1_c()
{
    // The LFOs write straight into tapSegments through these pointers, so both must stay at the
    // same address.
    for (int32_t i = 0; i < 3; ++i)
        delayLfos[i].connect(&tapSegments.value[i], &tapSegments.increment[i],
                             &tapSegments.steps[i]);
}

int32_t Chorus1_c::getTypeCode() const
{
    return kTypeChorus;
}

void Chorus1_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (beginDefinition(perType, sets, kParamCount)) {
        defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
        defParam(kOnOff)->defineSwitch("OffOn", 1);
        defParam(kTime)->defineNumeric("Chorus Time", "ms", 4, 1, 600, 2, 200);
        defParam(kTimeSpread)->defineNumeric("Chorus TimeSpread", "%", 0, 0, 90, 2, 30);
        defParam(kSpeed)->defineNumeric("Chorus Speed", "Hz", 4, 20, 4000, 3, 500);
        defParam(kSpeedSpread)->defineNumeric("Chorus SpeedSpread", "%", 0, 0, 90, 2, 30);
        defParam(kWet)->defineNumeric("Chorus Wet", "%", 0, 0, 100, 2, 60);
        defParam(kMode)->defineNumeric("Chorus Mode", "", 0, 0, 1, 0, 0);
        defParam(kInvert)->defineSwitch("Invert Signal", 0);
        defParam(kDry)->defineNumeric("Chorus Dry", "%", 0, 0, 100, 2, 100);
        defParam(kStereo)->defineNumeric("Chorus Stereo", "%", 0, 0, 100, 2, 100);
        paraSet->copyFirstSetToAll();
    }
    if (paraSet != nullptr && row == nullptr)
        row = paraSet->getRow(0);
}

void Chorus1_c::setSampleRate(float rate)
{
    // The ring is sized for the longest tap at this rate; same size, same ring.
    if (!core.hasBuffer() || ChorusCore_c::ringSizeFor(rate) != core.bufferSize) {
        // allocate drops the old ring first, so after a failure hasBuffer is false and checkReady
        // keeps the chorus inactive.
        if (!core.allocate(rate)) {
            active = false; // no ring: the chorus stays inactive
            return;
        }
    }
    // Needed for a kept ring too: its samples and tap positions belong to the previous rate.
    clearState();
    for (LFOSimp_c& l : delayLfos)
        l.setSampleRate(rate);
    VariatorInst_c::setSampleRate(rate);
}

void Chorus1_c::clearState()
{
    core.clearState();
}

void Chorus1_c::checkReady()
{
    VariatorInst_c::checkReady();
    // Can only narrow the base's verdict, never switch on what the base left inactive.
    active = active && sampleRate > kMinSampleRate && core.hasBuffer();
}

void Chorus1_c::reset()
{
    VariatorInst_c::reset();
    if (!active)
        return;
    const int32_t set = lfoSet();
    for (int32_t i = 0; i < 3; ++i) {
        delayLfos[i].setText(set, LFOSimp_c::kWaveform, "Triang");
        delayLfos[i].noteOn(set, Note_c(60, 100), false, false);
    }
}

void Chorus1_c::recalc(int32_t reason, int32_t, int32_t param)
{
    if (reason == kRecalcTempo || row == nullptr || !active)
        return;
    const int32_t set = lfoSet();
    if (param == kSpeed || param == kSpeedSpread || param == -1) {
        double v = row[kSpeed].getFloat();
        double p = row[kSpeedSpread].getFloat();
        // LFO 0 runs at the set speed, LFO 1 slower, LFO 2 faster, in hundredths of a hertz, cut
        // to whole numbers. With v = 2 and p = 0.25 they get 200, 150 and 250. Two-tap mode
        // advances LFO 0 alone, so the spread is heard only with four taps.
        const int32_t hz100[3] = {
            static_cast<int32_t>(static_cast<float>(v) * 100.0f),
            static_cast<int32_t>((1.0 - p) * v * 100.0),
            static_cast<int32_t>((1.0 + p) * v * 100.0),
        };
        for (int32_t i = 0; i < 3; ++i) {
            ParaSet_c* s = delayLfos[i].getParaSet();
            if (s == nullptr)
                continue;
            s->setValue(set, LFOSimp_c::kFrequency, hz100[i]);
            s->setValue(set, LFOSimp_c::kTempo, kLfoTempoOff);
        }
    }
    // Two-tap rendering leaves taps 2 and 3 where they stood; before four taps sound again both
    // must start from tap 0's position.
    if (param == kMode || reason == kRecalcProgramLoaded)
        core.alignSpreadTaps();
    // 20 ms at 48000 Hz with a spread of 0.25 gives 960 samples, 1255.2 for tap 2 and 614.4 for
    // tap 3, before modulation.
    core.setDelay(row[kTime].getFloat(), row[kTimeSpread].getFloat(), sampleRate);
    // Wet 0.5, stereo 1 and dry 1 without inversion give a compensation of 0.69, hence wetA 0.345,
    // wetB 0 and dry gain 0.69.
    core.setMix(row[kWet].getFloat(), row[kInvert].getValue() != 0, row[kStereo].getFloat(),
                row[kDry].getFloat());
}

void Chorus1_c::nextTapSegment(int32_t i)
{
    // Matches the three connected LFOs; requestSegment guarantees a segment of at least one step.
    if (i >= 0 && i < 3)
        delayLfos[i].requestSegment();
}

void Chorus1_c::render(int32_t frames)
{
    if (row == nullptr)
        return;
    BusyScope busy(*this);
    if (!active || input == nullptr || output == nullptr || frames <= 0)
        return;
    // A longer request is cut, not split: one call renders at most kSubBlockFrames.
    if (frames > kSubBlockFrames)
        frames = kSubBlockFrames;
    if (restartPending) {
        // A fresh start after full silence: the ring may still hold the end of the last
        // sound (the tail is shorter than the longest tap); it must not play again.
        core.clearRing();
        core.restartSteps();
        restartPending = 0;
    }
    const bool stereoIn = input->hasStereoContent();
    const float* inL = nullptr;
    const float* inR = nullptr;
    bool read = stereoIn ? input->getStereoRead(&inL, &inR) : input->getMonoRead(&inL, false);
    float* outL = nullptr;
    float* outR = nullptr;
    if (frames > output->getRoomFrames())
        frames = output->getRoomFrames(); // never past the end of the host's channels
    // The room is checked before the write is opened, so this return leaves no write open.
    if (frames <= 0 || !output->beginStereoWrite(&outL, &outR))
        return;
    // Without a readable input the ring and taps stand still and nothing is added to the output.
    if (read) {
        const bool four = row[kMode].getValue() != 0;
        if (stereoIn && four)
            core.renderStereoFourTap(inL, inR, outL, outR, frames, tapSegments, this);
        else if (stereoIn)
            core.renderStereoTwoTap(inL, inR, outL, outR, frames, tapSegments, this);
        else if (four)
            core.renderMonoFourTap(inL, outL, outR, frames, tapSegments, this);
        else
            core.renderMonoTwoTap(inL, outL, outR, frames, tapSegments, this);
    }
    // Outside the branch, so that a write opened above is closed even when there was nothing to
    // read.
    output->endStereoWrite();
}

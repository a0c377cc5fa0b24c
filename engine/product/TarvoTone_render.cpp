// TarvoTone_c: one block of a voice.
//
// The instrument calls the voice for whole control steps on its sample clock's grid (see
// Instrument.h), so a step never starts anywhere else, however the host cuts its blocks.
// The voice sets up its fifteen control values from the global sound part and the
// instrument and lets the router apply the per-block modulation at the grid points that do
// not depend on the cuts either: at note start, at every multiple of 256 of the clock, and
// at the first step after the instrument interpreted a message (an event may have changed
// what they read). In between the calls carry on with the values taken there. Then it runs
// whole control steps of 8 samples. Each step advances the six modulator segments, restores the
// block's control values and applies the per-step modulation, and writes one entry of every
// per-step array the modules read. Steps run in stretches that end where the first
// modulator segment ends, so a modulator gets its next segment exactly at its step. Then
// the modules render the block from those arrays, in signal order, through the voice buses.

#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/buses/InBuffer2.h"
#include "engine/product/Tarvo.h"
#include "engine/product/TarvoGlo.h"
#include "engine/product/TarvoTone.h"
#include "foundation/params/Parameter.h"
#include "host/instrument/Instrument.h"

namespace {
constexpr float kDetuneUnit = 0.00083333335f;  // pitch units per cent of "Detune"
constexpr float kCutoffSmoothing = 0.002f;     // per control step
constexpr float kMaxLfoSpeed = 2.0f;           // clamp of the LFO rate modulation
constexpr float kFmThreshold = 0.001f;         // filter FM depth below this is off
constexpr uint32_t kSmoothCounterMask = (1u << 30) - 1;  // keeps the counter's 64-frame phase

float clampSpeed(float x)
{
    if (!(x >= -kMaxLfoSpeed))
        return -kMaxLfoSpeed;
    return x > kMaxLfoSpeed ? kMaxLfoSpeed : x;
}

// One step of the smoothing of the filter's own cutoff.
inline float smoothedStep(float smoothed, float target)
{
    return (1.0f - kCutoffSmoothing) * smoothed + kCutoffSmoothing * target;
}

inline bool sameBits(float a, float b)
{
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// n copies of v.
template <int32_t n>
void fillSteps(float* out, float v)
{
    for (int32_t j = 0; j < n; ++j)
        out[j] = v;
}

// Scales a mono bus in place by one gain per 8 frames.
void scaleInPlace(InBuffer2_c& bus, int32_t frames, const float* gains)
{
    if (!bus.hasMonoContent() || gains == nullptr)
        return;
    float* samples = nullptr;
    if (!bus.beginMonoWrite(&samples, false))
        return;
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= frames; i += 8) {
        const __m128 g = _mm_set1_ps(gains[i >> 3]);
        _mm_storeu_ps(samples + i, _mm_mul_ps(_mm_loadu_ps(samples + i), g));
        _mm_storeu_ps(samples + i + 4, _mm_mul_ps(_mm_loadu_ps(samples + i + 4), g));
    }
#endif
    for (; i < frames; ++i)
        samples[i] *= gains[i >> 3];
    bus.endMonoWrite();
}
} // namespace

bool TarvoTone_c::ownControlBlocks() const
{
    return liveControls == reinterpret_cast<const float*>(&live) &&
           savedControls == reinterpret_cast<const float*>(&saved) &&
           controlBytes == static_cast<int32_t>(sizeof(Controls)) &&
           amountBytes == kAmountSlots * static_cast<int32_t>(sizeof(float));
}

// Audio thread. Only with a global row (render checks it).
void TarvoTone_c::setupBlock()
{
    // The row's values, read straight from the row: rows past its end read as 0.
    const Parameter_c* const row = globalRow;
    const int32_t length = globalRowLength;
    const auto rowFloat = [row, length](int32_t r) { return r < length ? row[r].getFloat() : 0.0f; };
    // 1. Slot amounts.
    for (int32_t j = 0; j < kMatrixSlots; ++j)
        slotAmounts[j] = rowFloat(TarvoGlo_c::kModAmount + j);
    // 2. Oscillator balance and the ring modulator switch.
    const float b = rowFloat(TarvoGlo_c::kOscBal);
    live.osc1Amp = oscLevel * (1.0f - b) * 0.5f;
    live.osc2Amp = oscLevel * b * 0.5f;
    ringModOn = (TarvoGlo_c::kRingModOn < length ? row[TarvoGlo_c::kRingModOn].getValue() : 0) != 0 ? 1 : 0;
    // 3. Mixes.
    live.ringModMix = rowFloat(TarvoGlo_c::kRingmodMix);
    live.noiseLevel = 0.0f;
    live.filterFmDepth = rowFloat(TarvoGlo_c::kFilterFmDepth);
    // 4. Detune spreads the oscillators symmetrically.
    const float d = rowFloat(TarvoGlo_c::kDetune) * kDetuneUnit;
    live.osc1Pitch = pitchOffset + d;
    live.osc2Pitch = -pitchOffset - d;
    // 5. Symmetry, cutoff and resonance bases.
    live.osc1Symmetry = 1.0f - symmetryOffset;
    live.osc2Symmetry = 1.0f - symmetryOffset;
    live.cutoff = cutoffOffset;
    live.resonance = filter.getOutputValue(1) + resonanceOffset;
    // 6. Level and pitch of the voice. The instrument keeps controller 7 as v / 127 - 1, so
    // full volume is 1 + that value.
    const float midiVolume = instrument != nullptr ? 1.0f + instrument->getVolume() : 1.0f;
    const float mainGain = row[TarvoGlo_c::kMainVol].getGain();
    live.mainAmp = mainGain * midiVolume * velocityLevel * 2.0f;
    live.mainPitch = plugin->getMasterTuningOffset();
    live.lfo1Speed = 0.0f;
    live.lfo2Speed = 0.0f;
    // 7. Per-block modulation, then the snapshot (fixed-size copies with the voice's own
    // control blocks).
    if (ownControlBlocks()) {
        applyBlockLists();
        saved = live;
        std::memcpy(savedAmounts, slotAmounts, sizeof(float) * kAmountSlots);
    } else {
        applyBlockModulation();
    }
}

void TarvoTone_c::writeStep(int32_t k, float bendPitch)
{
    // c. The filter's own cutoff, smoothed.
    cutoffSmoothed = smoothedStep(cutoffSmoothed, filter.getOutputValue(0));
    live.cutoff += cutoffSmoothed;
    // d. Reach of the filter envelope: towards 1, or towards 0 when inverted.
    const float t = envInvert ? 0.0f : 1.0f;
    envRange = (t - live.cutoff) * envDepth;
    // e., f.
    const float p = bendPitch + live.mainPitch + segments[kSegGlide].value;
    steps[kOsc1AmpSteps][k] = ringModOn ? 1.0f : live.osc1Amp;
    steps[kOsc1PitchSteps][k] = p + live.osc1Pitch;
    steps[kOsc1SymmetrySteps][k] = live.osc1Symmetry;
    steps[kOsc2AmpSteps][k] = ringModOn ? 1.0f : live.osc2Amp;
    steps[kOsc2PitchSteps][k] = p + live.osc2Pitch;
    steps[kOsc2SymmetrySteps][k] = live.osc2Symmetry;
    steps[kCutoffSteps][k] = envRange * segments[kSegFilEnv].value + live.cutoff;
    steps[kResonanceSteps][k] = live.resonance;
    steps[kLevelSteps][k] = live.mainAmp * segments[kSegAmpEnv].value;
    steps[kNoiseLevelSteps][k] = live.noiseLevel;
    steps[kRingGainSteps][k] = live.osc2Amp;
    steps[kRingDepthSteps][k] = live.ringModMix;
    steps[kOsc1LevelSteps][k] = live.osc1Amp;
    steps[kFilterFmDepthSteps][k] = live.filterFmDepth;
}

// followSpeeds: the LFO speeds are followed here (the stretch ended on a multiple of 64 of
// the clock); an LFO whose segment ends takes its speed in any case.
void TarvoTone_c::advanceModulators(int32_t used, bool followSpeeds)
{
    for (ModSegment_c& s : segments)
        if (s.steps != ModSegment_c::kForever)
            s.steps -= used;
    Modulator_c* const order[kSegments] = {&ampEnv, &glide, &filterEnv, &lfos[0], &lfos[1], &lfos[2]};
    for (int32_t i = 0; i < kSegments; ++i) {
        const bool ended = segments[i].steps <= 0;
        if (i == kSegLfo1 || i == kSegLfo2) {
            const float speed = clampSpeed(i == kSegLfo1 ? live.lfo1Speed : live.lfo2Speed);
            LFO_c& l = lfos[i - kSegLfo1];
            if (ended) {
                l.setRateModulation(speed);
            } else {
                if (followSpeeds && speed != l.getRateModulation())
                    l.modulateRate(speed);
                continue;
            }
        }
        if (ended)
            order[i]->requestSegment();
    }
}

// A stretch of steps ends where the first modulator segment ends, and at every multiple of
// 64 frames of the clock (the smoothing counter's phase), where the LFO speeds are
// followed: at the same steps however the calls fall.
int32_t TarvoTone_c::stretchLength(int32_t stepsLeft) const
{
    const int32_t u = stepsUntilSegmentEnd(stepsLeft, segments, kSegments);
    const int32_t phase = static_cast<int32_t>(static_cast<uint32_t>(smoothCounter) & (kSmoothingFrames - 1));
    const int32_t toFollow = (kSmoothingFrames - phase + kStepFrames - 1) / kStepFrames;
    return u < toFollow ? u : toFollow;
}

int32_t TarvoTone_c::runSteps(int32_t stepCount)
{
    const float bendPitch = blockBendPitch;
    const bool ownBlocks = ownControlBlocks();
    if (ownBlocks)
        return hasStepModulation() ? runModulatedSteps(stepCount, bendPitch) : runPlainSteps(stepCount, bendPitch);
    // Without the voice's own control blocks the snapshot is restored through the router's
    // byte counts.
    int32_t k = 0;
    while (k < stepCount) {
        const int32_t u = stretchLength(stepCount - k);
        for (int32_t s = 0; s < u; ++s, ++k) {
            for (ModSegment_c& seg : segments)
                seg.value += seg.increment;
            applyStepModulation();
            writeStep(k, bendPitch);
        }
        advanceModulators(u, (static_cast<uint32_t>(smoothCounter) & (kSmoothingFrames - 1)) == 0);
        if (ampEnv.isFinished())
            break; // the voice ends with this step
    }
    return k;
}

namespace {
// The per-step arrays that hold one control value (or 1 for the oscillator amplitudes while
// the ring modulator is on), and that value's place in the control block.
struct HeldArray {
    int32_t array;
    int32_t field;
    bool oneWithRing;
};
constexpr int32_t fieldOf(size_t offset) { return static_cast<int32_t>(offset / sizeof(float)); }
constexpr HeldArray kHeldArrays[] = {
    {TarvoTone_c::kOsc1AmpSteps, fieldOf(offsetof(TarvoTone_c::Controls, osc1Amp)), true},
    {TarvoTone_c::kOsc1SymmetrySteps, fieldOf(offsetof(TarvoTone_c::Controls, osc1Symmetry)), false},
    {TarvoTone_c::kOsc2AmpSteps, fieldOf(offsetof(TarvoTone_c::Controls, osc2Amp)), true},
    {TarvoTone_c::kOsc2SymmetrySteps, fieldOf(offsetof(TarvoTone_c::Controls, osc2Symmetry)), false},
    {TarvoTone_c::kResonanceSteps, fieldOf(offsetof(TarvoTone_c::Controls, resonance)), false},
    {TarvoTone_c::kNoiseLevelSteps, fieldOf(offsetof(TarvoTone_c::Controls, noiseLevel)), false},
    {TarvoTone_c::kRingGainSteps, fieldOf(offsetof(TarvoTone_c::Controls, osc2Amp)), false},
    {TarvoTone_c::kRingDepthSteps, fieldOf(offsetof(TarvoTone_c::Controls, ringModMix)), false},
    {TarvoTone_c::kOsc1LevelSteps, fieldOf(offsetof(TarvoTone_c::Controls, osc1Amp)), false},
    {TarvoTone_c::kFilterFmDepthSteps, fieldOf(offsetof(TarvoTone_c::Controls, filterFmDepth)), false},
};
constexpr int32_t kHeldArrayCount = static_cast<int32_t>(sizeof kHeldArrays / sizeof kHeldArrays[0]);
} // namespace

// With per-step modulation and the voice's own control blocks: the steps of writeStep, with
// the values that stay for the whole call taken once (the filter's own cutoff; the arrays of
// control values that no per-step list moves, which are filled after the steps, as
// runPlainSteps does), and each step's values read before its entries are written.
int32_t TarvoTone_c::runModulatedSteps(int32_t stepCount, float bendPitch)
{
    if (stepCount <= 0)
        return 0;
    const float filterCutoff = filter.getOutputValue(0);
    const float reach = envInvert ? 0.0f : 1.0f;
    const float depth = envDepth;
    const float* const liveValues = reinterpret_cast<const float*>(&live);
    const float* const savedValues = reinterpret_cast<const float*>(&saved);
    int32_t moving[kHeldArrayCount];
    int32_t movingField[kHeldArrayCount];
    int32_t movingCount = 0;
    bool held[kHeldArrayCount];
    for (int32_t a = 0; a < kHeldArrayCount; ++a) {
        const HeldArray& h = kHeldArrays[a];
        held[a] = (h.oneWithRing && ringModOn) || ((stepTargetMask >> h.field) & 1u) == 0;
        if (!held[a]) {
            moving[movingCount] = h.array;
            movingField[movingCount] = h.field;
            ++movingCount;
        }
    }
    float* const osc1Pitch = steps[kOsc1PitchSteps];
    float* const osc2Pitch = steps[kOsc2PitchSteps];
    float* const cutoffOut = steps[kCutoffSteps];
    float* const levelOut = steps[kLevelSteps];
    float smoothed = cutoffSmoothed;
    float range = envRange;
    // Every step starts from the block snapshot. Only the values the per-step lists write,
    // and the cutoff the steps move, can differ from it (the block sets the others, and its
    // snapshot holds them): those are restored one by one.
    float* const liveOut = reinterpret_cast<float*>(&live);
    int32_t restore[kControls];
    int32_t restoreCount = 0;
    constexpr int32_t kCutoffField = fieldOf(offsetof(Controls, cutoff));
    for (int32_t f = 0; f < kControls; ++f)
        if (f == kCutoffField || ((stepTargetMask >> f) & 1u) != 0)
            restore[restoreCount++] = f;
    int32_t restoreAmount[kAmountSlots];
    int32_t restoreAmountCount = 0;
    for (int32_t j = 0; j < kAmountSlots; ++j)
        if ((stepAmountMask >> j) & 1u)
            restoreAmount[restoreAmountCount++] = j;
    // The first step restores everything (a call may start where the last one left).
    live = saved;
    std::memcpy(slotAmounts, savedAmounts, sizeof(float) * kAmountSlots);
    int32_t k = 0;
    while (k < stepCount) {
        const int32_t u = stretchLength(stepCount - k);
        const int32_t end = k + u;
        for (; k < end; ++k) {
            for (ModSegment_c& seg : segments)
                seg.value += seg.increment;
            smoothControllers();
            for (int32_t r = 0; r < restoreCount; ++r)
                liveOut[restore[r]] = savedValues[restore[r]];
            for (int32_t r = 0; r < restoreAmountCount; ++r)
                slotAmounts[restoreAmount[r]] = savedAmounts[restoreAmount[r]];
            applyStepLists();
            smoothed = smoothedStep(smoothed, filterCutoff);
            const float cutoff = live.cutoff + smoothed;
            live.cutoff = cutoff;
            range = (reach - cutoff) * depth;
            const float p = bendPitch + live.mainPitch + segments[kSegGlide].value;
            const float pitch1 = p + live.osc1Pitch;
            const float pitch2 = p + live.osc2Pitch;
            const float cut = range * segments[kSegFilEnv].value + cutoff;
            const float level = live.mainAmp * segments[kSegAmpEnv].value;
            osc1Pitch[k] = pitch1;
            osc2Pitch[k] = pitch2;
            cutoffOut[k] = cut;
            levelOut[k] = level;
            for (int32_t m = 0; m < movingCount; ++m)
                steps[moving[m]][k] = liveValues[movingField[m]];
        }
        cutoffSmoothed = smoothed;
        envRange = range;
        advanceModulators(u, (static_cast<uint32_t>(smoothCounter) & (kSmoothingFrames - 1)) == 0);
        if (ampEnv.isFinished())
            break; // the voice ends with this step
    }
    const int32_t ran = k;
    for (int32_t a = 0; a < kHeldArrayCount; ++a) {
        if (!held[a])
            continue;
        const HeldArray& h = kHeldArrays[a];
        const float v = h.oneWithRing && ringModOn ? 1.0f : savedValues[h.field];
        float* const out = steps[h.array];
        for (int32_t j = 0; j < stepCount; ++j)
            out[j] = v;
    }
    return ran;
}

// Without per-step modulation every step starts from the block snapshot, and only the
// smoothed cutoff, the filter envelope reach and the segments move from step to step: the
// same values as writeStep gives, with the block's values read once and the steps' state
// kept in locals. The smoothing steps of a stretch run after its steps, as nothing in
// them reads the smoothed values.
int32_t TarvoTone_c::runPlainSteps(int32_t stepCount, float bendPitch)
{
    if (stepCount <= 0)
        return 0;
    const float filterCutoff = filter.getOutputValue(0);
    live = saved;
    const Controls c = saved;
    const float reach = envInvert ? 0.0f : 1.0f;
    const float depth = envDepth;
    const float pitchBase = bendPitch + c.mainPitch;
    float* const osc1Pitch = steps[kOsc1PitchSteps];
    float* const osc2Pitch = steps[kOsc2PitchSteps];
    float* const cutoffOut = steps[kCutoffSteps];
    float* const levelOut = steps[kLevelSteps];
    float smoothed = cutoffSmoothed;
    float cutoff = live.cutoff;
    float range = envRange;
    int32_t k = 0;
    while (k < stepCount) {
        const int32_t u = stretchLength(stepCount - k);
        float value[kSegments];
        float increment[kSegments];
        for (int32_t i = 0; i < kSegments; ++i) {
            value[i] = segments[i].value;
            increment[i] = segments[i].increment;
        }
        const int32_t end = k + u;
        const float nextSmoothed = smoothedStep(smoothed, filterCutoff);
        if (sameBits(nextSmoothed, smoothed)) {
            // The smoothing has settled on its fixed point: every step of the stretch gives
            // the same smoothed value, cutoff and reach, so they are computed once and the
            // steps no longer wait on the smoothing's chain.
            cutoff = c.cutoff + smoothed;
            range = (reach - cutoff) * depth;
            for (; k < end; ++k) {
                for (int32_t i = 0; i < kSegments; ++i)
                    value[i] += increment[i];
                const float p = pitchBase + value[kSegGlide];
                osc1Pitch[k] = p + c.osc1Pitch;
                osc2Pitch[k] = p + c.osc2Pitch;
                cutoffOut[k] = range * value[kSegFilEnv] + cutoff;
                levelOut[k] = c.mainAmp * value[kSegAmpEnv];
            }
        }
        for (; k < end; ++k) {
            for (int32_t i = 0; i < kSegments; ++i)
                value[i] += increment[i];
            smoothed = smoothedStep(smoothed, filterCutoff);
            cutoff = c.cutoff + smoothed;
            range = (reach - cutoff) * depth;
            const float p = pitchBase + value[kSegGlide];
            osc1Pitch[k] = p + c.osc1Pitch;
            osc2Pitch[k] = p + c.osc2Pitch;
            cutoffOut[k] = range * value[kSegFilEnv] + cutoff;
            levelOut[k] = c.mainAmp * value[kSegAmpEnv];
        }
        for (int32_t i = 0; i < kSegments; ++i)
            segments[i].value = value[i];
        cutoffSmoothed = smoothed;
        live.cutoff = cutoff;
        envRange = range;
        smoothControllersFor(u);
        advanceModulators(u, (static_cast<uint32_t>(smoothCounter) & (kSmoothingFrames - 1)) == 0);
        if (ampEnv.isFinished())
            break; // the voice ends with this step
    }
    const int32_t ran = k;
    // The values that stay for the whole block.
    const int32_t constant[] = {kOsc1AmpSteps,   kOsc1SymmetrySteps, kOsc2AmpSteps,    kOsc2SymmetrySteps,
                                kResonanceSteps, kNoiseLevelSteps,   kRingGainSteps,   kRingDepthSteps,
                                kOsc1LevelSteps, kFilterFmDepthSteps};
    const float values[] = {ringModOn ? 1.0f : c.osc1Amp, c.osc1Symmetry, ringModOn ? 1.0f : c.osc2Amp,
                            c.osc2Symmetry, c.resonance, c.noiseLevel, c.osc2Amp, c.ringModMix, c.osc1Amp,
                            c.filterFmDepth};
    constexpr int32_t kConstantArrays = static_cast<int32_t>(sizeof constant / sizeof constant[0]);
    // The step counts of 64-frame blocks and of whole 256-frame pieces get fixed-length fills.
    if (stepCount == 8) {
        for (int32_t a = 0; a < kConstantArrays; ++a)
            fillSteps<8>(steps[constant[a]], values[a]);
    } else if (stepCount == kMaxBlockSteps) {
        for (int32_t a = 0; a < kConstantArrays; ++a)
            fillSteps<kMaxBlockSteps>(steps[constant[a]], values[a]);
    } else {
        for (int32_t a = 0; a < kConstantArrays; ++a) {
            float* const out = steps[constant[a]];
            const float v = values[a];
            for (int32_t j = 0; j < stepCount; ++j)
                out[j] = v;
        }
    }
    return ran;
}

void TarvoTone_c::renderModules(int32_t frames)
{
    InBuffer2_c& ring0 = plugin->getBus(Tarvo_c::kRingBus0);
    InBuffer2_c& ring1 = plugin->getBus(Tarvo_c::kRingBus1);
    InBuffer2_c& filter0 = plugin->getBus(Tarvo_c::kFilterBus0);
    InBuffer2_c& filterX = plugin->getBus(Tarvo_c::kFilterBusX);

    // 1. Oscillators.
    osc1.render(frames);
    osc2.render(frames);
    // 2., 3. Noise: in this product only as the filter's FM source (then at amplitude 1).
    if (live.noiseLevel > 0.0f || fmSourceIsNoise) {
        noise.setAmpFromArray(!fmSourceIsNoise);
        noise.render(frames);
    }
    if (fmSourceIsNoise && live.noiseLevel > 0.0f)
        filter0.mixFrom(&filterX, frames, false, steps[kNoiseLevelSteps]);
    // 4. Ring modulator into the filter bus, with oscillator 1 mixed in dry.
    if (ringModOn) {
        ringMod.render(frames);
        filter0.mixFrom(&ring0, frames, false, steps[kOsc1LevelSteps]);
    }
    // 5. Distortion in place.
    dist.shapeBlock(frames);
    // 6. Filter FM input.
    bool fm = false;
    if (std::fabs(live.filterFmDepth) > kFmThreshold) {
        const int32_t source = globalValue(TarvoGlo_c::kFilterFmSource);
        if (source == TarvoGlo_c::kFmOsc1)
            filterX.copyFrom(&ring0, frames, false, steps[kFilterFmDepthSteps]);
        else if (source == TarvoGlo_c::kFmOsc2)
            filterX.copyFrom(&ring1, frames, false, steps[kFilterFmDepthSteps]);
        else
            scaleInPlace(filterX, frames, steps[kFilterFmDepthSteps]);
        fm = true;
    }
    // 7. Filter. The instrument's voices share the output bus; the batch holds the call so
    // that several voices' filters run interleaved after the last voice (their sample loops
    // are latency bound), adding in voice order.
    filter.setRenderMode(fm ? 1 : 0);
    filter.renderInto(&plugin->getFilterBatch(), frames);
}

// Audio thread.
bool TarvoTone_c::render(int frames)
{
    if (frames > kMaxBlockFrames)
        frames = kMaxBlockFrames;
    if (frames <= 0 || plugin == nullptr || steps[kStepArrays - 1] == nullptr)
        return ampEnv.isFinished();
    bool due = freshNote;
    if (instrument != nullptr) {
        const uint32_t from = instrument->getVoiceFrom();
        smoothCounter = static_cast<int32_t>(from & kSmoothCounterMask);  // the clock's 64-frame phase
        due = due || (from & 255u) == 0 || instrument->getMessageCount() != setupMessages;
    } else {
        due = true;
    }
    if (due) {
        freshNote = false;
        blockBendPitch = 0.0f;
        if (instrument != nullptr) {
            setupMessages = instrument->getMessageCount();
            const float bend = instrument->getSmoothed(Instrument_c::kBend);
            blockBendPitch = bend * (bend >= 0.0f ? getBendUp() : getBendDown());
            if (globalRow != nullptr)
                setupBlock();
        }
    }
    const int32_t stepCount = beginBlockSteps(frames, segments, kSegments);
    const int32_t ran = runSteps(stepCount);
    const int32_t rendered = ran * kStepFrames < frames ? ran * kStepFrames : frames;
    if (globalRow != nullptr)
        renderModules(rendered);
    if (instrument != nullptr)
        instrument->voiceRendered(rendered);
    return ampEnv.isFinished();
}

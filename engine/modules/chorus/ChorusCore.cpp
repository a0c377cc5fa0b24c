#include "engine/modules/chorus/ChorusCore.h"

#include <cmath>
#include <new>

#include "engine/modules/envelope/SegmentMath.h"

namespace {

constexpr double kMinAdvance = 0.7937; // samples per sample
constexpr double kMaxAdvance = 1.26;
constexpr double kStepLag = 8.0;       // a tap trails its target by one control step
constexpr double kNearest = 2.0;       // closest a tap may be to the write count at a step

} // namespace

double ChorusCore_c::maxTargetDistance(double sampleRate)
{
    // Tap 3 reaches farthest: (1 + 0.75) x spreadUp with spreadUp = (1 + 1.23 s) x delay.
    return kMaxDelayMs * 0.001 * sampleRate * (kMaxTimeSpread * 1.23 + 1.0) * 1.75;
}

int32_t ChorusCore_c::ringSizeFor(double sampleRate)
{
    if (!(sampleRate > 0.0))
        return 0;
    if (sampleRate > 4.0e6) // far beyond any audio rate; keeps the sizes in range
        sampleRate = 4.0e6;
    double need = maxTargetDistance(sampleRate) + kRingSlack;
    double base = 1.0 + static_cast<double>(static_cast<int64_t>(0.012 * sampleRate));
    if (base > need)
        need = base;
    int32_t size = 1;
    while (size < need && size < (1 << 24))
        size <<= 1;
    return size;
}

bool ChorusCore_c::allocate(double sampleRate)
{
    delayBuffer.reset();
    bufferSize = 0;
    bufferMask = 0;
    maxDistance = 0.0;
    int32_t size = ringSizeFor(sampleRate);
    if (size <= 0)
        return false;
    float* mem = new (std::nothrow) float[static_cast<size_t>(size)]();
    if (mem == nullptr)
        return false;
    delayBuffer.reset(mem);
    bufferSize = size;
    bufferMask = size - 1;
    maxDistance = static_cast<double>(size - kRingSlack);
    clearState();
    return true;
}

void ChorusCore_c::clearState()
{
    writeCount = 100;
    for (int32_t i = 0; i < 4; ++i) {
        tapPos[i] = 0.0;
        tapAdvance[i] = 1.0;
    }
    if (delayBuffer)
        for (int32_t i = 0; i < bufferSize; ++i)
            delayBuffer[i] = 0.0f;
}

void ChorusCore_c::clearRing()
{
    if (delayBuffer)
        for (int32_t i = 0; i < bufferSize; ++i)
            delayBuffer[i] = 0.0f;
}

void ChorusCore_c::setDelay(float delayMs, float timeSpread, float sampleRate)
{
    delaySamples = delayMs * sampleRate * 0.001f;
    spreadUp = (timeSpread * 1.23f + 1.0f) * delaySamples;
    spreadDown = (1.0f - timeSpread * 1.44f) * delaySamples;
}

void ChorusCore_c::setMix(float wet, bool invert, float stereo, float dry)
{
    float w = invert ? -wet : wet;
    float aw = w < 0.0f ? -w : w;
    float c = 1.0f - 0.43f * aw - 0.19f * aw * stereo; // loudness compensation
    wetA = (0.5f + stereo / 2.0f) * w * c;
    wetB = (0.5f - stereo / 2.0f) * w * c;
    dryGain = dry * c;
}

void ChorusCore_c::alignSpreadTaps()
{
    tapPos[2] = tapPos[0];
    tapPos[3] = tapPos[0];
}

void ChorusCore_c::aimTap(int32_t i, double W, float target)
{
    double dist = W - static_cast<double>(target);
    if (!(dist >= 0.0)) // ahead of the write count, or not a number
        dist = 0.0;
    if (dist > maxDistance)
        dist = maxDistance;
    double t = W - dist;
    double p = tapPos[i];
    double lo = W - (maxDistance + kStepLag);
    double hi = W - kNearest;
    if (!isFiniteD(p))
        p = t - kStepLag;
    if (p < lo)
        p = lo;
    if (p > hi)
        p = hi;
    tapPos[i] = p;
    double adv = (t - p) * 0.125;
    tapAdvance[i] = adv < kMinAdvance ? kMinAdvance : (adv > kMaxAdvance ? kMaxAdvance : adv);
}

void ChorusCore_c::renormalise()
{
    if (writeCount <= kRenormaliseAt)
        return;
    int32_t w2 = (writeCount & bufferMask) + bufferSize;
    double shift = static_cast<double>(writeCount - w2);
    tapPos[0] -= shift;
    tapPos[1] -= shift;
    if (tapPos[2] > 0.0001) {
        tapPos[2] -= shift;
        tapPos[3] -= shift;
    }
    for (int32_t k = 2; k < 4; ++k) {
        double p = tapPos[k];
        if (!isFiniteD(p)) {
            tapPos[k] = w2;
            continue;
        }
        if (p < 0.0) {
            double laps = std::floor(-p / bufferSize) + 1.0; // floor is exact on every build
            tapPos[k] = p + laps * bufferSize;
        }
    }
    writeCount = w2;
}

template <bool kStereo, bool kFourTaps>
void ChorusCore_c::renderKernel(const float* inL, const float* inR, float* outL, float* outR,
                                int32_t frames, ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos)
{
    float* buf = delayBuffer.get();
    if (buf == nullptr || frames <= 0)
        return;
    const int32_t mask = bufferMask;
    const int32_t lfoCount = kFourTaps ? 3 : 1;
    for (int32_t i = 0; i < frames; ++i) {
        if ((i & 7) == 0) {
            for (int32_t k = 0; k < lfoCount; ++k) {
                seg.value[k] += seg.increment[k];
                seg.steps[k] -= 1;
                if (seg.steps[k] <= 0 && lfos != nullptr)
                    lfos->nextTapSegment(k);
                if (!isFiniteF(seg.value[k]) || !isFiniteF(seg.increment[k])) {
                    seg.value[k] = 0.0f;
                    seg.increment[k] = 0.0f;
                }
            }
            float m = 0.66666f * clampF(seg.value[0], -1.0f, 1.0f);
            float Wf = static_cast<float>(writeCount);
            double W = writeCount;
            aimTap(0, W, Wf - (1.0f + m) * delaySamples);
            aimTap(1, W, Wf - (1.0f - m) * delaySamples);
            if (kFourTaps) {
                float v2 = clampF(seg.value[1], -1.0f, 1.0f);
                float v3 = clampF(seg.value[2], -1.0f, 1.0f);
                aimTap(2, W, Wf - (1.0f - 0.75f * v2) * spreadUp);
                aimTap(3, W, Wf - (1.0f + 0.75f * v3) * spreadDown);
            }
        }
        // A NaN or infinite input counts as silence, in the ring and in the dry signal.
        float dryL;
        float dryR;
        float x;
        if (kStereo) {
            dryL = isFiniteF(inL[i]) ? inL[i] : 0.0f;
            dryR = isFiniteF(inR[i]) ? inR[i] : 0.0f;
            x = (dryL + dryR) * 0.5f;
        } else {
            x = isFiniteF(inL[i]) ? inL[i] : 0.0f;
            dryL = x;
            dryR = x;
        }
        buf[writeCount & mask] = x;
        ++writeCount;

        float tap[4];
        for (int32_t k = 0; k < (kFourTaps ? 4 : 2); ++k) {
            double p = tapPos[k];
            int32_t ip = static_cast<int32_t>(p);
            if (static_cast<double>(ip) > p)
                --ip;
            float f = static_cast<float>(p - ip);
            tap[k] = (1.0f - f) * buf[ip & mask] + f * buf[(ip + 1) & mask];
            tapPos[k] = p + tapAdvance[k];
        }
        float a = tap[0];
        float b = tap[1];
        if (kFourTaps) {
            a += tap[2];
            b += tap[3];
        }
        outL[i] += dryGain * dryL + wetA * a + wetB * b;
        outR[i] += dryGain * dryR + wetB * a + wetA * b;
    }
    renormalise();
}

void ChorusCore_c::renderMonoTwoTap(const float* in, float* outL, float* outR, int32_t frames,
                                    ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos)
{
    renderKernel<false, false>(in, in, outL, outR, frames, seg, lfos);
}

void ChorusCore_c::renderMonoFourTap(const float* in, float* outL, float* outR, int32_t frames,
                                     ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos)
{
    renderKernel<false, true>(in, in, outL, outR, frames, seg, lfos);
}

void ChorusCore_c::renderStereoTwoTap(const float* inL, const float* inR, float* outL,
                                      float* outR, int32_t frames, ChorusTapSegments_c& seg,
                                      ChorusLfoDriver_i* lfos)
{
    renderKernel<true, false>(inL, inR, outL, outR, frames, seg, lfos);
}

void ChorusCore_c::renderStereoFourTap(const float* inL, const float* inR, float* outL,
                                       float* outR, int32_t frames, ChorusTapSegments_c& seg,
                                       ChorusLfoDriver_i* lfos)
{
    renderKernel<true, true>(inL, inR, outL, outR, frames, seg, lfos);
}

#include "engine/modules/chorus/ChorusCore.h"

#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/modules/envelope/SegmentMath.h"

namespace {

constexpr double kMinAdvance = 0.7937; // samples per sample
constexpr double kMaxAdvance = 1.26;
constexpr double kStepLag = 8.0;       // a tap trails its target by one control step
constexpr double kNearest = 2.0;       // closest a tap may be to the write count at a step

#if defined(__SSE2__)
// Where a pair of taps at positions p reads: i = (int) p, minus 1 where that rounded up (the
// scalar read's floor), and f = (float) (p - i). Lanes 0 and 1 of `whole` hold i.
inline void tapPair(__m128d p, __m128i& whole, __m128& f)
{
    const __m128i t = _mm_cvttpd_epi32(p);
    const __m128d over = _mm_cmpgt_pd(_mm_cvtepi32_pd(t), p);
    whole = _mm_add_epi32(t, _mm_shuffle_epi32(_mm_castpd_si128(over), _MM_SHUFFLE(3, 3, 2, 0)));
    f = _mm_cvtpd_ps(_mm_sub_pd(p, _mm_cvtepi32_pd(whole)));
}

// The reads of one control step's samples, worked out ahead of them: per sample the four
// (or two) ring indices, already wrapped by the mask, and the fractions. Working them out
// in a loop of their own lets the conversions of several samples run side by side instead of
// each sample's reads waiting on its own chain of conversions.
struct StepReads {
    alignas(16) int32_t index[8][4];
    alignas(16) float frac[8][4];
};

// (1 - f) x ring[i] + f x ring[i + 1] for the four taps of one sample, each lane as the
// scalar read. ring[(i + 1) & mask] is ring[(i & mask) + 1], the copy of ring[0] behind the
// ring included.
inline __m128 readFourTaps(const float* buf, const int32_t* index, const float* frac)
{
    const int32_t i0 = index[0], i1 = index[1], i2 = index[2], i3 = index[3];
    const __m128 below = _mm_setr_ps(buf[i0], buf[i1], buf[i2], buf[i3]);
    const __m128 above = _mm_setr_ps(buf[i0 + 1], buf[i1 + 1], buf[i2 + 1], buf[i3 + 1]);
    const __m128 f = _mm_load_ps(frac);
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), f), below), _mm_mul_ps(f, above));
}

// The same read of one tap, k (0 or 1) of two.
inline float readTap(const float* buf, const int32_t* index, const float* frac, int k)
{
    const int32_t j = index[k];
    const float f = frac[k];
    return (1.0f - f) * buf[j] + f * buf[j + 1];
}

// Non-finite lanes of v as 0.
inline __m128 finiteOrZero(__m128 v)
{
    const __m128i e = _mm_set1_epi32(0x7f800000);
    const __m128i bad = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), e), e);
    return _mm_andnot_ps(_mm_castsi128_ps(bad), v);
}
#endif

} // namespace

double ChorusCore_c::maxTargetDistance(double sampleRate)
{
    // Tap 3 reaches farthest: (1 + 0.75) x spreadUp with spreadUp = (1 + 1.23 s) x delay.
    return kMaxDelayMs * 0.001 * sampleRate * (kMaxTimeSpread * 1.23 + 1.0) * 1.75;
}

int32_t ChorusCore_c::ringSizeFor(double sampleRate)
{
    // Written as a negation so that a NaN rate is refused too.
    if (!(sampleRate > 0.0))
        return 0;
    if (sampleRate > 4.0e6) // far beyond any audio rate; keeps the sizes in range
        sampleRate = 4.0e6;
    double need = maxTargetDistance(sampleRate) + kRingSlack;
    double base = 1.0 + static_cast<double>(static_cast<int64_t>(0.012 * sampleRate));
    if (base > need)
        need = base;
    int32_t size = 1;
    // The mask arithmetic relies on a power of two. At 48000 Hz the longest distance is about
    // 1061.9 samples, 1073.9 with the slack, so the ring gets 2048.
    while (size < need && size < (1 << 24))
        size <<= 1;
    return size;
}

bool ChorusCore_c::allocate(double sampleRate)
{
    // The old ring goes first. If the allocation then fails, hasBuffer is false and the sizes are
    // 0, which is also what renderKernel checks for through the null buffer.
    delayBuffer.reset();
    bufferSize = 0;
    bufferMask = 0;
    maxDistance = 0.0;
    int32_t size = ringSizeFor(sampleRate);
    if (size <= 0)
        return false;
    // One float more than the ring: a copy of its first sample, so that an interpolated
    // read at the last sample finds its neighbour without wrapping.
    float* mem = new (std::nothrow) float[static_cast<size_t>(size) + 1]();
    if (mem == nullptr)
        return false;
    delayBuffer.reset(mem);
    bufferSize = size;
    bufferMask = size - 1;
    // Taken from the real ring length and not from the parameters, so rounding up to a power of
    // two leaves extra reach: 2036 samples for a ring of 2048.
    maxDistance = static_cast<double>(size - kRingSlack);
    clearState();
    return true;
}

void ChorusCore_c::clearState()
{
    writeCount = 100;
    stepPhase = 0;
    for (int32_t i = 0; i < 4; ++i) {
        tapPos[i] = 0.0;
        tapAdvance[i] = 1.0;
    }
    if (delayBuffer)
        for (int32_t i = 0; i <= bufferSize; ++i)
            delayBuffer[i] = 0.0f;
}

void ChorusCore_c::clearRing()
{
    if (delayBuffer)
        for (int32_t i = 0; i <= bufferSize; ++i)
            delayBuffer[i] = 0.0f;
}

void ChorusCore_c::setDelay(float delayMs, float timeSpread, float sampleRate)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const float delay = delayMs * sampleRate * 0.001f;
    handover.delaySamples.store(delay, relaxed);
    handover.spreadUp.store((timeSpread * 1.23f + 1.0f) * delay, relaxed);
    handover.spreadDown.store((1.0f - timeSpread * 1.44f) * delay, relaxed);
    handover.delayPending.store(true, std::memory_order_release);
}

void ChorusCore_c::setMix(float wet, bool invert, float stereo, float dry)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    float w = invert ? -wet : wet;
    float aw = w < 0.0f ? -w : w;
    float c = 1.0f - 0.43f * aw - 0.19f * aw * stereo; // loudness compensation
    handover.wetA.store((0.5f + stereo / 2.0f) * w * c, relaxed);
    handover.wetB.store((0.5f - stereo / 2.0f) * w * c, relaxed);
    handover.dryGain.store(dry * c, relaxed);
    handover.mixPending.store(true, std::memory_order_release);
}

void ChorusCore_c::alignSpreadTaps()
{
    handover.alignPending.store(true, std::memory_order_release);
}

void ChorusCore_c::applyPending()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // A flag that is raised again while its values are read leaves them for the next step,
    // which then reads the newer set. Plain loads first: most steps find nothing to take.
    if (!handover.delayPending.load(relaxed) && !handover.mixPending.load(relaxed) &&
        !handover.alignPending.load(relaxed))
        return;
    if (handover.delayPending.exchange(false, std::memory_order_acquire)) {
        delaySamples = handover.delaySamples.load(relaxed);
        spreadUp = handover.spreadUp.load(relaxed);
        spreadDown = handover.spreadDown.load(relaxed);
    }
    if (handover.mixPending.exchange(false, std::memory_order_acquire)) {
        wetA = handover.wetA.load(relaxed);
        wetB = handover.wetB.load(relaxed);
        dryGain = handover.dryGain.load(relaxed);
    }
    if (handover.alignPending.exchange(false, std::memory_order_acquire)) {
        tapPos[2] = tapPos[0];
        tapPos[3] = tapPos[0];
    }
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
    // At this limit a tap is size - 4 samples back. At the slowest advance it loses about 1.4 more
    // by the last read of a step, which still keeps it inside the ring.
    double lo = W - (maxDistance + kStepLag);
    // At the fastest advance a tap gains 0.26 x 7 = 1.82 samples by the last read of a step.
    // Starting 2 behind, it and its interpolation neighbour stay on samples already written.
    double hi = W - kNearest;
    if (!isFiniteD(p))
        p = t - kStepLag;
    if (p < lo)
        p = lo;
    if (p > hi)
        p = hi;
    tapPos[i] = p;
    // One eighth of the gap per sample closes it in a step. A tap in steady motion trails by 8 and
    // gets advance 1; a gap of 12 asks for 1.5, is held to 1.26 and is closed over later steps.
    double adv = (t - p) * 0.125;
    tapAdvance[i] = adv < kMinAdvance ? kMinAdvance : (adv > kMaxAdvance ? kMaxAdvance : adv);
}

void ChorusCore_c::renormalise()
{
    if (writeCount <= kRenormaliseAt)
        return;
    // The new count lies in the same ring slot and one lap up, so the shift is a whole number of
    // laps and the taps go on reading the same samples. With a ring of 2048, 1000008 becomes 584 +
    // 2048 = 2632. The added lap keeps taps 1 and 2 from turning negative.
    int32_t w2 = (writeCount & bufferMask) + bufferSize;
    double shift = static_cast<double>(writeCount - w2);
    tapPos[0] -= shift;
    tapPos[1] -= shift;
    // Taps 3 and 4 still stand at 0 if four-tap mode has not run since clearState; then there is
    // nothing to shift.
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
        // Positions left over from an earlier four-tap phase can lie far behind and turn negative.
        // Whole laps lift them back without changing their slot: -5000 with a ring of 2048 gets 3
        // laps and becomes 1144.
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
    constexpr int32_t kTaps = kFourTaps ? 4 : 2;
    for (int32_t i0 = 0; i0 < frames;) {
        if (stepPhase == 0) {
            // The control step: settings taken over, the ring renormalised when due, segments
            // on, taps aimed (on the members, as the LFOs may be asked for new segments on the
            // way).
            applyPending();
            renormalise();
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
        const float dry = dryGain;
        const float gainA = wetA;
        const float gainB = wetB;

        // The samples of the step, with the tap state in locals.
        double pos[kTaps];
        double advance[kTaps];
        for (int32_t k = 0; k < kTaps; ++k) {
            pos[k] = tapPos[k];
            advance[k] = tapAdvance[k];
        }
        int32_t count = writeCount;
        const int32_t left = 8 - stepPhase; // samples of the step still to render
        const int32_t end = frames - i0 < left ? frames : i0 + left;
#if defined(__SSE2__)
        StepReads reads;
        {
            __m128d p01 = _mm_loadu_pd(pos);
            const __m128d a01 = _mm_loadu_pd(advance);
            __m128d p23 = _mm_setzero_pd();
            __m128d a23 = _mm_setzero_pd();
            if constexpr (kFourTaps) {
                p23 = _mm_loadu_pd(pos + 2);
                a23 = _mm_loadu_pd(advance + 2);
            }
            const __m128i m = _mm_set1_epi32(mask);
            for (int32_t s = 0; s < end - i0; ++s) {
                __m128i w01;
                __m128 f01;
                tapPair(p01, w01, f01);
                p01 = _mm_add_pd(p01, a01);
                if constexpr (kFourTaps) {
                    __m128i w23;
                    __m128 f23;
                    tapPair(p23, w23, f23);
                    p23 = _mm_add_pd(p23, a23);
                    _mm_store_si128(reinterpret_cast<__m128i*>(reads.index[s]),
                                    _mm_and_si128(_mm_unpacklo_epi64(w01, w23), m));
                    _mm_store_ps(reads.frac[s], _mm_movelh_ps(f01, f23));
                } else {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(reads.index[s]), _mm_and_si128(w01, m));
                    _mm_storel_pi(reinterpret_cast<__m64*>(reads.frac[s]), f01);
                }
            }
            _mm_storeu_pd(pos, p01);
            if constexpr (kFourTaps)
                _mm_storeu_pd(pos + 2, p23);
        }
#endif
        int32_t i = i0;
#if defined(__SSE2__)
        // Four samples at a time: each sample writes the ring and reads its taps in turn, as
        // below; the four samples' taps are then turned into one vector per tap, and the
        // mix of the four runs side by side.
        {
            const __m128 dryV = _mm_set1_ps(dry);
            const __m128 gainAV = _mm_set1_ps(gainA);
            const __m128 gainBV = _mm_set1_ps(gainB);
            for (; i + 4 <= end; i += 4) {
                __m128 t[4];
                alignas(16) float ta[4];
                alignas(16) float tb[4];
                for (int32_t q = 0; q < 4; ++q) {
                    const int32_t j = i + q;
                    float x;
                    if (kStereo) {
                        const float l = isFiniteF(inL[j]) ? inL[j] : 0.0f;
                        const float r = isFiniteF(inR[j]) ? inR[j] : 0.0f;
                        x = (l + r) * 0.5f;
                    } else {
                        x = isFiniteF(inL[j]) ? inL[j] : 0.0f;
                    }
                    const int32_t w = count & mask;
                    buf[w] = x;
                    if (w == 0)
                        buf[mask + 1] = x;  // the copy behind the ring
                    ++count;
                    const int32_t s = j - i0;
                    if (kFourTaps) {
                        t[q] = readFourTaps(buf, reads.index[s], reads.frac[s]);
                    } else {
                        ta[q] = readTap(buf, reads.index[s], reads.frac[s], 0);
                        tb[q] = readTap(buf, reads.index[s], reads.frac[s], 1);
                    }
                }
                __m128 a;
                __m128 b;
                if (kFourTaps) {
                    _MM_TRANSPOSE4_PS(t[0], t[1], t[2], t[3]);  // t[k]: tap k of the four samples
                    a = _mm_add_ps(t[0], t[2]);
                    b = _mm_add_ps(t[1], t[3]);
                } else {
                    a = _mm_setr_ps(ta[0], ta[1], ta[2], ta[3]);
                    b = _mm_setr_ps(tb[0], tb[1], tb[2], tb[3]);
                }
                __m128 dryL;
                __m128 dryR;
                if (kStereo) {
                    dryL = finiteOrZero(_mm_loadu_ps(inL + i));
                    dryR = finiteOrZero(_mm_loadu_ps(inR + i));
                } else {
                    dryL = finiteOrZero(_mm_loadu_ps(inL + i));
                    dryR = dryL;
                }
                const __m128 l = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dryV, dryL), _mm_mul_ps(gainAV, a)), _mm_mul_ps(gainBV, b));
                const __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dryV, dryR), _mm_mul_ps(gainBV, a)), _mm_mul_ps(gainAV, b));
                _mm_storeu_ps(outL + i, _mm_add_ps(_mm_loadu_ps(outL + i), l));
                _mm_storeu_ps(outR + i, _mm_add_ps(_mm_loadu_ps(outR + i), r));
            }
        }
#endif
        for (; i < end; ++i) {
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
            const int32_t w = count & mask;
            buf[w] = x;
            if (w == 0)
                buf[mask + 1] = x;  // the copy behind the ring
            ++count;

            float a;
            float b;
#if defined(__SSE2__)
            const int32_t s = i - i0;
            if constexpr (kFourTaps) {
                const __m128 t = readFourTaps(buf, reads.index[s], reads.frac[s]);
                const __m128 sums = _mm_add_ps(t, _mm_movehl_ps(t, t));  // taps 1 + 3, 2 + 4
                a = _mm_cvtss_f32(sums);
                b = _mm_cvtss_f32(_mm_shuffle_ps(sums, sums, _MM_SHUFFLE(1, 1, 1, 1)));
            } else {
                const int32_t j0 = reads.index[s][0];
                const int32_t j1 = reads.index[s][1];
                const float f0 = reads.frac[s][0];
                const float f1 = reads.frac[s][1];
                a = (1.0f - f0) * buf[j0] + f0 * buf[j0 + 1];
                b = (1.0f - f1) * buf[j1] + f1 * buf[j1 + 1];
            }
#else
            {
                float tap[kTaps];
                for (int32_t k = 0; k < kTaps; ++k) {
                    const double p = pos[k];
                    int32_t ip = static_cast<int32_t>(p);
                    if (static_cast<double>(ip) > p)
                        --ip;
                    const float f = static_cast<float>(p - ip);
                    tap[k] = (1.0f - f) * buf[ip & mask] + f * buf[(ip + 1) & mask];
                    pos[k] = p + advance[k];
                }
                a = tap[0];
                b = tap[1];
                if (kFourTaps) {
                    a += tap[2];
                    b += tap[3];
                }
            }
#endif
            outL[i] += dry * dryL + gainA * a + gainB * b;
            outR[i] += dry * dryR + gainB * a + gainA * b;
        }
        for (int32_t k = 0; k < kTaps; ++k)
            tapPos[k] = pos[k];
        writeCount = count;
        stepPhase = (stepPhase + (end - i0)) & 7;
        i0 = end;
    }
}

// The input is passed for both channels, but the mono kernel reads the first one alone.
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

#include "engine/modules/filter/FilterKernels.h"

#include <cmath>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace svf {

namespace {

enum Out { kLow, kHigh, kBand, kNotch };

// How a type wires its sections.
template <int T>
struct Traits {
    static constexpr bool scaleInput = T != kLP12 && T != kBR12; // input x 0.7, result x 1.42
    static constexpr bool highpass = T == kHP12 || T == kHP24;
    static constexpr double limit = scaleInput ? 0.75 : 1.0;        // first section's clamp
    static constexpr bool twoSections = T == kLP24 || T == kHP24 || T == kBP24 || T == kBR24;
    static constexpr bool secondClamps = T == kLP24 || T == kBR24;  // at 1
    static constexpr int out = (T == kLP12 || T == kLP24) ? kLow
                               : (T == kHP12 || T == kHP24) ? kHigh
                               : (T == kBP12 || T == kBP24) ? kBand
                                                            : kNotch;
};

// Clamp into -l..l; NaN becomes -l.
inline double clampTo(double x, double l)
{
    return x > -l ? (x < l ? x : l) : -l;
}

// One update of a state variable section. high comes from the old low and band, band from the new
// high, and low from the new band, so these lines cannot be reordered. From a zero state with x =
// 1, f = 0.5 and d = k = 1, the first sample gives high 1, band 0.5, low 0.25, and the second high
// 0.25, band 0.625, low 0.5625. The clamp acts on the stored low, so it also bounds what is fed
// back at the next sample.
template <bool HP, bool Clamp>
inline void section(Section& s, double x, double f, double d, double k, double l)
{
    double h = x - s.low - d * s.band;
    // Scaled before band and low take it in, so k shapes the whole section and not just the high
    // output.
    if (HP)
        h *= k;
    s.high = h;
    s.band += f * h;
    s.low += f * s.band;
    if (Clamp)
        s.low = clampTo(s.low, l);
}

template <int O>
inline double pick(const Section& s)
{
    if (O == kLow)
        return s.low;
    if (O == kHigh)
        return s.high;
    if (O == kBand)
        return s.band;
    return s.low + s.high;
}

// The type's sections for one input sample (already scaled); the result before its scale.
template <int T>
inline double runType(Section& a, Section& b, double x, double f, double d, double k)
{
    using Tr = Traits<T>;
    section<Tr::highpass, true>(a, x, f, d, k, Tr::limit);
    double r = pick<Tr::out>(a);
    if (Tr::twoSections) {
        // Rounded to float between the sections. The SSE2 kernel converts at the same point, which
        // its bit-for-bit match depends on. The second section runs with damping 1, so resonance
        // acts in the first alone.
        const double y = static_cast<float>(r);
        section<false, Tr::secondClamps>(b, y, f, 1.0, 1.0, 1.0);
        r = pick<Tr::out>(b);
    }
    return r;
}

template <int T>
inline double scaledInput(float x)
{
    // The input product is taken in float and then widened, while the result scale is applied in
    // double and then narrowed. Together the factors give 0.7 x 1.42 = 0.994, close to unity.
    return Traits<T>::scaleInput ? static_cast<double>(0.7f * x) : static_cast<double>(x);
}

template <int T>
inline float scaledResult(double r)
{
    return Traits<T>::scaleInput ? static_cast<float>(1.42f * r) : static_cast<float>(r);
}

inline float sanitiseLevel(float x)
{
    // NaN and infinities fail the comparison and give 0, so such an entry cannot enter the gain
    // ramp.
    return std::fabs(x) <= 1e9f ? x : 0.0f;
}

// Resonance, gain and smoothed cutoff of control step k.
inline void controlStep(State& st, const IO& io, int32_t k)
{
    st.damping = dampingFor(io.resonance[k]);
    // An eighth of the gap per sample, so eight samples reach the entry: from gain 0.2 to level
    // 1.0 the step is 0.1. A shorter last step stops partway, at 0.6 after four samples, and the
    // next step starts from there.
    st.gainStep = (sanitiseLevel(io.level[k]) - st.gain) * 0.125f;
    // One-pole smoothing that settles at 5 x smoothing x target. With smoothing 0.2 and target
    // 0.5, a coefficient of 0 goes to 0.1, 0.18, 0.244 and on towards 0.5.
    st.cutoffCoef = cutoffTarget(io.cutoff[k]) * st.smoothing + st.cutoffCoef * 0.8f;
}

// LP2+: sin approximation for arguments 0..pi/2, and the two section coefficients of c.
inline double sinApprox(double t)
{
    // Gives about 0.99986 at pi/2, where the sine is 1.
    return 0.964693 * t - 0.133 * t * t * t;
}

constexpr double kHalfPi = 1.57079632679489661923;

inline void lp2Coefs(double c, double& f1, double& f2)
{
    // Small cutoffs give both sections nearly the same coefficient; towards 1 the first pulls
    // ahead: c = 0.5 gives about 0.486 and 0.250, c = 1 about 1.0 and 0.486.
    f1 = sinApprox(kHalfPi * c * (1.0 - 0.6666666 * (1.0 - c)));
    f2 = sinApprox(c * (kHalfPi / 3.0));
}

inline float lp2Damping(float q)
{
    // Takes the damping from dampingFor, which lies in 0.01..1, and stretches it: 1 stays 1, while
    // 0.01 becomes about -0.02. Damping below zero adds energy to the first section, whose low is
    // clamped at 1.
    return static_cast<float>(1.0 - 1.03 * (1.0 - static_cast<double>(q)));
}

inline double cube(double x)
{
    return x * x * x;
}

inline double fmCoef(float smooth, float g)
{
    // Modulation scales the cutoff by a cube: smooth 0 leaves g as it is, 1 multiplies it by about
    // 6.02 and -1 by about 0.006.
    const double gg = cube(1.0 + 0.819 * smooth) * g;
    return gg > 0.0001 ? (gg < 1.0 ? gg : 1.0) : 0.0001; // NaN -> 0.0001
}

// --- fixed cutoff ------------------------------------------------------------------------

template <int T>
void renderFixed(State& st, const IO& io, int32_t n)
{
    // Reads no control entries: cutoff factor, damping and gain are used as the state holds them,
    // so they must be set before the call, and they stay constant through it. A NaN factor becomes
    // 0.
    const float cf = st.cutoffFactor > 0.0f ? (st.cutoffFactor < 1.0f ? st.cutoffFactor : 1.0f) : 0.0f;
    const double f = cf;
    const double d = st.damping;
    const double k = 1.0f - 0.5f * cf;
    const float gain = st.gain;
    for (int32_t i = 0; i < n; ++i) {
        const double r = runType<T>(st.leftA, st.leftB, scaledInput<T>(io.in[i]), f, d, k);
        io.out[i] += scaledResult<T>(r) * gain;
    }
}

// --- per step ----------------------------------------------------------------------------

template <int T>
void renderPerStep(State& st, const IO& io, int32_t n)
{
    // c counts control entries while i0 counts samples. With 8 samples per step, 20 samples use
    // entries 0, 1 and 2, the last one for 4 samples.
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        controlStep(st, io, c);
        const float g = st.cutoffCoef;
        // Equal to 1 - (1 - g)^2, which lifts small cutoffs: g = 0.5 gives ff = 0.75 and k =
        // 0.625.
        const float ff = (2.0f - g) * g;
        const double f = ff;
        const double k = 1.0f - 0.5f * ff;
        const double d = st.damping;
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        // The state in locals: the output (floats) could alias st.gain, which would keep
        // the gain in memory through every sample.
        float gain = st.gain;
        const float gainStep = st.gainStep;
        Section a = st.leftA;
        Section b = st.leftB;
        const float* in = io.in;
        float* out = io.out;
        for (int32_t i = i0; i < end; ++i) {
            // The ramp moves before the sample is scaled, so the last sample of a full step is
            // already at the entry's level.
            gain += gainStep;
            const double r = runType<T>(a, b, scaledInput<T>(in[i]), f, d, k);
            out[i] += scaledResult<T>(r) * gain;
        }
        // Written back at every step, as controlStep computes the next ramp from st.gain.
        st.gain = gain;
        st.leftA = a;
        st.leftB = b;
    }
}

// Several voices' per-step filters of one type side by side: each lane does exactly what
// renderPerStep does for its voice, and every sample adds the lanes into the shared output
// in lane order. One lane's chain is bound by its latency; independent lanes fill it.
template <int T, int N>
void renderPerStepLanes(State* const* states, const IO* io, int32_t n)
{
    // The lanes share the buffer of lane 0 and one length. Their states must be distinct: each is
    // copied to locals for the step and written back after it, so a state present twice would lose
    // one lane's work.
    float* out = io[0].out;
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        double f[N], k[N], d[N];
        float gain[N], gainStep[N];
        Section a[N], b[N];
        const float* in[N];
        for (int l = 0; l < N; ++l) {
            State& st = *states[l];
            controlStep(st, io[l], c);
            const float g = st.cutoffCoef;
            const float ff = (2.0f - g) * g;
            f[l] = ff;
            k[l] = 1.0f - 0.5f * ff;
            d[l] = st.damping;
            gain[l] = st.gain;
            gainStep[l] = st.gainStep;
            a[l] = st.leftA;
            b[l] = st.leftB;
            in[l] = io[l].in;
        }
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        for (int32_t i = i0; i < end; ++i) {
            float r[N];
            for (int l = 0; l < N; ++l) {
                gain[l] += gainStep[l];
                r[l] = scaledResult<T>(runType<T>(a[l], b[l], scaledInput<T>(in[l][i]), f[l], d[l], k[l])) * gain[l];
            }
            // Added lane by lane onto the output value, not summed among themselves first: float
            // addition depends on its order, and separate calls would add in this one.
            float o = out[i];
            for (int l = 0; l < N; ++l)
                o += r[l];
            out[i] = o;
        }
        for (int l = 0; l < N; ++l) {
            State& st = *states[l];
            st.gain = gain[l];
            st.leftA = a[l];
            st.leftB = b[l];
        }
    }
}

#if defined(__SSE2__)
// Two lanes of double in one register: the same IEEE operations as the scalar code, lane by
// lane (SSE2 is the baseline of every build), so each lane's result is bit for bit the
// scalar one.
struct Pair {
    __m128d low, high, band;
};

// Clamp into -l..l, NaN becomes -l; rarely needed, so a predicted branch keeps it off the
// dependency chain.
inline __m128d clampPair(__m128d x, __m128d l, __m128d negL)
{
    // |x| < l exactly when -l < x < l (false for NaN).
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
    // Mask 3 means that both lanes are inside. A value exactly at the limit takes the slow path
    // and comes out unchanged.
    if (__builtin_expect(_mm_movemask_pd(_mm_cmplt_pd(magnitude, l)) == 3, 1))
        return x;
    const __m128d above = _mm_cmpgt_pd(x, negL); // false for NaN
    const __m128d below = _mm_cmplt_pd(x, l);
    const __m128d inner = _mm_or_pd(_mm_and_pd(below, x), _mm_andnot_pd(below, l));
    return _mm_or_pd(_mm_and_pd(above, inner), _mm_andnot_pd(above, negL));
}

template <bool HP, bool Clamp, bool UnitDamping>
inline void sectionPair(Pair& s, __m128d x, __m128d f, __m128d d, __m128d k, __m128d l, __m128d negL)
{
    // UnitDamping leaves out a multiplication by 1, which would not change the bits.
    __m128d h = _mm_sub_pd(_mm_sub_pd(x, s.low), UnitDamping ? s.band : _mm_mul_pd(d, s.band));
    if (HP)
        h = _mm_mul_pd(h, k);
    s.high = h;
    s.band = _mm_add_pd(s.band, _mm_mul_pd(f, h));
    s.low = _mm_add_pd(s.low, _mm_mul_pd(f, s.band));
    if (Clamp)
        s.low = clampPair(s.low, l, negL);
}

template <int O>
inline __m128d pickPair(const Pair& s)
{
    if (O == kLow)
        return s.low;
    if (O == kHigh)
        return s.high;
    if (O == kBand)
        return s.band;
    return _mm_add_pd(s.low, s.high);
}

// Lanes 0 and 1 of a pair of voices; the scalar layout of the state is two Sections.
inline Pair loadPair(const Section& s0, const Section& s1)
{
    // _mm_set_pd takes the upper lane first, so s0 lands in lane 0, and storePair writes it back
    // from there.
    return {_mm_set_pd(s1.low, s0.low), _mm_set_pd(s1.high, s0.high), _mm_set_pd(s1.band, s0.band)};
}

inline void storePair(const Pair& p, Section& s0, Section& s1)
{
    _mm_storel_pd(&s0.low, p.low);
    _mm_storeh_pd(&s1.low, p.low);
    _mm_storel_pd(&s0.high, p.high);
    _mm_storeh_pd(&s1.high, p.high);
    _mm_storel_pd(&s0.band, p.band);
    _mm_storeh_pd(&s1.band, p.band);
}

// Four lanes of float: x where mask, else y.
inline __m128 selectPs(__m128 mask, __m128 x, __m128 y)
{
    return _mm_or_ps(_mm_and_ps(mask, x), _mm_andnot_ps(mask, y));
}

// Clamp into 0..hi, NaN becomes 0 (as the scalar control entries are clamped).
inline __m128 clampPs(__m128 x, __m128 hi)
{
    // A NaN fails this comparison and is replaced by hi; the next one tests the original x and
    // turns it into 0.
    const __m128 inner = selectPs(_mm_cmplt_ps(x, hi), x, hi);
    return _mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()), inner);
}

// cutoffTarget on two lanes of double.
inline __m128d cutoffTargetPair(__m128d t)
{
    // Same coefficients and order of operations as cutoffTarget; a change has to be made in both,
    // or the lanes drift from the scalar result.
    __m128d p = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(0.00082312050791077), t), _mm_set1_pd(0.0157739370387826));
    p = _mm_add_pd(_mm_mul_pd(p, t), _mm_set1_pd(0.174502948013078));
    p = _mm_add_pd(_mm_mul_pd(p, t), _mm_set1_pd(1.0));
    const __m128d p2 = _mm_mul_pd(p, p);
    return _mm_mul_pd(_mm_mul_pd(p2, p2), _mm_set1_pd(0.03125));
}

inline __m128 gatherPs(const float* const* arrays, int32_t k)
{
    return _mm_set_ps(arrays[3][k], arrays[2][k], arrays[1][k], arrays[0][k]);
}

// The control state of four lanes (base .. base + 3) in one float register each, stepped
// with the operations of controlStep. Lanes at or past the call's lane count repeat lane
// base and are dropped.
struct LaneControls {
    const float* resonance[4];
    const float* level[4];
    const float* cutoff[4];
    __m128 gain, coef, smoothing, damping, gainStep;
    int base = 0;

    void load(State* const* states, const IO* io, int lanes, int first)
    {
        base = first;
        alignas(16) float init[3][4];
        for (int l = 0; l < 4; ++l) {
            const int from = base + l < lanes ? base + l : base;
            resonance[l] = io[from].resonance;
            level[l] = io[from].level;
            cutoff[l] = io[from].cutoff;
            init[0][l] = states[from]->gain;
            init[1][l] = states[from]->cutoffCoef;
            init[2][l] = states[from]->smoothing;
        }
        gain = _mm_load_ps(init[0]);
        coef = _mm_load_ps(init[1]);
        smoothing = _mm_load_ps(init[2]);
        damping = _mm_setzero_ps();
        gainStep = _mm_setzero_ps();
    }

    // controlStep on every lane for control step c.
    void step(int32_t c)
    {
        const __m128 r = clampPs(_mm_mul_ps(_mm_set1_ps(0.9f), gatherPs(resonance, c)), _mm_set1_ps(0.9f));
        damping = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2.0f), r), r));
        const __m128 lv = gatherPs(level, c);
        const __m128 lvAbs = _mm_andnot_ps(_mm_set1_ps(-0.0f), lv);
        const __m128 lvSafe = _mm_and_ps(_mm_cmple_ps(lvAbs, _mm_set1_ps(1e9f)), lv);
        gainStep = _mm_mul_ps(_mm_sub_ps(lvSafe, gain), _mm_set1_ps(0.125f));
        const __m128 e = clampPs(gatherPs(cutoff, c), _mm_set1_ps(1.0f));
        const __m128d tLo = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(10.0), _mm_cvtps_pd(e)), _mm_set1_pd(5.0));
        const __m128d tHi =
            _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(10.0), _mm_cvtps_pd(_mm_movehl_ps(e, e))), _mm_set1_pd(5.0));
        const __m128 target = _mm_movelh_ps(_mm_cvtpd_ps(cutoffTargetPair(tLo)), _mm_cvtpd_ps(cutoffTargetPair(tHi)));
        coef = _mm_add_ps(_mm_mul_ps(target, smoothing), _mm_mul_ps(coef, _mm_set1_ps(0.8f)));
    }

    void store(State* const* states, int lanes) const
    {
        alignas(16) float last[4][4];
        _mm_store_ps(last[0], gain);
        _mm_store_ps(last[1], coef);
        _mm_store_ps(last[2], damping);
        _mm_store_ps(last[3], gainStep);
        for (int l = 0; l < 4 && base + l < lanes; ++l) {
            State& st = *states[base + l];
            st.gain = last[0][l];
            st.cutoffCoef = last[1][l];
            st.damping = last[2][l];
            st.gainStep = last[3][l];
        }
    }
};

// Pair p's two lanes of a four-lane float register (its low or high half) as doubles.
inline __m128d widen(__m128 x, int p)
{
    return (p & 1) == 0 ? _mm_cvtps_pd(x) : _mm_cvtps_pd(_mm_movehl_ps(x, x));
}

// The control quads of P pairs of lanes (pairs 2q and 2q + 1 in quad q).
template <int P>
struct PairControls {
    static constexpr int kQuads = (P + 1) / 2;
    LaneControls quad[kQuads];

    PairControls(State* const* states, const IO* io)
    {
        for (int q = 0; q < kQuads; ++q)
            quad[q].load(states, io, 2 * P, 4 * q);
    }
    void step(int32_t c)
    {
        for (int q = 0; q < kQuads; ++q)
            quad[q].step(c);
    }
    // The gain ramp of count samples, ahead of them, per pair of lanes.
    void ramp(__m128 (*gains)[P], int32_t count)
    {
        for (int q = 0; q < kQuads; ++q) {
            __m128 gain = quad[q].gain;
            const __m128 gainStep = quad[q].gainStep;
            for (int32_t j = 0; j < count; ++j) {
                gain = _mm_add_ps(gain, gainStep);
                gains[j][2 * q] = gain;
                if (2 * q + 1 < P)
                    gains[j][2 * q + 1] = _mm_movehl_ps(gain, gain);
            }
            quad[q].gain = gain;
        }
    }
    __m128d coef(int p) const { return widen(quad[p / 2].coef, p); }
    __m128d damping(int p) const { return widen(quad[p / 2].damping, p); }
    void store(State* const* states) const
    {
        for (int q = 0; q < kQuads; ++q)
            quad[q].store(states, 2 * P);
    }
};

// Input samples of lanes 2p and 2p + 1 at frame i (as floats in the low two lanes).
inline __m128 inputPair(const float* const* in, int p, int32_t i)
{
    return _mm_unpacklo_ps(_mm_load_ss(in[2 * p] + i), _mm_load_ss(in[2 * p + 1] + i));
}

// Adds the lanes' results into the shared output sample in lane order.
template <int P>
inline void addInLaneOrder(float* out, int32_t i, const __m128* rs)
{
    __m128 o = _mm_load_ss(out + i);
    for (int p = 0; p < P; ++p) {
        o = _mm_add_ss(o, rs[p]);
        o = _mm_add_ss(o, _mm_shuffle_ps(rs[p], rs[p], 1));
    }
    _mm_store_ss(out + i, o);
}

// runType on a pair of lanes (x already scaled; the result before its scale).
template <int T>
inline __m128d runTypePair(Pair& a, Pair& b, __m128d x, __m128d f, __m128d d, __m128d k)
{
    using Tr = Traits<T>;
    const __m128d limit = _mm_set1_pd(Tr::limit);
    const __m128d negLimit = _mm_set1_pd(-Tr::limit);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d negOne = _mm_set1_pd(-1.0);
    if (Tr::twoSections && Tr::secondClamps) {
        // Both sections first without their clamps, then one test: in range, the clamps
        // change nothing; else the second section runs again from its state before, on the
        // clamped first one.
        const Pair before = b;
        sectionPair<Tr::highpass, false, false>(a, x, f, d, k, limit, negLimit);
        sectionPair<false, false, true>(b, _mm_cvtps_pd(_mm_cvtpd_ps(pickPair<Tr::out>(a))), f, one, one, one,
                                        negOne);
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d inRange =
            _mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a.low), limit), _mm_cmplt_pd(_mm_andnot_pd(sign, b.low), one));
        if (__builtin_expect(_mm_movemask_pd(inRange) != 3, 0)) {
            a.low = clampPair(a.low, limit, negLimit);
            b = before;
            sectionPair<false, true, true>(b, _mm_cvtps_pd(_mm_cvtpd_ps(pickPair<Tr::out>(a))), f, one, one, one,
                                           negOne);
        }
        return pickPair<Tr::out>(b);
    }
    sectionPair<Tr::highpass, true, false>(a, x, f, d, k, limit, negLimit);
    __m128d y = pickPair<Tr::out>(a);
    if (Tr::twoSections) {
        y = _mm_cvtps_pd(_mm_cvtpd_ps(y));
        sectionPair<false, false, true>(b, y, f, one, one, one, negOne);
        y = pickPair<Tr::out>(b);
    }
    return y;
}

template <int P>
inline void loadSections(State* const* states, Pair* a, Pair* b)
{
    for (int p = 0; p < P; ++p) {
        a[p] = loadPair(states[2 * p]->leftA, states[2 * p + 1]->leftA);
        b[p] = loadPair(states[2 * p]->leftB, states[2 * p + 1]->leftB);
    }
}

template <int P>
inline void storeSections(const Pair* a, const Pair* b, State* const* states)
{
    for (int p = 0; p < P; ++p) {
        storePair(a[p], states[2 * p]->leftA, states[2 * p + 1]->leftA);
        storePair(b[p], states[2 * p]->leftB, states[2 * p + 1]->leftB);
    }
}

// --- LP2+ and FM on pairs of lanes ----------------------------------------------------------

inline __m128d sinApproxPair(__m128d t)
{
    const __m128d cubic = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.133), t), t), t);
    return _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(0.964693), t), cubic);
}

// lp2Coefs on two lanes.
inline void lp2CoefsPair(__m128d c, __m128d& f1, __m128d& f2)
{
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d warp = _mm_sub_pd(one, _mm_mul_pd(_mm_set1_pd(0.6666666), _mm_sub_pd(one, c)));
    f1 = sinApproxPair(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(kHalfPi), c), warp));
    f2 = sinApproxPair(_mm_mul_pd(c, _mm_set1_pd(kHalfPi / 3.0)));
}

// lp2Damping on four float lanes.
inline __m128 lp2DampingPs(__m128 q)
{
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d scale = _mm_set1_pd(1.03);
    const __m128d lo = _mm_sub_pd(one, _mm_mul_pd(scale, _mm_sub_pd(one, _mm_cvtps_pd(q))));
    const __m128d hi = _mm_sub_pd(one, _mm_mul_pd(scale, _mm_sub_pd(one, _mm_cvtps_pd(_mm_movehl_ps(q, q)))));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

template <int P>
inline void lp2Damping(PairControls<P>& ctl)
{
    for (int q = 0; q < PairControls<P>::kQuads; ++q)
        ctl.quad[q].damping = lp2DampingPs(ctl.quad[q].damping);
}

// fmCoef on two lanes: smooth and g widened from float.
inline __m128d fmCoefPair(__m128d smooth, __m128d g)
{
    const __m128d t = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(_mm_set1_pd(0.819), smooth));
    const __m128d gg = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(t, t), t), g);
    // maxpd(a, b) is a > b ? a : b and minpd(a, b) a < b ? a : b, so this is fmCoef's
    // gg > 0.0001 ? (gg < 1 ? gg : 1) : 0.0001, NaN giving 0.0001.
    return _mm_min_pd(_mm_max_pd(gg, _mm_set1_pd(0.0001)), _mm_set1_pd(1.0));
}

// The three passes' result of lp2Sample before the gain: the first two passes narrowed to
// single precision and summed, then the third added in double precision.
inline __m128 lp2Result(__m128d p0, __m128d p1, __m128d last, __m128d scale)
{
    const __m128 firstTwo = _mm_add_ps(_mm_cvtpd_ps(p0), _mm_cvtpd_ps(p1));
    return _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_cvtps_pd(firstTwo), last), scale));
}

// The FM smoother of four lanes, and the lanes' FM inputs.
struct LaneFM {
    const float* fm[4];
    __m128 smooth;

    LaneFM(State* const* states, const IO* io, int lanes)
    {
        alignas(16) float init[4];
        for (int l = 0; l < 4; ++l) {
            const int from = l < lanes ? l : 0;
            fm[l] = io[from].fm;
            init[l] = states[from]->fmSmooth;
        }
        smooth = _mm_load_ps(init);
    }
    __m128 input(int32_t i) const { return gatherPs(fm, i); }
    void store(State* const* states, int lanes) const
    {
        alignas(16) float last[4];
        _mm_store_ps(last, smooth);
        for (int l = 0; l < lanes; ++l)
            states[l]->fmSmooth = last[l];
    }
};

// --- per step and LP2+ on pairs of lanes, in chunks --------------------------------------
//
// A piece runs in chunks of up to kLP2Chunk frames, each in three loops. The control steps
// come first: coefficients, damping and gain ramps depend on the control entries alone, so
// they run as vector work ahead of the samples instead of as a stall at every step. Then the
// sections run over the chunk, pass by pass across the pairs, and store each frame's results
// (gain applied) as rows of four lanes. Then the rows are added into the output four frames
// at a time. Every frame's output sum runs in lane order, as the lanes one after another
// would, and every value comes from the same operations as in the single kernels.

constexpr int32_t kLP2Chunk = 128;
constexpr int32_t kLP2ChunkSteps = kLP2Chunk / kControlStep;

// The two sections of a pair of lanes without their highs: no pass reads them, so only the
// last frame of a chunk keeps them.
struct LP2Pair {
    __m128d lowA, bandA, lowB, bandB;
};

// The first section of an LP2+ pass on a pair of lanes, before its clamp. KeepHigh stores
// its high in highs[0].
template <bool KeepHigh>
inline void lp2SectionA(LP2Pair& s, __m128d x, __m128d f1, __m128d d, __m128d* highs)
{
    const __m128d hA = _mm_sub_pd(_mm_sub_pd(x, s.lowA), _mm_mul_pd(d, s.bandA));
    s.bandA = _mm_add_pd(s.bandA, _mm_mul_pd(f1, hA));
    s.lowA = _mm_add_pd(s.lowA, _mm_mul_pd(f1, s.bandA));
    if (KeepHigh)
        highs[0] = hA;
}

// The second section of an LP2+ pass on the first one's output y; its low. KeepHigh stores
// its high in highs[1].
template <bool KeepHigh>
inline __m128d lp2SectionB(LP2Pair& s, __m128d y, __m128d f2, __m128d* highs)
{
    const __m128d hB = _mm_sub_pd(_mm_sub_pd(y, s.lowB), s.bandB);
    s.bandB = _mm_add_pd(s.bandB, _mm_mul_pd(f2, hB));
    s.lowB = _mm_add_pd(s.lowB, _mm_mul_pd(f2, s.bandB));
    if (KeepHigh)
        highs[1] = hB;
    return s.lowB;
}

// One LP2+ pass on a pair of lanes: the first section (clamped at 1) and the second one on
// its output narrowed to single precision; the second section's low. KeepHigh stores the
// sections' highs in highs[0] and highs[1].
template <bool KeepHigh>
inline __m128d lp2Pass(LP2Pair& s, __m128d x, __m128d f1, __m128d f2, __m128d d, __m128d* highs)
{
    lp2SectionA<KeepHigh>(s, x, f1, d, highs);
    s.lowA = clampPair(s.lowA, _mm_set1_pd(1.0), _mm_set1_pd(-1.0));
    return lp2SectionB<KeepHigh>(s, _mm_cvtps_pd(_mm_cvtpd_ps(s.lowA)), f2, highs);
}

// The sections of P pairs of lanes at frame i of a chunk, pass by pass across the pairs (so
// the processor finds independent chains close together): rows[q][i] := the results of
// lanes 4q .. 4q + 3 times their gains gains[q][i]. Coefs gives pass q's coefficients and
// the damping of pair p at frame i. (Pairs of pairs run as skewed frames, below.)
template <int P, bool KeepHigh, class Coefs, class Ahead>
inline void lp2Frame(LP2Pair* s, const float* const* in, int32_t i, const Coefs& coefs,
                     const __m128 (*gains)[kLP2Chunk], __m128 (*rows)[kLP2Chunk], __m128d (*highs)[2], __m128d scale,
                     const Ahead& ahead, int32_t j)
{
    __m128d x[P], pass[P][3];
    #pragma GCC unroll 4
    for (int p = 0; p < P; ++p)
        x[p] = _mm_cvtps_pd(inputPair(in, p, i));
    Coefs c = coefs;
    #pragma GCC unroll 3
    for (int q = 0; q < 3; ++q) {
        // The coefficients are read from memory at every pass: kept in registers they push
        // the sections' state out to the stack.
        c.reload();
        #pragma GCC unroll 4
        for (int p = 0; p < P; ++p) {
            const __m128d f1 = c.f1(i, p, q);
            const __m128d f2 = c.f2(i, p, q);
            const __m128d d = c.damping(i, p);
            if (KeepHigh && q == 2)
                pass[p][q] = lp2Pass<true>(s[p], x[p], f1, f2, d, highs[p]);
            else
                pass[p][q] = lp2Pass<false>(s[p], x[p], f1, f2, d, nullptr);
            ahead(j, q, p);
        }
    }
    __m128 r[P];
    #pragma GCC unroll 4
    for (int p = 0; p < P; ++p)
        r[p] = lp2Result(pass[p][0], pass[p][1], pass[p][2], scale);
    #pragma GCC unroll 2
    for (int q = 0; q < (P + 1) / 2; ++q) {
        const __m128 quad = 2 * q + 1 < P ? _mm_movelh_ps(r[2 * q], r[2 * q + 1 < P ? 2 * q + 1 : 2 * q]) : r[2 * q];
        rows[q][i] = _mm_mul_ps(quad, gains[q][i]);
    }
}

// Frames first .. first + count - 1 of a chunk; the last one keeps the highs.
// After pass q of pair p at frame first + j, ahead(j, q, p) runs: independent work that
// fills the processor while the sections' chains wait.
template <int P, class Coefs, class Ahead>
inline void lp2Frames(LP2Pair* s, const float* const* in, int32_t first, int32_t count, const Coefs& coefs,
                      const __m128 (*gains)[kLP2Chunk], __m128 (*rows)[kLP2Chunk], __m128d (*highs)[2], __m128d scale,
                      const Ahead& ahead)
{
    const int32_t last = first + count - 1;
    for (int32_t i = first; i < last; ++i)
        lp2Frame<P, false>(s, in, i, coefs, gains, rows, highs, scale, ahead, i - first);
    lp2Frame<P, true>(s, in, last, coefs, gains, rows, highs, scale, ahead, count - 1);
}

// The skewed frames' pieces must inline into their kernels: called, they take the
// sections' states through memory, and the compiler stops inlining them once the per-step
// and the FM kernels share them.
#if defined(__GNUC__)
#define LP2_FRAME_INLINE inline __attribute__((always_inline))
#else
#define LP2_FRAME_INLINE inline
#endif

// The frames of pairs of pairs, with each frame's second sections run beside the first
// sections of the frame after it: a frame's passes form one long chain (the first sections
// pass by pass, the second ones behind them), and running two frames' chains side by side
// gives the processor independent work close at hand. Pass q of the first sections of a pair
// of pairs leaves their outputs narrowed to single precision in ys[q] (pair 2h in the low
// half, 2h + 1 in the high one), which the second sections of the same frame read in the next
// round. The values and their order per section are those of lp2Frames.
//
// One clamp test serves two pairs' first sections, made on their lows narrowed to single
// precision (which the second sections take as input anyway): narrowing keeps the order and
// 1 is a float, so |float(low)| < 1 means |low| < 1, where the clamp leaves the low as it
// is. The test runs as integer work on the floats' bits (|f| < 1 exactly when the bits
// without the sign are below those of 1; a NaN's are above), off the pipes that the
// sections' adds use. Otherwise the clamps run and the lows are narrowed again.

template <int P, bool KeepHigh, class Coefs, class Ahead>
LP2_FRAME_INLINE void lp2FirstSections(LP2Pair* s, const __m128d* x, int32_t i, Coefs& c, __m128 (*ys)[P / 2], int q,
                             __m128d (*highs)[2], const Ahead& ahead, int32_t j)
{
    #pragma GCC unroll 4
    for (int p = 0; p < P; p += 2) {
        lp2SectionA<KeepHigh>(s[p], x[p], c.f1(i, p, q), c.damping(i, p), highs[p]);
        lp2SectionA<KeepHigh>(s[p + 1], x[p + 1], c.f1(i, p + 1, q), c.damping(i, p + 1), highs[p + 1]);
        __m128 ya = _mm_cvtpd_ps(s[p].lowA);
        __m128 yb = _mm_cvtpd_ps(s[p + 1].lowA);
        __m128 both = _mm_movelh_ps(ya, yb);
        const __m128i bits = _mm_and_si128(_mm_castps_si128(both), _mm_set1_epi32(0x7fffffff));
        // Above the bits of the largest float below 1 (0x3f800000 is 1.0f).
        const __m128i above = _mm_cmpgt_epi32(bits, _mm_set1_epi32(0x3f7fffff));
        if (__builtin_expect(_mm_movemask_ps(_mm_castsi128_ps(above)) != 0, 0)) {
            s[p].lowA = clampPair(s[p].lowA, _mm_set1_pd(1.0), _mm_set1_pd(-1.0));
            ya = _mm_cvtpd_ps(s[p].lowA);
            s[p + 1].lowA = clampPair(s[p + 1].lowA, _mm_set1_pd(1.0), _mm_set1_pd(-1.0));
            yb = _mm_cvtpd_ps(s[p + 1].lowA);
            both = _mm_movelh_ps(ya, yb);
        }
        ys[q][p / 2] = both;
        ahead(j, q, p);
        ahead(j, q, p + 1);
    }
}

template <int P, bool KeepHigh, class Coefs>
LP2_FRAME_INLINE void lp2SecondSections(LP2Pair* s, int32_t i, Coefs& c, const __m128 (*ys)[P / 2], int q,
                              __m128d (*highs)[2], __m128d (*pass)[3])
{
    #pragma GCC unroll 8
    for (int p = 0; p < P; ++p) {
        const __m128 y = ys[q][p / 2];
        const __m128d yd = (p & 1) == 0 ? _mm_cvtps_pd(y) : _mm_cvtps_pd(_mm_movehl_ps(y, y));
        pass[p][q] = lp2SectionB<KeepHigh>(s[p], yd, c.f2(i, p, q), highs[p]);
    }
}

template <int P>
LP2_FRAME_INLINE void lp2Rows(int32_t i, const __m128d (*pass)[3], const __m128 (*gains)[kLP2Chunk], __m128 (*rows)[kLP2Chunk],
                    __m128d scale)
{
    __m128 r[P];
    #pragma GCC unroll 8
    for (int p = 0; p < P; ++p)
        r[p] = lp2Result(pass[p][0], pass[p][1], pass[p][2], scale);
    #pragma GCC unroll 4
    for (int q = 0; q < P / 2; ++q)
        rows[q][i] = _mm_mul_ps(_mm_movelh_ps(r[2 * q], r[2 * q + 1]), gains[q][i]);
}

// Frame i's second sections beside frame i + 1's first sections (the second ones first at
// every pass: they read ys[q] before the first ones overwrite it).
template <int P, bool SecondKeepHigh, bool FirstKeepHigh, class Coefs, class Ahead>
LP2_FRAME_INLINE void lp2SkewedFrame(LP2Pair* s, const float* const* in, int32_t i, const Coefs& coefs, __m128 (*ys)[P / 2],
                           const __m128 (*gains)[kLP2Chunk], __m128 (*rows)[kLP2Chunk], __m128d (*highs)[2],
                           __m128d scale, const Ahead& ahead, int32_t j)
{
    __m128d pass[P][3], x[P];
    #pragma GCC unroll 8
    for (int p = 0; p < P; ++p)
        x[p] = _mm_cvtps_pd(inputPair(in, p, i + 1));
    Coefs c = coefs;
    #pragma GCC unroll 3
    for (int q = 0; q < 3; ++q) {
        c.reload();
        if (SecondKeepHigh && q == 2)
            lp2SecondSections<P, true>(s, i, c, ys, q, highs, pass);
        else
            lp2SecondSections<P, false>(s, i, c, ys, q, highs, pass);
        if (FirstKeepHigh && q == 2)
            lp2FirstSections<P, true>(s, x, i + 1, c, ys, q, highs, ahead, j + 1);
        else
            lp2FirstSections<P, false>(s, x, i + 1, c, ys, q, highs, ahead, j + 1);
    }
    lp2Rows<P>(i, pass, gains, rows, scale);
}

template <int P, class Coefs, class Ahead>
inline void lp2SkewedFrames(LP2Pair* s, const float* const* in, int32_t first, int32_t count, const Coefs& coefs,
                            const __m128 (*gains)[kLP2Chunk], __m128 (*rows)[kLP2Chunk], __m128d (*highs)[2],
                            __m128d scale, const Ahead& ahead)
{
    static_assert(P % 2 == 0, "pairs of pairs");
    __m128 ys[3][P / 2];
    const int32_t last = first + count - 1;
    {
        __m128d x[P];
        #pragma GCC unroll 8
        for (int p = 0; p < P; ++p)
            x[p] = _mm_cvtps_pd(inputPair(in, p, first));
        Coefs c = coefs;
        #pragma GCC unroll 3
        for (int q = 0; q < 3; ++q) {
            c.reload();
            if (count == 1 && q == 2)
                lp2FirstSections<P, true>(s, x, first, c, ys, q, highs, ahead, 0);
            else
                lp2FirstSections<P, false>(s, x, first, c, ys, q, highs, ahead, 0);
        }
    }
    int32_t i = first;
    for (; i + 1 < last; ++i)
        lp2SkewedFrame<P, false, false>(s, in, i, coefs, ys, gains, rows, highs, scale, ahead, i - first);
    if (i < last)
        lp2SkewedFrame<P, false, true>(s, in, i, coefs, ys, gains, rows, highs, scale, ahead, i - first);
    // The last frame's second sections alone.
    __m128d pass[P][3];
    Coefs c = coefs;
    #pragma GCC unroll 3
    for (int q = 0; q < 3; ++q) {
        c.reload();
        lp2SecondSections<P, true>(s, last, c, ys, q, highs, pass);
    }
    lp2Rows<P>(last, pass, gains, rows, scale);
}

// out[i] += the rows' Lanes lanes (2, 4 or 8) in lane order, for frames 0 .. frames - 1;
// four frames at a time.
template <int Lanes>
inline void addRows(float* out, const __m128 (*rows)[kLP2Chunk], int32_t frames)
{
    constexpr int kQuads = (Lanes + 3) / 4;
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        __m128 o = _mm_loadu_ps(out + i);
        for (int q = 0; q < kQuads; ++q) {
            __m128 r0 = rows[q][i], r1 = rows[q][i + 1], r2 = rows[q][i + 2], r3 = rows[q][i + 3];
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            o = _mm_add_ps(o, r0);
            o = _mm_add_ps(o, r1);
            if (Lanes > 2) {
                o = _mm_add_ps(o, r2);
                o = _mm_add_ps(o, r3);
            }
        }
        _mm_storeu_ps(out + i, o);
    }
    for (; i < frames; ++i) {
        float o = out[i];
        for (int q = 0; q < kQuads; ++q) {
            alignas(16) float r[4];
            _mm_store_ps(r, rows[q][i]);
            for (int l = 0; l < (Lanes < 4 ? Lanes : 4); ++l)
                o += r[l];
        }
        out[i] = o;
    }
}

// The sections of P pairs in the lanes' states, and back.
template <int P>
inline void loadLP2(State* const* states, LP2Pair* s, __m128d (*highs)[2])
{
    for (int p = 0; p < P; ++p) {
        const Pair a = loadPair(states[2 * p]->leftA, states[2 * p + 1]->leftA);
        const Pair b = loadPair(states[2 * p]->leftB, states[2 * p + 1]->leftB);
        s[p] = {a.low, a.band, b.low, b.band};
        highs[p][0] = a.high;
        highs[p][1] = b.high;
    }
}

template <int P>
inline void storeLP2(const LP2Pair* s, const __m128d (*highs)[2], State* const* states)
{
    for (int p = 0; p < P; ++p) {
        storePair({s[p].lowA, highs[p][0], s[p].bandA}, states[2 * p]->leftA, states[2 * p + 1]->leftA);
        storePair({s[p].lowB, highs[p][1], s[p].bandB}, states[2 * p]->leftB, states[2 * p + 1]->leftB);
    }
}

// The gain ramp of one control step, count frames from frame first of the chunk:
// rows[q][i] is quad q's gain at frame i.
template <int P>
inline void gainRows(PairControls<P>& ctl, __m128 (*rows)[kLP2Chunk], int32_t first, int32_t count)
{
    for (int q = 0; q < PairControls<P>::kQuads; ++q) {
        __m128 gain = ctl.quad[q].gain;
        const __m128 gainStep = ctl.quad[q].gainStep;
        for (int32_t j = 0; j < count; ++j) {
            gain = _mm_add_ps(gain, gainStep);
            rows[q][first + j] = gain;
        }
        ctl.quad[q].gain = gain;
    }
}

inline int32_t framesOfStep(int32_t frames, int32_t k)
{
    const int32_t left = frames - k * kControlStep;
    return left < kControlStep ? left : kControlStep;
}

// Per-step LP2+ coefficients of a chunk's steps; those of frame i are its step's.
struct LP2StepCoefs {
    __m128d f1, f2, d;
};

template <int P>
struct LP2PerStepCoefs {
    const LP2StepCoefs (*steps)[P];
    void reload() { asm("" : "+r"(steps)); }
    __m128d f1(int32_t i, int p, int) const { return steps[i / kControlStep][p].f1; }
    __m128d f2(int32_t i, int p, int) const { return steps[i / kControlStep][p].f2; }
    __m128d damping(int32_t i, int p) const { return steps[i / kControlStep][p].d; }
};

// renderLP2PlusMod on P pairs of voices (P = 1, 2 or 4).
template <int P>
void renderLP2PlusPairs(State* const* states, const IO* io, int32_t n)
{
    constexpr int N = 2 * P;
    constexpr int kQuads = PairControls<P>::kQuads;
    if (n <= 0)
        return;
    float* out = io[0].out;
    const __m128d scale = _mm_set1_pd(static_cast<double>(0.33333334f));
    PairControls<P> ctl(states, io);
    LP2Pair s[P];
    __m128d highs[P][2];
    loadLP2<P>(states, s, highs);
    const float* in[N];
    for (int l = 0; l < N; ++l)
        in[l] = io[l].in;
    LP2StepCoefs steps[kLP2ChunkSteps][P];
    __m128 gains[kQuads][kLP2Chunk];
    __m128 rows[kQuads][kLP2Chunk];
    for (int32_t c0 = 0; c0 < n; c0 += kLP2Chunk) {
        const int32_t frames = n - c0 < kLP2Chunk ? n - c0 : kLP2Chunk;
        const int32_t stepCount = (frames + kControlStep - 1) / kControlStep;
        const auto controls = [&](int32_t k) {
            ctl.step(c0 / kControlStep + k);
            lp2Damping(ctl);
            for (int p = 0; p < P; ++p) {
                lp2CoefsPair(ctl.coef(p), steps[k][p].f1, steps[k][p].f2);
                steps[k][p].d = ctl.damping(p);
            }
            gainRows<P>(ctl, gains, k * kControlStep, framesOfStep(frames, k));
        };
        // Each step's controls beside the samples of the step before.
        controls(0);
        const LP2PerStepCoefs<P> coefs{steps};
        const auto ahead = [&](int32_t j, int q, int p) {
            if (q == 0 && p == 0 && j % kControlStep == 0 && j / kControlStep + 1 < stepCount)
                controls(j / kControlStep + 1);
        };
        // Pairs of pairs run skewed, one pair alone frame by frame.
        if constexpr (P % 2 == 0)
            lp2SkewedFrames<P>(s, in, 0, frames, coefs, gains, rows, highs, scale, ahead);
        else
            lp2Frames<P>(s, in, 0, frames, coefs, gains, rows, highs, scale, ahead);
        addRows<N>(out + c0, rows, frames);
        for (int l = 0; l < N; ++l)
            in[l] += frames;
    }
    ctl.store(states);
    storeLP2<P>(s, highs, states);
}

// The per-step kernel of types 1..8 on P pairs of voices (2P lanes), in chunks as the LP2+
// lanes run.
struct PerStepCoefs {
    __m128d f, k, d;
};

template <int P>
struct PerStepTable {
    const PerStepCoefs (*steps)[P];
    void reload() { asm("" : "+r"(steps)); }
};

template <int T, int P>
void renderPerStepPairs(State* const* states, const IO* io, int32_t n)
{
    using Tr = Traits<T>;
    constexpr int N = 2 * P;
    constexpr int kQuads = PairControls<P>::kQuads;
    if (n <= 0)
        return;
    float* out = io[0].out;
    const __m128 inScale = _mm_set1_ps(0.7f);
    const __m128d outScale = _mm_set1_pd(static_cast<double>(1.42f));
    PairControls<P> ctl(states, io);
    Pair a[P], b[P];
    loadSections<P>(states, a, b);
    const float* in[N];
    for (int l = 0; l < N; ++l)
        in[l] = io[l].in;
    PerStepCoefs steps[kLP2ChunkSteps][P];
    __m128 gains[kQuads][kLP2Chunk];
    __m128 rows[kQuads][kLP2Chunk];
    for (int32_t c0 = 0; c0 < n; c0 += kLP2Chunk) {
        const int32_t frames = n - c0 < kLP2Chunk ? n - c0 : kLP2Chunk;
        const int32_t stepCount = (frames + kControlStep - 1) / kControlStep;
        for (int32_t k = 0; k < stepCount; ++k) {
            ctl.step(c0 / kControlStep + k);
            for (int q = 0; q < kQuads; ++q) {
                const __m128 coef = ctl.quad[q].coef;
                const __m128 ff = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2.0f), coef), coef);
                const __m128 kf = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(0.5f), ff));
                for (int p = 2 * q; p < 2 * q + 2 && p < P; ++p) {
                    steps[k][p].f = widen(ff, p);
                    steps[k][p].k = widen(kf, p);
                    steps[k][p].d = ctl.damping(p);
                }
            }
            gainRows<P>(ctl, gains, k * kControlStep, framesOfStep(frames, k));
        }
        PerStepTable<P> table{steps};
        for (int32_t i = 0; i < frames; ++i) {
            table.reload();
            const PerStepCoefs* c = table.steps[i / kControlStep];
            __m128 r[P];
            #pragma GCC unroll 4
            for (int p = 0; p < P; ++p) {
                __m128 xs = inputPair(in, p, i);
                if (Tr::scaleInput)
                    xs = _mm_mul_ps(xs, inScale);
                __m128d y = runTypePair<T>(a[p], b[p], _mm_cvtps_pd(xs), c[p].f, c[p].d, c[p].k);
                if (Tr::scaleInput)
                    y = _mm_mul_pd(outScale, y);
                r[p] = _mm_cvtpd_ps(y);
            }
            #pragma GCC unroll 2
            for (int q = 0; q < kQuads; ++q) {
                const __m128 quad =
                    2 * q + 1 < P ? _mm_movelh_ps(r[2 * q], r[2 * q + 1 < P ? 2 * q + 1 : 2 * q]) : r[2 * q];
                rows[q][i] = _mm_mul_ps(quad, gains[q][i]);
            }
        }
        addRows<N>(out + c0, rows, frames);
        for (int l = 0; l < N; ++l)
            in[l] += frames;
    }
    ctl.store(states);
    storeSections<P>(a, b, states);
}

// FM LP2+ coefficients of a block of frames (from frame first of the chunk), pass by pass;
// the damping of the frame's step.
struct LP2PassCoefs {
    __m128d f1, f2;
};

constexpr int32_t kLP2FMBlock = 8;

template <int P>
struct LP2FMCoefs {
    const LP2PassCoefs (*frames)[P][3];
    const __m128d (*dampings)[P];
    int32_t first;
    void reload() { asm("" : "+r"(frames), "+r"(dampings)); }
    __m128d f1(int32_t i, int p, int q) const { return frames[i - first][p][q].f1; }
    __m128d f2(int32_t i, int p, int q) const { return frames[i - first][p][q].f2; }
    __m128d damping(int32_t i, int p) const { return dampings[i / kControlStep][p]; }
};

// The coefficients of the skewed LP2+ FM frames: a ring of frames, each frame's computed
// kLP2FMAhead frames before its sections run.
constexpr int32_t kLP2FMAhead = 2;
constexpr int32_t kLP2FMRing = 8;

template <int P>
struct LP2FMRingCoefs {
    const LP2PassCoefs (*frames)[P][3];
    const __m128d (*dampings)[P];
    void reload() { asm("" : "+r"(frames), "+r"(dampings)); }
    __m128d f1(int32_t i, int p, int q) const { return frames[i % kLP2FMRing][p][q].f1; }
    __m128d f2(int32_t i, int p, int q) const { return frames[i % kLP2FMRing][p][q].f2; }
    __m128d damping(int32_t i, int p) const { return dampings[i / kControlStep][p]; }
};

// The three passes' smoothed FM inputs of frame i of the call (the smoother advanced).
inline void lp2FMSmooth(LaneFM& fm, int32_t i, __m128* s)
{
    const __m128 fmIn = _mm_mul_ps(_mm_set1_ps(0.18f), fm.input(i));
    s[0] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.82f), fm.smooth), fmIn);
    s[1] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.82f), s[0]), fmIn);
    s[2] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.82f), s[1]), fmIn);
    fm.smooth = s[2];
}

// Pass q's section coefficients of every pair from its smoothed FM input s.
template <int P>
inline void lp2FMPass(__m128 s, int q, const __m128d* gp, LP2PassCoefs (*coefs)[3])
{
    for (int p = 0; p < P; ++p)
        lp2CoefsPair(fmCoefPair(widen(s, p), gp[p]), coefs[p][q].f1, coefs[p][q].f2);
}

// The coefficients of one LP2+ FM frame: the three passes' smoothed FM inputs and each
// pass's section coefficients from the step's cutoff coefficients gp.
template <int P>
inline void lp2FMFrame(LaneFM& fm, int32_t i, const __m128d* gp, LP2PassCoefs (*coefs)[3])
{
    __m128 s[3];
    lp2FMSmooth(fm, i, s);
    for (int q = 0; q < 3; ++q)
        lp2FMPass<P>(s[q], q, gp, coefs);
}

// renderLP2PlusFM on P pairs of voices (P = 1 or 2: one four-lane FM smoother). Per chunk:
// the control steps, then the frames, the coefficients (from the FM inputs alone,
// independent arithmetic) computed beside the sections before them. Two pairs run in
// skewed frames, each frame's coefficients kLP2FMAhead frames ahead; one pair in blocks,
// each block's coefficients beside the sections of the block before. (Four pairs were
// measured no faster per voice.)
template <int P>
void renderLP2PlusFMPairs(State* const* states, const IO* io, int32_t n)
{
    static_assert(P <= 2, "one FM smoother register");
    constexpr int N = 2 * P;
    if (n <= 0)
        return;
    float* out = io[0].out;
    const __m128d scale = _mm_set1_pd(static_cast<double>(0.333f));
    PairControls<P> ctl(states, io);
    LaneFM fm(states, io, N);
    LP2Pair s[P];
    __m128d highs[P][2];
    loadLP2<P>(states, s, highs);
    const float* in[N];
    for (int l = 0; l < N; ++l)
        in[l] = io[l].in;
    __m128d gp[kLP2ChunkSteps][P], dp[kLP2ChunkSteps][P];
    __m128 gains[1][kLP2Chunk];
    __m128 rows[1][kLP2Chunk];
    for (int32_t c0 = 0; c0 < n; c0 += kLP2Chunk) {
        const int32_t frames = n - c0 < kLP2Chunk ? n - c0 : kLP2Chunk;
        const int32_t stepCount = (frames + kControlStep - 1) / kControlStep;
        for (int32_t k = 0; k < stepCount; ++k) {
            ctl.step(c0 / kControlStep + k);
            lp2Damping(ctl);
            for (int p = 0; p < P; ++p) {
                gp[k][p] = ctl.coef(p);
                dp[k][p] = ctl.damping(p);
            }
            gainRows<P>(ctl, gains, k * kControlStep, framesOfStep(frames, k));
        }
        if constexpr (P == 2) {
            LP2PassCoefs ring[kLP2FMRing][P][3];
            for (int32_t j = 0; j < kLP2FMAhead && j < frames; ++j)
                lp2FMFrame<P>(fm, c0 + j, gp[j / kControlStep], ring[j % kLP2FMRing]);
            __m128 smooth[3];
            const LP2FMRingCoefs<P> ringCoefs{ring, dp};
            lp2SkewedFrames<P>(s, in, 0, frames, ringCoefs, gains, rows, highs, scale, [&](int32_t j, int q, int p) {
                const int32_t next = j + kLP2FMAhead;
                if (next >= frames)
                    return;
                if (q == 0 && p == 0)
                    lp2FMSmooth(fm, c0 + next, smooth);
                LP2PassCoefs& c = ring[next % kLP2FMRing][p][q];
                lp2CoefsPair(fmCoefPair(widen(smooth[q], p), gp[next / kControlStep][p]), c.f1, c.f2);
            });
        } else {
            LP2PassCoefs coefs[2][kLP2FMBlock][P][3];
            const auto coefsOf = [&](int32_t b0, int32_t j) {
                lp2FMFrame<P>(fm, c0 + b0 + j, gp[(b0 + j) / kControlStep], coefs[(b0 / kLP2FMBlock) & 1][j]);
            };
            for (int32_t j = 0; j < kLP2FMBlock && j < frames; ++j)
                coefsOf(0, j);
            for (int32_t b0 = 0; b0 < frames; b0 += kLP2FMBlock) {
                const int32_t count = frames - b0 < kLP2FMBlock ? frames - b0 : kLP2FMBlock;
                const int32_t next = b0 + kLP2FMBlock;
                const int32_t nextCount = frames - next < kLP2FMBlock ? frames - next : kLP2FMBlock;
                const LP2FMCoefs<P> blockCoefs{coefs[(b0 / kLP2FMBlock) & 1], dp, b0};
                if (nextCount == count) {
                    // Pass q of pair p of the next block's frame j beside that of this block's.
                    __m128 smooth[3];
                    lp2Frames<P>(s, in, b0, count, blockCoefs, gains, rows, highs, scale, [&](int32_t j, int q, int p) {
                        if (q == 0 && p == 0)
                            lp2FMSmooth(fm, c0 + next + j, smooth);
                        LP2PassCoefs& c = coefs[(next / kLP2FMBlock) & 1][j][p][q];
                        lp2CoefsPair(fmCoefPair(widen(smooth[q], p), gp[(next + j) / kControlStep][p]), c.f1, c.f2);
                    });
                } else {
                    lp2Frames<P>(s, in, b0, count, blockCoefs, gains, rows, highs, scale, [](int32_t, int, int) {});
                    for (int32_t j = 0; j < nextCount; ++j)
                        coefsOf(next, j);
                }
            }
        }
        addRows<N>(out + c0, rows, frames);
        for (int l = 0; l < N; ++l)
            in[l] += frames;
    }
    ctl.store(states);
    fm.store(states, N);
    storeLP2<P>(s, highs, states);
}

// renderFMType on P pairs of voices (P = 1 or 2: one four-lane FM smoother), in chunks as
// the LP2+ FM lanes run: per chunk the control steps, then blocks of one control step, the
// coefficients of the next block (from the FM inputs alone) computed beside the sections
// of this one.
struct FMPassCoefs {
    __m128d f1, f2, k;
};

template <int P>
inline void fmFrameCoefs(LaneFM& fm, int32_t i, int p, __m128* smooth, const __m128d* gp, FMPassCoefs* coefs)
{
    if (p == 0) {
        // Both passes' smoothed FM inputs.
        const __m128 fmIn = _mm_mul_ps(_mm_set1_ps(0.25f), fm.input(i));
        smooth[0] = _mm_add_ps(fmIn, _mm_mul_ps(_mm_set1_ps(0.75f), fm.smooth));
        smooth[1] = _mm_add_ps(fmIn, _mm_mul_ps(_mm_set1_ps(0.75f), smooth[0]));
        fm.smooth = smooth[1];
    }
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d half = _mm_set1_pd(0.5);
    __m128d gg = fmCoefPair(widen(smooth[0], p), gp[p]);
    const __m128d f = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(two, gg), gg), half);
    coefs[p].f1 = f;
    coefs[p].k = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(one, _mm_mul_pd(half, f))));
    gg = fmCoefPair(widen(smooth[1], p), gp[p]);
    coefs[p].f2 = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(two, gg), gg), half);
}

template <int T, int P>
void renderFMPairs(State* const* states, const IO* io, int32_t n)
{
    static_assert(P <= 2, "one FM smoother register");
    using Tr = Traits<T>;
    constexpr int N = 2 * P;
    constexpr int kBlock = kControlStep;
    if (n <= 0)
        return;
    float* out = io[0].out;
    const __m128 inScale = _mm_set1_ps(0.7f);
    const __m128d scale = _mm_set1_pd(Tr::scaleInput ? static_cast<double>(0.71f) : static_cast<double>(0.5f));
    PairControls<P> ctl(states, io);
    LaneFM fm(states, io, N);
    Pair a[P], b[P];
    loadSections<P>(states, a, b);
    const float* in[N];
    for (int l = 0; l < N; ++l)
        in[l] = io[l].in;
    __m128d gp[kLP2ChunkSteps][P], dp[kLP2ChunkSteps][P];
    __m128 gains[1][kLP2Chunk];
    __m128 rows[1][kLP2Chunk];
    FMPassCoefs coefs[2][kBlock][P];
    for (int32_t c0 = 0; c0 < n; c0 += kLP2Chunk) {
        const int32_t frames = n - c0 < kLP2Chunk ? n - c0 : kLP2Chunk;
        const int32_t stepCount = (frames + kControlStep - 1) / kControlStep;
        for (int32_t k = 0; k < stepCount; ++k) {
            ctl.step(c0 / kControlStep + k);
            for (int p = 0; p < P; ++p) {
                gp[k][p] = ctl.coef(p);
                dp[k][p] = ctl.damping(p);
            }
            gainRows<P>(ctl, gains, k * kControlStep, framesOfStep(frames, k));
        }
        __m128 smooth[2];
        for (int32_t j = 0; j < kBlock && j < frames; ++j)
            for (int p = 0; p < P; ++p)
                fmFrameCoefs<P>(fm, c0 + j, p, smooth, gp[0], coefs[0][j]);
        for (int32_t k = 0; k < stepCount; ++k) {
            const int32_t b0 = k * kBlock;
            const int32_t count = framesOfStep(frames, k);
            const int32_t nextCount = k + 1 < stepCount ? framesOfStep(frames, k + 1) : 0;
            const FMPassCoefs (*cur)[P] = coefs[k & 1];
            FMPassCoefs (*next)[P] = coefs[(k + 1) & 1];
            for (int32_t j = 0; j < count; ++j) {
                const int32_t i = b0 + j;
                __m128 r[P];
                #pragma GCC unroll 2
                for (int p = 0; p < P; ++p) {
                    __m128 xs = inputPair(in, p, i);
                    if (Tr::scaleInput)
                        xs = _mm_mul_ps(xs, inScale);
                    const __m128d x = _mm_cvtps_pd(xs);
                    const FMPassCoefs& c = cur[j][p];
                    const __m128 r1 = _mm_cvtpd_ps(runTypePair<T>(a[p], b[p], x, c.f1, dp[k][p], c.k));
                    const __m128d r2 = runTypePair<T>(a[p], b[p], x, c.f2, dp[k][p], c.k);
                    r[p] = _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_cvtps_pd(r1), r2), scale));
                    // Beside the sections: the next block's coefficients of this frame and pair.
                    if (j < nextCount)
                        fmFrameCoefs<P>(fm, c0 + b0 + kBlock + j, p, smooth, gp[k + 1], next[j]);
                }
                rows[0][i] = _mm_mul_ps(P == 2 ? _mm_movelh_ps(r[0], r[P - 1]) : r[0], gains[0][i]);
            }
            for (int32_t j = count; j < nextCount; ++j)
                for (int p = 0; p < P; ++p)
                    fmFrameCoefs<P>(fm, c0 + b0 + kBlock + j, p, smooth, gp[k + 1], next[j]);
        }
        addRows<N>(out + c0, rows, frames);
        for (int l = 0; l < N; ++l)
            in[l] += frames;
    }
    ctl.store(states);
    fm.store(states, N);
    storeSections<P>(a, b, states);
}
#endif

// One LP2+ sample: three passes over the same input; the mean of the second section's low.
template <bool FM>
inline float lp2Sample(State& st, double x, double f1, double f2, float fmIn, float scale)
{
    // Running the sections three times on a held input is threefold oversampling, and the scale of
    // about a third averages the passes. Without FM, f1 and f2 are used as given; with FM, each
    // pass computes them anew.
    float pass[2] = {0.0f, 0.0f};
    double last = 0.0;
    for (int p = 0; p < 3; ++p) {
        if (FM) {
            // The smoother runs once per pass, so 0.82^3, about 0.55, of the old value is left
            // after one sample.
            st.fmSmooth = 0.82f * st.fmSmooth + 0.18f * fmIn;
            lp2Coefs(fmCoef(st.fmSmooth, st.cutoffCoef), f1, f2);
        }
        section<false, true>(st.leftA, x, f1, st.damping, 1.0, 1.0);
        const double y = static_cast<float>(st.leftA.low);
        section<false, false>(st.leftB, y, f2, 1.0, 1.0, 1.0);
        if (p < 2)
            pass[p] = static_cast<float>(st.leftB.low);
        else
            last = st.leftB.low;
    }
    const float firstTwo = pass[0] + pass[1];
    return static_cast<float>((static_cast<double>(firstTwo) + last) * scale);
}

void renderLP2PlusMod(State& st, const IO& io, int32_t n)
{
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        controlStep(st, io, c);
        // controlStep has just set the plain damping, so the remap starts from a fresh value at
        // every step and does not build up.
        st.damping = lp2Damping(st.damping);
        double f1 = 0.0;
        double f2 = 0.0;
        // Takes the smoothed cutoff directly; the bending that (2 - g) x g does in the other
        // kernels happens inside lp2Coefs.
        lp2Coefs(st.cutoffCoef, f1, f2);
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        for (int32_t i = i0; i < end; ++i) {
            st.gain += st.gainStep;
            io.out[i] += lp2Sample<false>(st, io.in[i], f1, f2, 0.0f, 0.33333334f) * st.gain;
        }
    }
}

// --- stereo ------------------------------------------------------------------------------

template <int T>
void renderStereo(State& st, const IO& io, int32_t n)
{
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        controlStep(st, io, c);
        const float g = st.cutoffCoef;
        const float ff = (2.0f - g) * g;
        const double f = ff;
        const double k = 1.0f - 0.5f * ff;
        const double d = st.damping;
        // Pan 1 weights both sides by 1, pan 0 gives 2 and 0, and pan 2 gives 0 and 2. The weights
        // are fixed for the step while the gain ramps.
        const float wl = 2.0f - st.pan;
        const float wr = st.pan;
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        for (int32_t i = i0; i < end; ++i) {
            st.gain += st.gainStep;
            // Both channels share coefficients and gain but keep their own sections.
            const double l = runType<T>(st.leftA, st.leftB, scaledInput<T>(io.in[i]), f, d, k);
            const double r = runType<T>(st.rightA, st.rightB, scaledInput<T>(io.inRight[i]), f, d, k);
            io.out[i] += scaledResult<T>(l) * wl * st.gain;
            io.outRight[i] += scaledResult<T>(r) * wr * st.gain;
        }
    }
}

// --- FM ----------------------------------------------------------------------------------

template <int T>
void renderFMType(State& st, const IO& io, int32_t n)
{
    // Each sample is filtered twice and the passes are averaged. For scaled types 0.71 is half of
    // 1.42, so this factor takes the place of scaledResult.
    const double s = Traits<T>::scaleInput ? 0.71f : 0.5f;
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        controlStep(st, io, c);
        const float g = st.cutoffCoef;
        const double d = st.damping;
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        for (int32_t i = i0; i < end; ++i) {
            st.gain += st.gainStep;
            const double x = scaledInput<T>(io.in[i]);
            const float fmIn = io.fm[i];
            // Smoothed once per pass: with fmSmooth 0 and an input of 1, the first pass sees 0.25
            // and the second 0.4375.
            st.fmSmooth = 0.25f * fmIn + 0.75f * st.fmSmooth;
            double gg = fmCoef(st.fmSmooth, g);
            // Halved because the sections run twice per sample: gg = 0.5 gives f = 0.375 and k =
            // 0.8125. The second pass gets a new f but keeps this k.
            double f = (2.0 - gg) * gg * 0.5;
            const double k = static_cast<float>(1.0 - 0.5 * f);
            const float r1 = static_cast<float>(runType<T>(st.leftA, st.leftB, x, f, d, k));
            st.fmSmooth = 0.25f * fmIn + 0.75f * st.fmSmooth;
            gg = fmCoef(st.fmSmooth, g);
            f = (2.0 - gg) * gg * 0.5;
            const double r2 = runType<T>(st.leftA, st.leftB, x, f, d, k);
            io.out[i] += static_cast<float>((static_cast<double>(r1) + r2) * s) * st.gain;
        }
    }
}

void renderLP2PlusFM(State& st, const IO& io, int32_t n)
{
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        controlStep(st, io, c);
        st.damping = lp2Damping(st.damping);
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        for (int32_t i = i0; i < end; ++i) {
            st.gain += st.gainStep;
            // The two zeros are overwritten by the FM branch before they are used. Three equal
            // passes come out at 3 x 0.333 = 0.999 of their level.
            io.out[i] += lp2Sample<true>(st, io.in[i], 0.0, 0.0, io.fm[i], 0.333f) * st.gain;
        }
    }
}

// --- tables ------------------------------------------------------------------------------

constexpr Kernel kFixedKernels[10] = {
    nullptr,          renderFixed<1>, renderFixed<2>, renderFixed<3>, renderFixed<4>,
    renderFixed<5>,   renderFixed<6>, renderFixed<7>, renderFixed<8>, nullptr,
};
constexpr Kernel kPerStepKernels[10] = {
    nullptr,           renderPerStep<1>, renderPerStep<2>, renderPerStep<3>, renderPerStep<4>,
    renderPerStep<5>,  renderPerStep<6>, renderPerStep<7>, renderPerStep<8>, renderLP2PlusMod,
};
constexpr Kernel kStereoKernels[10] = {
    nullptr,          renderStereo<1>, renderStereo<2>, renderStereo<3>, renderStereo<4>,
    renderStereo<5>,  renderStereo<6>, renderStereo<7>, renderStereo<8>, nullptr,
};
constexpr Kernel kFMKernels[10] = {
    nullptr,          renderFMType<1>, renderFMType<2>, renderFMType<3>, renderFMType<4>,
    renderFMType<5>,  renderFMType<6>, renderFMType<7>, renderFMType<8>, renderLP2PlusFM,
};

#if defined(__SSE2__)
template <int T, int N>
constexpr LanesKernel kLanes = renderPerStepPairs<T, N / 2>;
template <int N>
constexpr LanesKernel kLanesLP2 = renderLP2PlusPairs<N / 2>;
template <int T, int N>
constexpr LanesKernel kLanesFM = renderFMPairs<T, N / 2>;
template <int N>
constexpr LanesKernel kLanesFMLP2 = renderLP2PlusFMPairs<N / 2>;
#else
template <int T, int N>
constexpr LanesKernel kLanes = renderPerStepLanes<T, N>;
template <int N>
constexpr LanesKernel kLanesLP2 = nullptr;
template <int T, int N>
constexpr LanesKernel kLanesFM = nullptr;
template <int N>
constexpr LanesKernel kLanesFMLP2 = nullptr;
#endif

template <int N>
constexpr LanesKernel kLanesKernels[10] = {
    nullptr,    kLanes<1, N>, kLanes<2, N>, kLanes<3, N>, kLanes<4, N>,
    kLanes<5, N>, kLanes<6, N>, kLanes<7, N>, kLanes<8, N>, kLanesLP2<N>,
};
template <int N>
constexpr LanesKernel kFMLanesKernels[10] = {
    nullptr,      kLanesFM<1, N>, kLanesFM<2, N>, kLanesFM<3, N>, kLanesFM<4, N>,
    kLanesFM<5, N>, kLanesFM<6, N>, kLanesFM<7, N>, kLanesFM<8, N>, kLanesFMLP2<N>,
};

bool finite(const Section& s)
{
    return std::isfinite(s.low) && std::isfinite(s.high) && std::isfinite(s.band);
}

} // namespace

// Returns null for a type outside 1..9, and for type 9 with kFixed or kStereo, so a caller has to
// test the result or rule these out.
Kernel kernelFor(Family family, int32_t type)
{
    if (type < 1 || type > 9)
        return nullptr;
    switch (family) {
    case kFixed: return kFixedKernels[type];
    case kPerStep: return kPerStepKernels[type];
    case kStereo: return kStereoKernels[type];
    case kFM: return kFMKernels[type];
    }
    return nullptr;
}

LanesKernel lanesFor(Family family, int32_t type, int32_t lanes)
{
    if (type < 1 || type > 9 || (family != kPerStep && family != kFM))
        return nullptr;
    if (lanes == 2)
        return family == kFM ? kFMLanesKernels<2>[type] : kLanesKernels<2>[type];
    if (lanes == 4)
        return family == kFM ? kFMLanesKernels<4>[type] : kLanesKernels<4>[type];
    if (lanes == 8)
        return family == kFM ? nullptr : kLanesKernels<8>[type];
    return nullptr;
}

LanesKernel perStepLanesFor(int32_t type, int32_t lanes)
{
    return lanesFor(kPerStep, type, lanes);
}

// Maps 0..1 exponentially, doubling about every 0.1. The cubic p is near 2^(t / 4), its fourth
// power near 2^t, and 0.03125 is 2^-5. Entry 0.5 gives 0.03125, entry 1 about 0.986 and entry 0
// about 0.00096.
float cutoffTarget(float entry)
{
    const float e = entry > 0.0f ? (entry < 1.0f ? entry : 1.0f) : 0.0f; // NaN -> 0
    const double t = 10.0 * e - 5.0;
    const double p = ((0.00082312050791077 * t + 0.0157739370387826) * t + 0.174502948013078) * t + 1.0;
    const double p2 = p * p;
    return static_cast<float>(p2 * p2 * 0.03125);
}

// Equals (1 - r)^2 with r at most 0.9: resonance 0 gives 1, 0.5 gives 0.3025 and 1 gives 0.01, so
// the damping stays above zero.
float dampingFor(float resonance)
{
    float r = 0.9f * resonance;
    r = r > 0.0f ? (r < 0.9f ? r : 0.9f) : 0.0f; // NaN -> 0
    return 1.0f - (2.0f - r) * r;
}

// Keeps a NaN or infinity from living on in the state, where the feedback would carry it into
// later samples. One such value clears its whole section, since low, high and band are computed
// from each other. The gain restarts from silence, the cutoff coefficient from 0.5 and fmSmooth
// from 1.
void sanitise(State& st)
{
    for (Section* s : {&st.leftA, &st.leftB, &st.rightA, &st.rightB})
        if (!finite(*s))
            *s = Section{};
    if (!std::isfinite(st.gain))
        st.gain = 0.0f;
    if (!std::isfinite(st.fmSmooth))
        st.fmSmooth = 1.0f;
    if (!std::isfinite(st.cutoffCoef))
        st.cutoffCoef = 0.5f;
}

} // namespace svf

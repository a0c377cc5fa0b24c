#include "engine/modules/filter/FilterKernels.h"

#include <cmath>
#include <initializer_list>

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

template <bool HP, bool Clamp>
inline void section(Section& s, double x, double f, double d, double k, double l)
{
    double h = x - s.low - d * s.band;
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
        const double y = static_cast<float>(r);
        section<false, Tr::secondClamps>(b, y, f, 1.0, 1.0, 1.0);
        r = pick<Tr::out>(b);
    }
    return r;
}

template <int T>
inline double scaledInput(float x)
{
    return Traits<T>::scaleInput ? static_cast<double>(0.7f * x) : static_cast<double>(x);
}

template <int T>
inline float scaledResult(double r)
{
    return Traits<T>::scaleInput ? static_cast<float>(1.42f * r) : static_cast<float>(r);
}

inline float sanitiseLevel(float x)
{
    return std::fabs(x) <= 1e9f ? x : 0.0f;
}

// Resonance, gain and smoothed cutoff of control step k.
inline void controlStep(State& st, const IO& io, int32_t k)
{
    st.damping = dampingFor(io.resonance[k]);
    st.gainStep = (sanitiseLevel(io.level[k]) - st.gain) * 0.125f;
    st.cutoffCoef = cutoffTarget(io.cutoff[k]) * st.smoothing + st.cutoffCoef * 0.8f;
}

// LP2+: sin approximation for arguments 0..pi/2, and the two section coefficients of c.
inline double sinApprox(double t)
{
    return 0.964693 * t - 0.133 * t * t * t;
}

constexpr double kHalfPi = 1.57079632679489661923;

inline void lp2Coefs(double c, double& f1, double& f2)
{
    f1 = sinApprox(kHalfPi * c * (1.0 - 0.6666666 * (1.0 - c)));
    f2 = sinApprox(c * (kHalfPi / 3.0));
}

inline float lp2Damping(float q)
{
    return static_cast<float>(1.0 - 1.03 * (1.0 - static_cast<double>(q)));
}

inline double cube(double x)
{
    return x * x * x;
}

inline double fmCoef(float smooth, float g)
{
    const double gg = cube(1.0 + 0.819 * smooth) * g;
    return gg > 0.0001 ? (gg < 1.0 ? gg : 1.0) : 0.0001; // NaN -> 0.0001
}

// --- fixed cutoff ------------------------------------------------------------------------

template <int T>
void renderFixed(State& st, const IO& io, int32_t n)
{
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
    for (int32_t i0 = 0, c = 0; i0 < n; i0 += kControlStep, ++c) {
        controlStep(st, io, c);
        const float g = st.cutoffCoef;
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
            gain += gainStep;
            const double r = runType<T>(a, b, scaledInput<T>(in[i]), f, d, k);
            out[i] += scaledResult<T>(r) * gain;
        }
        st.gain = gain;
        st.leftA = a;
        st.leftB = b;
    }
}

// One LP2+ sample: three passes over the same input; the mean of the second section's low.
template <bool FM>
inline float lp2Sample(State& st, double x, double f1, double f2, float fmIn, float scale)
{
    float pass[2] = {0.0f, 0.0f};
    double last = 0.0;
    for (int p = 0; p < 3; ++p) {
        if (FM) {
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
        st.damping = lp2Damping(st.damping);
        double f1 = 0.0;
        double f2 = 0.0;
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
        const float wl = 2.0f - st.pan;
        const float wr = st.pan;
        const int32_t end = n - i0 < kControlStep ? n : i0 + kControlStep;
        for (int32_t i = i0; i < end; ++i) {
            st.gain += st.gainStep;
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
            st.fmSmooth = 0.25f * fmIn + 0.75f * st.fmSmooth;
            double gg = fmCoef(st.fmSmooth, g);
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

bool finite(const Section& s)
{
    return std::isfinite(s.low) && std::isfinite(s.high) && std::isfinite(s.band);
}

} // namespace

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

float cutoffTarget(float entry)
{
    const float e = entry > 0.0f ? (entry < 1.0f ? entry : 1.0f) : 0.0f; // NaN -> 0
    const double t = 10.0 * e - 5.0;
    const double p = ((0.00082312050791077 * t + 0.0157739370387826) * t + 0.174502948013078) * t + 1.0;
    const double p2 = p * p;
    return static_cast<float>(p2 * p2 * 0.03125);
}

float dampingFor(float resonance)
{
    float r = 0.9f * resonance;
    r = r > 0.0f ? (r < 0.9f ? r : 0.9f) : 0.0f; // NaN -> 0
    return 1.0f - (2.0f - r) * r;
}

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

// The state-variable filter: magnitude responses of every type against the transfer
// function of its sections, the cutoff and resonance mapping, the dispatcher's families and
// the guards against non-finite input.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/filter/FilterKernels.h"
#include "engine/modules/filter/FilterSV3.h"
#include "modbase_support.h"

namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;

// One section at angular frequency w: responses of high, band and low to its input, for
// coefficient f, damping d and highpass factor k (1 for the other types). From
//   high = k (x - z^-1 low - d z^-1 band),  band = band z^-1 + f high,  low = low z^-1 + f band.
struct SectionResponse {
    cd high, band, low;
};
SectionResponse section(double w, double f, double d, double k)
{
    const cd zi = std::exp(cd(0.0, -w));
    const cd integ = 1.0 / (1.0 - zi);
    const cd h = k / (1.0 + k * f * f * zi * integ * integ + k * d * f * zi * integ);
    const cd b = f * h * integ;
    const cd l = f * b * integ;
    return {h, b, l};
}

// Expected gain of a type (1..8) with coefficient f and first damping d.
double expectedGain(int type, double w, double f, double d, double k)
{
    const bool scaled = type != 1 && type != 7;
    const bool hp = type == 3 || type == 4;
    const SectionResponse a = section(w, f, d, hp ? k : 1.0);
    const SectionResponse b = section(w, f, 1.0, 1.0);
    cd r;
    switch (type) {
    case 1: r = a.low; break;
    case 2: r = a.low * b.low; break;
    case 3: r = a.high; break;
    case 4: r = a.high * b.high; break;
    case 5: r = a.band; break;
    case 6: r = a.band * b.band; break;
    case 7: r = a.low + a.high; break;
    default: r = (a.low + a.high) * (b.low + b.high); break;
    }
    return std::abs(r) * (scaled ? 0.7 * 1.42 : 1.0);
}

class FilterFixture : public ::testing::Test {
protected:
    void init(float rate, bool modulated)
    {
        filter.defineParameters(&set, 1);
        filter.attach(&owner, nullptr);
        if (modulated)
            filter.setControlArrays(cutoff, resonance, level, pan);
        filter.setInput(&in);
        filter.setSecondInput(&fm);
        filter.setOutputs(&out, nullptr);
        filter.setSampleRate(rate);
        in.init("FilBuf0", 256, 1, modtest::silence(), true, false);
        fm.init("FilBufx", 256, 1, modtest::silence(), true, false);
        out.init("EffBuf0", 256, 1, modtest::silence(), false, true);
        setControls(0.5f, 0.0f, 1.0f);
    }
    void setControls(float c, float r, float l)
    {
        for (int i = 0; i < 32; ++i) {
            cutoff[i] = c;
            resonance[i] = r;
            level[i] = l;
            pan[i] = 0.0f;
        }
    }
    void start(int type)
    {
        filter.setValue(0, FilterSV3_c::kType, type);
        filter.noteOn(0, Note_c(60, 100), false, false);
    }
    // Renders x through the filter in pieces of 256.
    std::vector<float> run(const std::vector<float>& x, const std::vector<float>* fmSignal = nullptr)
    {
        std::vector<float> y;
        for (size_t done = 0; done < x.size(); done += 256) {
            const int n = static_cast<int>(std::min<size_t>(256, x.size() - done));
            in.beginBlock(n);
            in.writeMono(x.data() + done, n);
            fm.beginBlock(n);
            if (fmSignal != nullptr)
                fm.writeMono(fmSignal->data() + done, n);
            out.beginBlock(n);
            filter.render(n);
            const float* ch = out.getChannel(0);
            y.insert(y.end(), ch, ch + n);
        }
        return y;
    }
    // Gain at frequency bin `bin` of 4096 samples, measured after the filter has settled.
    double measure(double bin, double amplitude = 0.01)
    {
        const int n = 4096;
        std::vector<float> x(2 * n);
        for (int i = 0; i < 2 * n; ++i)
            x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * bin * i / n));
        const std::vector<float> y = run(x);
        cd acc = 0.0;
        for (int i = n; i < 2 * n; ++i)
            acc += static_cast<double>(y[i]) * std::exp(cd(0.0, -2.0 * kPi * bin * i / n));
        return std::abs(acc) * 2.0 / n / amplitude;
    }

    modtest::DirectOwner owner;
    FilterSV3_c filter;
    ParaSet_c* set = nullptr;
    InBuffer2_c in, fm, out;
    float cutoff[32], resonance[32], level[32], pan[32];
};

// Per-step family, every type 1..8, a few frequencies around the cutoff.
TEST_F(FilterFixture, MagnitudeOfEachTypeFollowsItsSections)
{
    init(44100.0f, true);
    const double g = svf::cutoffTarget(0.5f); // 0.03125, reached at once after a note start
    EXPECT_FLOAT_EQ(static_cast<float>(g), 0.03125f);
    const float gf = static_cast<float>(g);
    const double f = (2.0f - gf) * gf;
    const double k = 1.0f - 0.5f * static_cast<float>(f);
    for (float res : {0.0f, 0.5f}) {
        const double d = svf::dampingFor(res);
        for (int type = 1; type <= 8; ++type) {
            for (double bin : {5.0, 20.0, 40.0, 80.0, 400.0}) {
                setControls(0.5f, res, 1.0f);
                start(type);
                const double w = 2.0 * kPi * bin / 4096.0;
                const double want = expectedGain(type, w, f, d, k);
                EXPECT_NEAR(measure(bin), want, 0.002 + want * 0.002)
                    << "type " << type << " res " << res << " bin " << bin;
            }
        }
    }
}

TEST_F(FilterFixture, ResponseShapesAtTheCutoff)
{
    init(44100.0f, true);
    // The cutoff of coefficient 0.0615 lies near 432 Hz (bin 40 of 4096 at 44.1 kHz).
    const double lowBin = 4.0, cutBin = 40.0, highBin = 1000.0;
    start(1);
    EXPECT_NEAR(measure(lowBin), 1.0, 0.01);
    EXPECT_LT(measure(highBin), 0.01);
    start(2);
    EXPECT_NEAR(measure(lowBin), 0.994, 0.01); // 0.7 x 1.42
    EXPECT_LT(measure(highBin), 1e-4);          // 24 dB per octave
    start(3);
    EXPECT_LT(measure(lowBin), 0.02);
    EXPECT_GT(measure(highBin), 0.9);
    start(5);
    const double peak = measure(cutBin);
    start(5);
    EXPECT_GT(peak, measure(lowBin));
    start(5);
    EXPECT_GT(peak, measure(highBin));
    start(7);
    EXPECT_LT(measure(cutBin), 0.1); // the notch
    start(7);
    EXPECT_NEAR(measure(highBin), 1.0, 0.05);

    // LP2+: unity below the cutoff, strongly damped far above it.
    start(9);
    EXPECT_NEAR(measure(lowBin), 1.0, 0.05);
    start(9);
    EXPECT_LT(measure(highBin), 0.01);
}

TEST_F(FilterFixture, FixedCutoffFamilyUsesTheCutoffParameter)
{
    init(44100.0f, false);
    start(1);
    filter.setValue(0, FilterSV3_c::kCutoff, 2000); // f = 0.1, at once through recalc
    EXPECT_FLOAT_EQ(filter.getCutoffFactor(), 0.1f);
    for (int type = 1; type <= 8; ++type) {
        start(type);
        const double w = 2.0 * kPi * 60.0 / 4096.0;
        const double k = 1.0f - 0.5f * 0.1f;
        const double want = expectedGain(type, w, 0.1f, 1.0, k);
        EXPECT_NEAR(measure(60.0), want, 0.002 + want * 0.002) << type;
    }
    // No kernel for type 9 in this family: the write is closed, nothing is added.
    start(9);
    std::vector<float> x(64, 0.5f);
    const std::vector<float> y = run(x);
    EXPECT_TRUE(out.hasMonoContent());
    EXPECT_LT(std::fabs(y[10]), 1e-6f);
    // An empty main input: nothing written, no write closed.
    start(1);
    in.beginBlock(64);
    out.beginBlock(64);
    filter.render(64);
    EXPECT_EQ(out.getWriteState(), InBuffer2_c::kNothingWritten);
}

TEST_F(FilterFixture, CutoffKeyFollowAndReadOuts)
{
    init(44100.0f, true);
    filter.noteOn(0, Note_c(60, 100), false, false);
    EXPECT_FLOAT_EQ(filter.getOutputValue(0), 1.0f); // 20000 Hz
    EXPECT_FLOAT_EQ(filter.getCutoffFactor(), 1.0f);
    filter.setValue(0, FilterSV3_c::kCutoff, 40);
    EXPECT_NEAR(filter.getOutputValue(0), 1.0f + std::log2(0.002f) / 8.0f, 1e-6f);
    filter.setValue(0, FilterSV3_c::kCutoff, 2500);
    EXPECT_NEAR(filter.getOutputValue(0), 0.625f, 1e-6f); // three octaves below 20 kHz
    filter.setValue(0, FilterSV3_c::kResonance, 40);
    EXPECT_FLOAT_EQ(filter.getOutputValue(1), 0.4f);
    EXPECT_EQ(filter.getOutputValue(2), 0.0f);
    // Key follow 1.00: 12 keys above the centre doubles the cutoff, +0.125 in the log value.
    filter.setValue(0, FilterSV3_c::kCutKeyF, 100);
    filter.noteOn(0, Note_c(72, 100), false, false);
    EXPECT_NEAR(filter.getCutoffFactor(), 0.25f, 1e-6f);
    EXPECT_NEAR(filter.getOutputValue(0), 0.75f, 1e-6f);
}

TEST_F(FilterFixture, SmoothingDampingAndGainRamp)
{
    struct Case {
        float rate;
        float settled;
    };
    for (const Case c : {Case{44100.0f, 0.03125f}, Case{88200.0f, 0.015625f}, Case{22050.0f, 0.03125f}}) {
        FilterSV3_c f2;
        ParaSet_c* s2 = set;
        f2.defineParameters(&s2, 1);
        f2.setSampleRate(c.rate);
        EXPECT_FLOAT_EQ(f2.getState().smoothing, c.rate > 44100.0f ? 0.1f : 0.2f) << c.rate;
    }
    init(88200.0f, true);
    start(2);
    run(std::vector<float>(256 * 8, 0.0f));
    EXPECT_NEAR(filter.getState().cutoffCoef, 0.015625f, 1e-6f);

    // Resonance 1: damping 0.01; LP2+ -0.0197; out-of-range entries are clamped, NaN is 0.
    setControls(0.5f, 1.0f, 1.0f);
    run(std::vector<float>(8, 0.0f));
    EXPECT_NEAR(filter.getState().damping, 0.01f, 1e-6f);
    start(9);
    run(std::vector<float>(8, 0.0f));
    EXPECT_NEAR(filter.getState().damping, -0.0197f, 1e-6f);
    EXPECT_FLOAT_EQ(svf::dampingFor(7.0f), svf::dampingFor(1.0f));
    EXPECT_FLOAT_EQ(svf::dampingFor(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(svf::dampingFor(std::nanf("")), 1.0f);

    // The gain rises from 0 to the level entry over the first 8 samples.
    setControls(0.5f, 0.0f, 1.0f);
    start(1);
    run(std::vector<float>(3, 0.0f));
    EXPECT_FLOAT_EQ(filter.getState().gain, 0.375f);
    start(1);
    run(std::vector<float>(8, 0.0f));
    EXPECT_FLOAT_EQ(filter.getState().gain, 1.0f);

    // A piece of 20 frames reads entries 0, 1, 2.
    level[0] = 1.0f;
    level[1] = 0.0f;
    level[2] = 0.5f;
    level[3] = 100.0f;
    start(1);
    run(std::vector<float>(20, 0.0f));
    EXPECT_NEAR(filter.getState().gain, 0.25f, 1e-6f);
}

TEST_F(FilterFixture, FirstRenderStartsAtTheFirstCutoffEntry)
{
    init(44100.0f, true);
    setControls(1.0f, 0.0f, 1.0f);
    start(1);
    run(std::vector<float>(2048, 0.0f));
    EXPECT_NEAR(filter.getState().cutoffCoef, svf::cutoffTarget(1.0f), 1e-5f);
    setControls(0.1f, 0.0f, 1.0f);
    start(1);
    run(std::vector<float>(8, 0.0f)); // one step: no glide from the previous note
    EXPECT_FLOAT_EQ(filter.getState().cutoffCoef, svf::cutoffTarget(0.1f));
    // A legato restart keeps gliding.
    setControls(1.0f, 0.0f, 1.0f);
    filter.setValue(0, FilterSV3_c::kType, 1);
    filter.noteOn(0, Note_c(62, 100), true, false);
    run(std::vector<float>(8, 0.0f));
    EXPECT_LT(filter.getState().cutoffCoef, svf::cutoffTarget(1.0f) * 0.5f);
}

TEST_F(FilterFixture, FmAndStereoFamilies)
{
    init(44100.0f, true);
    // FM input 0: the smoother falls to 0 and each pass uses half the coefficient; two
    // passes a sample make about the per-step filter.
    std::vector<float> zeros(8192, 0.0f);
    filter.setRenderMode(1);
    for (int type : {1, 2, 3, 9}) {
        start(type);
        const int n = 4096;
        std::vector<float> x(2 * n);
        for (int i = 0; i < 2 * n; ++i)
            x[i] = static_cast<float>(0.01 * std::sin(2.0 * kPi * 4.0 * i / n));
        const std::vector<float> y = run(x, &zeros);
        double peak = 0.0;
        for (int i = n; i < 2 * n; ++i)
            peak = std::max(peak, std::fabs(static_cast<double>(y[i])));
        if (type == 3)
            EXPECT_LT(peak / 0.01, 0.05) << type; // highpass far below its cutoff
        else
            EXPECT_NEAR(peak / 0.01, type == 1 || type == 9 ? 1.0 : 0.994, 0.03) << type;
    }
    // Non-finite FM input: the output stays finite.
    std::vector<float> bad(512, std::nanf(""));
    start(2);
    for (float v : run(std::vector<float>(512, 0.1f), &bad))
        ASSERT_TRUE(std::isfinite(v));

    // Stereo content on the main input uses the stereo kernels, equal weights at pan 1.
    filter.setRenderMode(0);
    InBuffer2_c st, stOut;
    st.init("st", 256, 2, modtest::silence(), true, false);
    stOut.init("stOut", 256, 2, modtest::silence(), true, false);
    filter.setInput(&st);
    filter.setOutputs(&stOut, nullptr);
    start(1);
    std::vector<float> l(256, 0.2f), r(256, -0.2f);
    for (int b = 0; b < 8; ++b) {
        st.beginBlock(256);
        st.writeStereo(l.data(), r.data(), 256);
        stOut.beginBlock(256);
        filter.render(256);
    }
    EXPECT_TRUE(stOut.hasStereoContent());
    EXPECT_NEAR(stOut.getChannel(0)[255], 0.2f, 1e-3f);
    EXPECT_NEAR(stOut.getChannel(1)[255], -0.2f, 1e-3f);
    // LP2+ has no stereo kernel: the write is closed over silence.
    start(9);
    st.beginBlock(64);
    st.writeStereo(l.data(), r.data(), 64);
    stOut.beginBlock(64);
    filter.render(64);
    EXPECT_TRUE(stOut.hasStereoContent());
    EXPECT_LT(std::fabs(stOut.getChannel(0)[10]), 1e-6f);
}

TEST_F(FilterFixture, NonFiniteInputResetsTheState)
{
    init(44100.0f, true);
    for (int type = 1; type <= 9; ++type) {
        start(type);
        std::vector<float> x(256, 0.1f);
        x[100] = INFINITY;
        x[101] = std::nanf("");
        run(x);
        const std::vector<float> y = run(std::vector<float>(512, 0.1f));
        for (float v : y)
            ASSERT_TRUE(std::isfinite(v)) << type;
        EXPECT_TRUE(std::isfinite(filter.getState().leftA.band)) << type;
    }
    // The kernels clamp the first section: a huge input cannot run the lowpass away.
    start(1);
    const std::vector<float> y = run(std::vector<float>(1024, 1e6f));
    EXPECT_LE(std::fabs(y[1000]), 1.0f + 1e-6f);
}

} // namespace

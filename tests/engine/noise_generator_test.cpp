// The noise generator: runs from the shared table, the pink and brown integrators with their
// pull, readiness, and the spectral slope of each colour.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/noise/NoiseKernels.h"
#include "engine/modules/noise/NoiseTable.h"
#include "engine/modules/noise/OscNoiseWPB.h"
#include "foundation/runtime/Random.h"
#include "modbase_support.h"

namespace {

// Checks the noise generator by predicting its output: a test reseeds the shared random generator,
// draws the run starts the next render will use, seeds it again and computes the expected samples
// from the noise table. A fixture wires one generator to an output and an input bus, and each test
// picks a mode, plays a note and reads the output channel. The reseed has to come right before the
// render, because a draw in between shifts the starts. Spectral tests at the end judge long
// renders statistically instead.
constexpr double kPi = 3.141592653589793;

class NoiseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        seedRandom(1234);
        fillNoiseTable();
        gen.defineParameters(&set, 1);
        gen.attach(&owner, nullptr);
        gen.connect(&owner, nullptr);
        gen.setAmpSteps(amp);
        gen.setOutputs(&out, nullptr);
        gen.setInput(&in);
        gen.setSampleRate(44100.0f);
        out.init("FilBufx", 256, 1, modtest::silence(), true, false);
        in.init("in", 256, 1, modtest::silence(), true, false);
        for (float& a : amp)
            a = 1.0f;
    }
    void start(int mode)
    {
        gen.setValue(0, OscNoiseWPB_c::kMode, mode);
        gen.noteOn(0, Note_c(60, 100), false, false);
    }
    std::vector<float> render(int n)
    {
        std::vector<float> y;
        for (int done = 0; done < n; done += 256) {
            const int piece = std::min(256, n - done);
            out.beginBlock(piece);
            gen.render(piece);
            const float* ch = out.getChannel(0);
            y.insert(y.end(), ch, ch + piece);
        }
        return y;
    }
    // Starts a note with the shared generator at seed and returns the first count start
    // positions the note's runs will take: the voice's own stream, seeded from two draws of
    // the shared generator at the note start.
    std::vector<int> startSeeded(int mode, uint32_t seed, int count)
    {
        seedRandom(seed);
        RandomStream15 stream;
        stream.seed(static_cast<uint32_t>(random15()) << 15 | static_cast<uint32_t>(random15()));
        std::vector<int> s;
        for (int i = 0; i < count; ++i)
            s.push_back(stream.next() % 128);
        seedRandom(seed);
        start(mode);
        return s;
    }

    modtest::NullOwner owner;
    OscNoiseWPB_c gen;
    ParaSet_c* set = nullptr;
    InBuffer2_c out, in;
    float amp[32];
};

TEST_F(NoiseFixture, TableHoldsUniformValues)
{
    double sum = 0.0;
    for (int i = 0; i < kNoiseTableSize; ++i) {
        const float v = noiseTableValue(i);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_LT(std::fabs(sum / kNoiseTableSize), 0.15);
    seedRandom(99);
    const int32_t first = random15();
    seedRandom(99);
    fillNoiseTable();
    // The first draw after the seed lands in entry 0, scaled from 0..32767 to -1..1: a draw of 0
    // gives -1 and 32767 gives 1.
    EXPECT_FLOAT_EQ(noiseTableValue(0), first * (2.0f / 32767.0f) - 1.0f);
}

TEST_F(NoiseFixture, WhiteReadsRunsOfEightFromRandomStarts)
{
    gen.setAmpFromArray(false);
    const std::vector<int> starts = startSeeded(0, 555, 5);
    out.beginBlock(12);
    gen.render(12); // two starts: frames 0 and 8
    const float* y = out.getChannel(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(y[i], noiseTableValue(starts[0] + i), 2e-7f) << i;
    for (int i = 8; i < 12; ++i)
        EXPECT_NEAR(y[i], noiseTableValue(starts[1] + i - 8), 2e-7f) << i;
    // The next call draws a new start at its first frame.
    out.beginBlock(4);
    gen.render(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out.getChannel(0)[i], noiseTableValue(starts[2] + i), 2e-7f);

    // With the amplitude array: one gain per 8 frames.
    gen.setAmpFromArray(true);
    amp[0] = 0.5f;
    amp[1] = 0.0f;
    out.beginBlock(16);
    gen.render(16);
    EXPECT_NEAR(out.getChannel(0)[3], 0.5f * noiseTableValue(starts[3] + 3), 2e-7f);
    EXPECT_NEAR(out.getChannel(0)[12], 0.0f, 2e-7f);
}

// Voices render whole control steps in an order that follows how the host cuts its blocks,
// and other parts draw from the shared generator in between; a note's noise depends only on
// the shared state at its start.
TEST_F(NoiseFixture, NoiseFollowsTheNoteStartNotTheOrderOfDraws)
{
    gen.setAmpFromArray(false);
    startSeeded(1, 4242, 0);
    const std::vector<float> whole = render(600);
    startSeeded(1, 4242, 0);
    std::vector<float> cut;
    for (int piece : {8, 64, 16, 256, 200, 56}) {
        random15(); // another voice's or module's draw between the calls
        out.beginBlock(piece);
        gen.render(piece);
        const float* ch = out.getChannel(0);
        cut.insert(cut.end(), ch, ch + piece);
    }
    EXPECT_EQ(cut, whole);
}

TEST_F(NoiseFixture, PinkAndBrownPullTheirStateBack)
{
    struct Case {
        int mode;
        float state;
        float pull;  // per frame, for the next 8 frames
        float gain;
    };
    for (const Case c : {Case{1, 0.7f, -0.01f, 0.6f}, Case{2, -0.9f, 0.025f, 0.33f}, Case{1, 0.2f, 0.0f, 0.6f}}) {
        gen.setAmpFromArray(false);
        const std::vector<int> s = startSeeded(c.mode, 77, 1);
        gen.setFilterState(c.state);
        out.beginBlock(8);
        gen.render(8);
        float y = c.state;
        const float b = 11000.0f * (1.0f / 44100.0f);
        for (int i = 0; i < 8; ++i) {
            const float x = noiseTableValue(s[0] + i);
            if (c.mode == 1)
                y = b * x + y + c.pull;
            else
                y = static_cast<float>(static_cast<double>(x + y) * 0.9 + c.pull);
            EXPECT_NEAR(out.getChannel(0)[i], c.gain * y, 2e-6f) << c.mode << " " << i;
        }
        EXPECT_NEAR(gen.getFilterState(), y, 1e-6f);
    }
}

TEST_F(NoiseFixture, ReadinessAndModes)
{
    EXPECT_TRUE(gen.isActive());
    gen.setSampleRate(22050.0f);
    EXPECT_TRUE(gen.isActive());
    gen.setSampleRate(22000.0f);
    EXPECT_FALSE(gen.isActive());
    gen.setSampleRate(44100.0f);

    // FM renders the plain noise and never reads the input.
    gen.setAmpFromArray(false);
    startSeeded(2, 5, 0);
    const std::vector<float> plain = render(64);
    gen.setRenderMode(1);
    startSeeded(2, 5, 0);
    in.beginBlock(64); // no content: an AM kernel would read faint silence
    const std::vector<float> fmOut = render(64);
    EXPECT_EQ(plain, fmOut);

    // AM multiplies by the input.
    gen.setRenderMode(2);
    const std::vector<int> s = startSeeded(0, 6, 1);
    std::vector<float> half(64, 0.5f);
    in.beginBlock(64);
    in.writeMono(half.data(), 64);
    out.beginBlock(8);
    gen.render(8);
    EXPECT_NEAR(out.getChannel(0)[2], 0.5f * noiseTableValue(s[0] + 2), 2e-7f);

    // An amplitude array missing while it is asked for: nothing is rendered.
    OscNoiseWPB_c bare;
    ParaSet_c* s2 = set;
    bare.defineParameters(&s2, 1);
    bare.setOutputs(&out, nullptr);
    bare.setSampleRate(44100.0f);
    EXPECT_FALSE(bare.isActive());
    out.beginBlock(16);
    bare.render(16);
    EXPECT_EQ(out.getWriteState(), InBuffer2_c::kNothingWritten);
}

// Mean power spectral density around frequency f (Hann-windowed segments of 1024).
double density(const std::vector<float>& x, double f, double rate)
{
    // A bin is 44100 / 1024, about 43 Hz, wide. A frequency of 1000 Hz rounds to bin 23, and bins
    // 20 to 26 are averaged to steady the estimate. The result is not normalised, so it only has
    // meaning as a ratio. An incomplete last segment is dropped, and an input under 1024 samples
    // would divide zero by zero.
    const int seg = 1024;
    double total = 0.0;
    int count = 0;
    for (size_t start = 0; start + seg <= x.size(); start += seg) {
        for (int d = -3; d <= 3; ++d) {
            const double bin = std::round(f / rate * seg) + d;
            std::complex<double> acc = 0.0;
            for (int i = 0; i < seg; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * i / seg);
                acc += w * x[start + i] * std::exp(std::complex<double>(0.0, -2.0 * kPi * bin * i / seg));
            }
            total += std::norm(acc);
            ++count;
        }
    }
    return total / count;
}

double slopeDb(const std::vector<float>& x, double f1, double f2)
{
    // Negative when the power falls from f1 to f2; a quarter of the power gives about -6 dB.
    return 10.0 * std::log10(density(x, f2, 44100.0) / density(x, f1, 44100.0));
}

TEST_F(NoiseFixture, SpectralSlopes)
{
    gen.setAmpFromArray(false);
    // 65536 samples make 64 segments, so with seven bins each the density averages 448 values.
    const int n = 1 << 16;
    start(0);
    const std::vector<float> white = render(n);
    start(1);
    const std::vector<float> pink = render(n);
    start(2);
    const std::vector<float> brown = render(n);

    // White: flat. Pink: an integrator, -6 dB per octave. Brown: a leaky integrator
    // 0.9 / (1 - 0.9 z^-1): flat far below its corner, falling above it.
    EXPECT_NEAR(slopeDb(white, 1000, 2000), 0.0, 1.5);
    EXPECT_NEAR(slopeDb(white, 2000, 8000), 0.0, 1.5);
    EXPECT_NEAR(slopeDb(pink, 1000, 2000), -6.0, 1.5);
    EXPECT_NEAR(slopeDb(pink, 2000, 4000), -6.0, 1.5);
    auto leaky = [](double f) {
        const double w = 2.0 * kPi * f / 44100.0;
        // Squared magnitude of the leaky integrator at angular frequency w. It is 81 at w = 0;
        // from 3000 to 6000 Hz it drops by about 5.6 dB, but from 100 to 200 Hz by only about 0.2
        // dB.
        return 0.81 / (1.0 - 1.8 * std::cos(w) + 0.81);
    };
    EXPECT_NEAR(slopeDb(brown, 3000, 6000), 10.0 * std::log10(leaky(6000) / leaky(3000)), 1.5);
    EXPECT_NEAR(slopeDb(brown, 100, 200), 10.0 * std::log10(leaky(200) / leaky(100)), 2.0);
}

} // namespace

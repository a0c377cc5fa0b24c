// The computed waves: band limits per range, spectra against the partial lists, the
// normalisation rules and the process-wide blocks per sample rate.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/modules/base/DetMath.h"
#include "engine/modules/base/WaveOps.h"
#include "engine/modules/wave/WaveBank.h"
#include "engine/modules/wave/WaveSynth.h"

namespace {

using namespace wavesynth;

// Magnitude of harmonic h of a 1024-point cycle (a single DFT bin, by the definition).
double harmonic(const float* t, int h)
{
    const double kTwoPi = 6.283185307179586;
    double re = 0.0;
    double im = 0.0;
    for (int j = 0; j < kTableLength; ++j) {
        re += t[j] * std::cos(kTwoPi * h * j / kTableLength);
        im += t[j] * std::sin(kTwoPi * h * j / kTableLength);
    }
    return std::sqrt(re * re + im * im) * 2.0 / kTableLength;
}

struct Block {
    std::unique_ptr<float[]> data{new float[kBlockFloats]};
    explicit Block(float rate) { generate(rate, data.get()); }
    const float* table(int r, int w) const { return data.get() + tableOffset(r, w); }
};

TEST(WaveSynth, HarmonicLimitsOfTheRanges)
{
    EXPECT_EQ(harmonicLimit(44100.0f, 0), 239);  // note 41, 87.31 Hz
    EXPECT_EQ(harmonicLimit(44100.0f, 24), 3);   // note 113, 5587.7 Hz
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int r = 0; r < kRanges; ++r) {
            const double top = 8.175798915643707 * std::pow(2.0, (kLowestNote + 3 * r) / 12.0);
            const int limit = harmonicLimit(rate, r);
            // Harmonics below the limit of the range's top note stay below 0.475 x rate.
            EXPECT_LE(limit * top, 0.475 * rate * 1.0001) << rate << " " << r;
            EXPECT_GT((limit + 1) * top, 0.475 * rate) << rate << " " << r;
            if (r > 0) {
                EXPECT_LE(limit, harmonicLimit(rate, r - 1));
            }
        }
    }
}

TEST(WaveSynth, PartialListsAscendAndStayBelow384)
{
    Partial list[kPartials];
    const int expectedCounts[kWaves] = {1,   192, 383, 191, 285, 191, 190, 190, 190, 383,
                                        378, 378, 383, 383, 383, 383, 383, 383, 383, 383,
                                        383, 383, 383, 8,   4,   2,   383, 383, 383, 380};
    for (int w = 0; w < kWaves; ++w) {
        const int n = partialsOf(w, list);
        EXPECT_EQ(n, expectedCounts[w]) << w;
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(list[i].n, 1);
            EXPECT_LT(list[i].n, kPartials);
            if (i > 0) {
                EXPECT_GT(list[i].n, list[i - 1].n) << "wave " << w;
            }
        }
    }
}

// No range holds a harmonic at or above its limit; the admitted ones follow the partial
// amplitudes (1 / divisor, faded by cos^2, then one scale for the table).
TEST(WaveSynth, RangesAreBandLimitedAndFollowTheirPartials)
{
    const Block b(44100.0f);
    Partial list[kPartials];
    for (int w : {1, 2, 3, 14, 27}) {
        const int count = partialsOf(w, list);
        for (int r : {0, 8, 16, 24}) {
            const float* t = b.table(r, w);
            const int limit = harmonicLimit(44100.0f, r);
            double peak = 0.0;
            for (int j = 0; j < kTableLength; ++j)
                peak = std::max(peak, std::fabs(static_cast<double>(t[j])));
            EXPECT_NEAR(peak, 1.0, 0.0101) << w << " " << r; // normalised
            // Above the limit: nothing (up to the highest bin the table can hold).
            for (int h = limit; h < std::min(limit + 40, 512); ++h)
                ASSERT_LT(harmonic(t, h), 1e-5) << "wave " << w << " range " << r << " harmonic " << h;
            // Below: ratios of the first admitted partials as the list says.
            const double fade0 = std::pow(std::cos((list[0].n - 1) * (3.141592653589793 / 2) / 384), 2);
            const double ref = harmonic(t, list[0].n) / (fade0 / std::fabs(list[0].divisor));
            for (int i = 1; i < count && list[i].n < limit && i < 6; ++i) {
                const double fade = std::pow(std::cos((list[i].n - 1) * (3.141592653589793 / 2) / 384), 2);
                EXPECT_NEAR(harmonic(t, list[i].n), ref * fade / std::fabs(list[i].divisor), 2e-4)
                    << "wave " << w << " range " << r << " n " << list[i].n;
            }
        }
    }
    // The sine has its single harmonic in every range.
    for (int r = 0; r < kRanges; ++r)
        EXPECT_NEAR(harmonic(b.table(r, 0), 1), 1.0, 1e-4);
}

// The ranges are built from the top down; each must equal the plain sum from zero.
TEST(WaveSynth, CumulativeBuildEqualsTheDirectSum)
{
    const Block b(48000.0f);
    Partial list[kPartials];
    const int w = 9; // RichSaw1: every harmonic
    const int count = partialsOf(w, list);
    for (int r : {0, 13}) {
        std::vector<float> direct(kTableLength, 0.0f);
        const int limit = harmonicLimit(48000.0f, r);
        std::vector<float> t1(kTableLength);
        for (int j = 0; j < kTableLength; ++j)
            t1[j] = static_cast<float>(detmath::sinTurn(j, kTableLength));
        for (int i = 0; i < count && list[i].n < limit; ++i) {
            const int n = list[i].n;
            const double c = detmath::cosTurn(n - 1, 4 * kPartials);
            const float amp = 1.0f / list[i].divisor;
            for (int j = 0; j < kTableLength; ++j) {
                const float tn = n == 1 ? t1[j] : static_cast<float>(t1[(n * j) & 1023] * (c * c));
                direct[j] += amp * tn;
            }
        }
        waveops::normalise(direct.data(), kTableLength);
        EXPECT_EQ(std::memcmp(direct.data(), b.table(r, w), sizeof(float) * kTableLength), 0) << r;
    }
}

TEST(WaveSynth, RatesAtOrBelowTenKilohertzUseTheDefault)
{
    EXPECT_EQ(effectiveRate(10000.0f), 44100.0f);
    EXPECT_EQ(effectiveRate(9999.0f), 44100.0f);
    EXPECT_EQ(effectiveRate(std::nanf("")), 44100.0f);
    EXPECT_EQ(effectiveRate(10001.0f), 10001.0f);
    // At exactly 10 kHz the block is computed (for the default rate), never left unset.
    const Block b(10000.0f);
    const Block ref(44100.0f);
    EXPECT_EQ(std::memcmp(b.data.get(), ref.data.get(), sizeof(float) * kBlockFloats), 0);
    EXPECT_GT(harmonic(b.table(0, 2), 1), 0.1);
}

TEST(WaveOps, NormaliseRules)
{
    std::vector<float> a(64, 0.0f);
    a[3] = 1.005f;
    a[9] = -0.3f;
    waveops::normalise(a.data(), 64);
    EXPECT_FLOAT_EQ(a[3], 1.005f); // within 0.99..1.01: unchanged
    a[3] = 0.5f;
    waveops::normalise(a.data(), 64);
    EXPECT_FLOAT_EQ(a[3], 1.0f);
    EXPECT_FLOAT_EQ(a[9], -0.6f);
    std::vector<float> z(16, 0.0f);
    waveops::normalise(z.data(), 16); // scale 1000, still zeros
    EXPECT_EQ(z[5], 0.0f);
    std::vector<float> neg = {0.0f, -0.25f, 0.1f};
    waveops::normalise(neg.data(), 3);
    EXPECT_FLOAT_EQ(neg[1], -1.0f);

    std::vector<float> x = {1, 2, 3, 4};
    EXPECT_FLOAT_EQ(waveops::integrate(x.data(), 4), 10.0f);
    waveops::differentiate(x.data(), 4);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 4}));
    std::vector<float> q = {0.0f, 0.001f, 0.5f, 0.2f};
    EXPECT_EQ(waveops::trimLeadingSilence(q.data(), 4, -20.0f), 2); // threshold 0.1
    EXPECT_FLOAT_EQ(q[0], 0.5f);
    EXPECT_EQ(waveops::trimLeadingSilence(q.data(), 4, 20.0f), 0);   // nothing above 10

    std::vector<float> dc(200, 0.5f);
    waveops::removeDc(dc.data(), 200);
    double sum = 0.0;
    for (float v : dc)
        sum += v;
    // Ramps of 40 values at both ends: the offset d = 100 / 160 comes off in full (the
    // ramps take half of it each), and the result is scaled by 1 / (d + 1).
    EXPECT_NEAR(sum, 0.0, 1e-4);
    EXPECT_NEAR(dc[100], (0.5 - 0.625) / 1.625, 1e-6);
    EXPECT_NEAR(dc[0], 0.5 / 1.625, 1e-6);
}

TEST(WaveBank, OneBlockPerRateSharedAndFreed)
{
    const int before = wavebank::liveBlocks();
    const int generated = wavebank::generations();
    const float* a = wavebank::acquire(44100.0f);
    const float* b = wavebank::acquire(44100.0f);
    const float* c = wavebank::acquire(96000.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(wavebank::rateOf(c), 96000.0f);
    EXPECT_LE(wavebank::generations() - generated, 2);
    EXPECT_EQ(wavebank::acquire(5000.0f), a); // below 10 kHz: the default rate's block
    wavebank::release(a);
    wavebank::release(b);
    wavebank::release(a);
    EXPECT_EQ(wavebank::liveBlocks(), before + 1);
    wavebank::release(c);
    EXPECT_EQ(wavebank::liveBlocks(), before);
}

} // namespace

// The envelope's curve pieces and the step and power arithmetic shared by the modulators.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/modules/envelope/EnvCurve.h"
#include "engine/modules/envelope/SegmentMath.h"

namespace {

constexpr float kRate44 = 44100.0f * 0.125f; // control steps per second

TEST(EnvSegmentMath, StepCountsAreClampedBeforeConversion)
{
    EXPECT_EQ(clampSteps(0.0), 1);
    EXPECT_EQ(clampSteps(0.99), 1);
    EXPECT_EQ(clampSteps(5512.5), 5512);
    EXPECT_EQ(clampSteps(std::numeric_limits<double>::quiet_NaN()), 1);
    // 99,999 s at 192 kHz is about 2.4e9 steps: beyond the int range.
    EXPECT_EQ(clampSteps(99999.0 * 192000.0 * 0.125), kForeverSteps);
    EXPECT_EQ(clampSteps(1e300), kForeverSteps);
    EXPECT_EQ(clampStepsOrZero(0.5), 0);
    EXPECT_EQ(clampStepsOrZero(-3.0), 0);
}

TEST(EnvSegmentMath, PowersMatchTheLibraryClosely)
{
    const double xs[] = {-20.0, -2.0, -1.0, -0.5, -0.0005, 0.0, 0.25, 0.5, 1.0, 3.7, 10.0};
    for (double x : xs)
        EXPECT_NEAR(exp2Exact(x) / std::exp2(x), 1.0, 1e-14) << x;
    const double ls[] = {1e-9, 0.001, 0.5, 0.999999, 1.0, 1.5, 2.0, 1000.0};
    for (double x : ls)
        EXPECT_NEAR(log2Exact(x), std::log2(x), 1e-13) << x;
    EXPECT_NEAR(powExact(0.5, 1.0 / 0.71), std::pow(0.5, 1.0 / 0.71), 1e-15);
    EXPECT_NEAR(powExact(0.03, 6.6666), std::pow(0.03, 6.6666), 1e-17);
    EXPECT_EQ(powExact(0.0, 2.0), 0.0);
    // The cubic approximation of 2^x at its ends.
    EXPECT_NEAR(pow2Approx(1.0), 2.0, 4e-3);
    EXPECT_NEAR(pow2Approx(-1.0), 0.5, 1e-3);
    EXPECT_EQ(pow2Approx(0.0), 1.0);
    EXPECT_NEAR(std::pow(pow2Approx(-0.5), 4), 0.25, 2e-3);
}

// The series stop at the first term too small to change their sum; every result must be
// the full series' bit for bit. The full series, as they were before they stopped early:
double fullExp2(double x)
{
    if (!(x == x))
        return x;
    if (x > 1023.0)
        x = 1023.0;
    if (x < -1022.0)
        return 0.0;
    const int n = static_cast<int>(x >= 0.0 ? x + 0.5 : x - 0.5);
    const double r = (x - n) * 0.69314718055994530942;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 18; ++k) {
        term = term * r / k;
        sum += term;
    }
    return sum * std::ldexp(1.0, n);
}

double fullLog2Series(double s)
{
    const double s2 = s * s;
    double term = s;
    double sum = 0.0;
    for (int k = 1; k < 40; k += 2) {
        sum += term / k;
        term *= s2;
    }
    return sum;
}

TEST(EnvSegmentMath, ShortenedSeriesGiveTheFullSeriesBits)
{
    auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // Dense sweeps over the remainders and integer parts, the ends and the halves included.
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 0.0001173;
        ASSERT_EQ(bits(exp2Exact(x)), bits(fullExp2(x))) << x;
    }
    const double edges[] = {0.0, -0.0, 0.5, -0.5, 1e-300, -1e-300, 1e-17, 0.4999999999999999,
                            -1021.7, -1022.0, 1022.9, 1023.0, 2000.0, -5000.0};
    for (double x : edges)
        EXPECT_EQ(bits(exp2Exact(x)), bits(fullExp2(x))) << x;
    // log2Exact's series runs on s = (m - 1) / (m + 1) of a mantissa m in sqrt(1/2)..sqrt(2);
    // the whole result is e + 2 sum / ln 2, so equal sums give equal results. Checked
    // through log2Exact itself: x = m is its own mantissa.
    for (int i = 1; i < 200000; ++i) { // the open range: its ends take other exponents
        const double m = 0.7071067811865476 + i * (0.7071067811865475 / 200000.0);
        const double s = (m - 1.0) / (m + 1.0);
        const double want = 0.0 + 2.0 * fullLog2Series(s) / 0.69314718055994530942;
        if (m > 1.4142135623730951)
            continue; // halved into the other end of the range by log2Exact
        ASSERT_EQ(bits(log2Exact(m)), bits(want)) << m;
    }
}

// A table keeps the curve values of its last few stages; whatever it built before, every
// build must give the pieces a fresh table gives. More distinct stages than it keeps, in
// turn, with repeats, curves on both sides of 1 and piece counts that differ only in n.
TEST(EnvCurve, KeptCurveValuesGiveTheFreshTablesPieces)
{
    struct Stage {
        float start, target;
        int32_t steps;
        float curve;
    };
    const Stage stages[] = {{0.0f, 1.0f, 5512, 0.71f}, {1.0f, 0.4f, 2000, 1.3f},  {0.4f, 0.0f, 9000, 0.71f},
                            {0.0f, 1.0f, 700, 0.71f},  {0.2f, 0.9f, 5512, 1.85f}, {0.9f, 0.1f, 300, 0.15f},
                            {0.0f, 1.0f, 5512, 1.3f}};
    EnvCurveTable_c reused;
    for (int round = 0; round < 3; ++round) {
        for (int s = 0; s < 7; ++s) {
            const Stage& st = stages[(s * (round + 2)) % 7];
            EnvCurveTable_c fresh;
            float incA = 0.0f, incB = 0.0f;
            int32_t stepsA = 0, stepsB = 0;
            ASSERT_TRUE(fresh.build(st.start, st.target, st.steps, st.curve, kRate44, incA, stepsA));
            ASSERT_TRUE(reused.build(st.start, st.target, st.steps, st.curve, kRate44, incB, stepsB));
            ASSERT_EQ(fresh.getPieceCount(), reused.getPieceCount());
            EXPECT_EQ(std::memcmp(&incA, &incB, sizeof incA), 0);
            EXPECT_EQ(stepsA, stepsB);
            for (int32_t i = 0; i < fresh.getPieceCount(); ++i) {
                const EnvCurvePiece_c& a = fresh.piece(i);
                const EnvCurvePiece_c& b = reused.piece(i);
                ASSERT_EQ(std::memcmp(&a.endLevel, &b.endLevel, sizeof a.endLevel), 0) << round << " " << s << " " << i;
                ASSERT_EQ(std::memcmp(&a.increment, &b.increment, sizeof a.increment), 0) << round << " " << s << " " << i;
                ASSERT_EQ(a.steps, b.steps);
            }
        }
    }
}

TEST(EnvCurve, OneSecondAttackIsCutIntoThirtyTwoPiecesOfAboutEqualLength)
{
    EnvCurveTable_c table;
    float inc = 0.0f;
    int32_t steps = 0;
    ASSERT_TRUE(table.build(0.0f, 1.0f, 5512, 0.71f, kRate44, inc, steps));
    // m = int(5512.5 x 0.0125) = 68, n = int(5512 / 68 + 0.5) = 81, clamped to 32.
    ASSERT_EQ(table.getPieceCount(), 32);
    int32_t sum = 0;
    float previous = 0.0f;
    for (int32_t i = 0; i < 32; ++i) {
        const EnvCurvePiece_c& p = table.piece(i);
        EXPECT_TRUE(p.steps == 172 || p.steps == 173) << i;
        sum += p.steps;
        // Curve c <= 1: level = 1 - (1 - t)^(1 / c).
        double t = (i + 1) * (0.999999 / 32);
        EXPECT_NEAR(p.endLevel, 1.0 - std::pow(1.0 - t, 1.0 / 0.71), 2e-6) << i;
        EXPECT_NEAR(p.increment * p.steps, p.endLevel - previous, 1e-6) << i;
        EXPECT_GT(p.endLevel, previous);
        previous = p.endLevel;
    }
    EXPECT_EQ(sum, 5512);
    EXPECT_EQ(steps, table.piece(0).steps);
    EXPECT_FLOAT_EQ(inc, table.piece(0).increment);
    // Fast first: the first piece rises more than the last.
    EXPECT_GT(table.piece(0).endLevel, 1.0f - table.piece(30).endLevel);
    EXPECT_LE(previous, 1.0f);
    EXPECT_GT(previous, 0.9999f);
}

TEST(EnvCurve, CurvesAboveOneStartSlowlyAndOneIsStraight)
{
    EnvCurveTable_c table;
    float inc;
    int32_t steps;
    ASSERT_TRUE(table.build(1.0f, 0.0f, 2000, 1.5f, kRate44, inc, steps));
    int32_t n = table.getPieceCount();
    ASSERT_EQ(n, 29); // int(2000 / 68 + 0.5)
    // c > 1: level = s + d t^(1 / (2 - c)) = 1 - t^2.
    for (int32_t i = 0; i < n; ++i) {
        double t = (i + 1) * (0.999999 / n);
        EXPECT_NEAR(table.piece(i).endLevel, 1.0 - t * t, 2e-6);
    }
    ASSERT_TRUE(table.build(0.2f, 0.8f, 1000, 1.0f, kRate44, inc, steps));
    for (int32_t i = 0; i < table.getPieceCount(); ++i) {
        double t = (i + 1) * (0.999999 / table.getPieceCount());
        EXPECT_NEAR(table.piece(i).endLevel, 0.2 + 0.6 * t, 1e-6);
    }
}

TEST(EnvCurve, NearTargetIsOnePieceAndTooLowARateBuildsNothing)
{
    EnvCurveTable_c table;
    float inc;
    int32_t steps;
    ASSERT_TRUE(table.build(0.5f, 0.515f, 3000, 0.33f, kRate44, inc, steps));
    EXPECT_EQ(table.getPieceCount(), 1);
    EXPECT_EQ(steps, 3000);
    // 12.5 ms is less than one control step below 80 steps per second.
    EXPECT_FALSE(table.build(0.0f, 1.0f, 100, 0.5f, 60.0f, inc, steps));
    EXPECT_EQ(table.getPieceCount(), 0);
    EXPECT_FALSE(table.next(inc, steps));
}

TEST(EnvCurve, WalkingThePiecesEndsAfterTheLast)
{
    EnvCurveTable_c table;
    float inc;
    int32_t steps;
    ASSERT_TRUE(table.build(0.0f, 1.0f, 400, 0.71f, kRate44, inc, steps));
    int32_t n = table.getPieceCount();
    ASSERT_EQ(n, 6);
    int32_t total = steps;
    int32_t seen = 1;
    while (table.next(inc, steps)) {
        total += steps;
        ++seen;
    }
    EXPECT_EQ(seen, n);
    EXPECT_EQ(total, 400);
}

TEST(EnvCurve, ResumeFindsThePieceHoldingTheLevel)
{
    EnvCurveTable_c table;
    float inc;
    int32_t steps;
    // A release from full level, 1 s.
    ASSERT_TRUE(table.build(1.0f, 0.0f, 5512, 0.33f, kRate44, inc, steps));
    float value = -1.0f;
    table.resumeAtLevel(0.5f, value, inc, steps);
    EXPECT_FLOAT_EQ(value, 0.5f);
    int32_t i = table.getPieceIndex();
    float start = i == 0 ? 1.0f : table.piece(i - 1).endLevel;
    float end = table.piece(i).endLevel;
    EXPECT_GE(start, 0.5f);
    EXPECT_LE(end, 0.5f);
    EXPECT_FLOAT_EQ(inc, table.piece(i).increment);
    // The part of the piece already passed is dropped.
    int32_t full = 5512 / 32; // 172 or 173
    double passed = (0.5 - start) / (end - start);
    EXPECT_NEAR(steps, full - int(full * passed), 1.5);
    EXPECT_GE(steps, 1);

    // A level outside every piece: one step, no slope.
    ASSERT_TRUE(table.build(1.0f, 0.6f, 1000, 0.33f, kRate44, inc, steps));
    table.resumeAtLevel(0.2f, value, inc, steps);
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_EQ(inc, 0.0f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(table.getPieceIndex(), table.getPieceCount() - 1);
    EXPECT_FALSE(table.next(inc, steps));
}

} // namespace

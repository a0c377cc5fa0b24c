// The ring modulator and distortion modules on real buses.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/ringdist/DistSimp2.h"
#include "engine/modules/ringdist/RingMod.h"
#include "host/synth/AudioGlobals.h"

namespace {

// Gives each test four fresh buses with room for 256 frames, opened for a block of 64. The second
// oscillator bus and the filter bus are set up for two channels, as the stereo test needs.
class Buses : public ::testing::Test {
protected:
    InBuffer2_c osc1, osc2, filter, other;
    void SetUp() override
    {
        osc1.init("RngBuf0", 256, 1, gSilenceBlock, true, false);
        osc2.init("RngBuf1", 256, 2, gSilenceBlock, true, false);
        filter.init("FilBuf0", 256, 2, gSilenceBlock, true, false);
        other.init("FilBufx", 256, 1, gSilenceBlock, true, false);
        for (InBuffer2_c* b : {&osc1, &osc2, &filter, &other})
            b->beginBlock(64);
    }
    static std::vector<float> ramp(float a, float step, int n)
    {
        std::vector<float> x(n);
        for (int i = 0; i < n; ++i)
            x[i] = a + step * i;
        return x;
    }
};

TEST_F(Buses, RingModulatorMonoAfterANoteStart)
{
    ParaSet_c* set = nullptr;
    RingMod_c ring;
    ring.defineParameters(&set, 1);
    float gains[8], depths[8];
    for (int i = 0; i < 8; ++i) {
        gains[i] = 1.0f;
        depths[i] = 0.5f;
    }
    // Readiness is worked out only in this call, so it has to be repeated after the arrays are
    // set.
    ring.checkReady();
    EXPECT_FALSE(ring.isActive()); // no arrays yet
    ring.setArrays(gains, depths);
    ring.checkReady();
    ASSERT_TRUE(ring.isActive());
    ring.setInput(&osc1);
    ring.setSecondInput(&osc2);
    ring.setOutputs(&filter, nullptr);
    // With keepLevel false the ramps begin at 0, which the expected values below rely on.
    ring.startNote(0, Note_c(60, 100), false);

    std::vector<float> a = ramp(0.2f, 0.01f, 64), b = ramp(0.6f, -0.005f, 64);
    osc1.writeMono(a.data(), 64);
    osc2.writeMono(b.data(), 64);
    ring.render(64);
    // Two mono inputs must leave the output bus mono.
    ASSERT_TRUE(filter.hasMonoContent());
    const float* out = filter.getChannel(0);
    for (int i = 0; i < 8; ++i) {
        // At i = 3, for example, the gain is 0.5 and the depth 0.25, halfway to the targets of 1.0
        // and 0.5.
        float g = 0.125f * (i + 1), d = 0.0625f * (i + 1);
        EXPECT_NEAR(out[i], ((1 - d) + d * a[i]) * b[i] * g, 2e-6) << i;
    }
    for (int i = 8; i < 64; ++i)
        EXPECT_NEAR(out[i], (0.5f + 0.5f * a[i]) * b[i], 2e-6) << i;
}

TEST_F(Buses, EitherStereoInputMakesTheRingModulatorStereo)
{
    ParaSet_c* set = nullptr;
    RingMod_c ring;
    ring.defineParameters(&set, 1);
    float gains[8] = {1, 1, 1, 1, 1, 1, 1, 1}, depths[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ring.setArrays(gains, depths);
    ring.checkReady();
    ring.setInput(&osc1);
    ring.setSecondInput(&osc2);
    ring.setOutputs(&filter, nullptr);
    ring.startNote(0, Note_c(60, 100), true); // keepLevel: the ramps stay where they were
    std::vector<float> a(64, 0.5f), l(64, 0.4f), r(64, -0.2f);
    osc1.writeMono(a.data(), 64);
    // Only the second input is stereo. The mono input then serves both sides, giving 0.2 on the
    // left and -0.1 on the right.
    osc2.writeStereo(l.data(), r.data(), 64);
    ring.render(64);
    ASSERT_TRUE(filter.hasStereoContent());
    // Gain and depth ramp from 0 over the first 8 samples, then the product of the inputs.
    EXPECT_NEAR(filter.getChannel(0)[40], 0.5f * 0.4f, 1e-6);
    EXPECT_NEAR(filter.getChannel(1)[40], 0.5f * -0.2f, 1e-6);
}

TEST_F(Buses, DistortionInPlaceAndIntoAnotherBus)
{
    ParaSet_c* set = nullptr;
    DistSimp2_c dist;
    dist.defineParameters(&set, 1);
    dist.startNote(0, Note_c(60, 100), false);
    EXPECT_EQ(dist.getOutputValue(0), 0.0f);
    // The parameter counts in hundredths: 100 appears as 1.0 at output 0. Output 1 stays at 0.
    dist.setValue(0, DistSimp2_c::kIntense, 100);
    EXPECT_FLOAT_EQ(dist.getOutputValue(0), 1.0f);
    EXPECT_EQ(dist.getOutputValue(1), 0.0f);

    std::vector<float> x = {1.0f, -1.0f, 0.001f, 0.0f};
    x.resize(64, 0.5f);
    other.writeMono(x.data(), 64);
    dist.setInput(&other);
    dist.setOutputs(&other, nullptr);
    dist.shapeBlock(64);
    const float* y = other.getChannel(0);
    // At full intensity an input of 1 gives 0.4 / 1.001 = 0.3996, and 0.001 gives 0.0004 / 0.002 =
    // 0.2. An input of 0 must stay exactly 0.
    EXPECT_NEAR(y[0], 0.3996f, 1e-4);
    EXPECT_NEAR(y[1], -0.3996f, 1e-4);
    EXPECT_NEAR(y[2], 0.2f, 1e-4);
    EXPECT_EQ(y[3], 0.0f);

    // A different output bus receives the shaped input added to what it holds.
    InBuffer2_c src, dst;
    // Both buses need their own init and beginBlock before anything is written, since the fixture
    // prepares only its four members.
    src.init("a", 256, 1, gSilenceBlock, true, false);
    dst.init("b", 256, 1, gSilenceBlock, true, false);
    src.beginBlock(16);
    dst.beginBlock(16);
    std::vector<float> s(16, 1.0f), d(16, 0.25f);
    src.writeMono(s.data(), 16);
    dst.writeMono(d.data(), 16);
    dist.setInput(&src);
    dist.setOutputs(&dst, nullptr);
    dist.shapeBlock(16);
    // The bus held 0.25 and the shaped 1.0 adds 0.3996, which makes 0.6496.
    EXPECT_NEAR(dst.getChannel(0)[5], 0.25f + 0.3996f, 1e-4);
    // The input bus must come out unchanged when the output goes elsewhere.
    EXPECT_FLOAT_EQ(src.getChannel(0)[5], 1.0f);
}

TEST_F(Buses, DistortionAtZeroIntenseInPlaceKeepsSamplesAndBusState)
{
    ParaSet_c* set = nullptr;
    DistSimp2_c dist;
    dist.defineParameters(&set, 1);
    dist.startNote(0, Note_c(60, 100), false);
    ASSERT_EQ(dist.getOutputValue(0), 0.0f);
    dist.setInput(&other);
    dist.setOutputs(&other, nullptr);

    // A bus holding closed mono content: samples and state stay.
    std::vector<float> x = {1.0f, -1.0f, 0.001f, -0.0f, 3.0e-39f};
    // The first five samples include -0.0 and a denormal number, which arithmetic could turn into
    // +0.0 or 0. The rest is filled up with 0.5.
    x.resize(64, 0.5f);
    other.writeMono(x.data(), 64);
    dist.shapeBlock(64);
    EXPECT_TRUE(other.hasMonoContent());
    EXPECT_EQ(other.getWriteState(), InBuffer2_c::kWritten);
    // The bytes are compared, because == would treat -0.0 and 0.0 as equal.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(std::memcmp(&other.getChannel(0)[i], &x[i], sizeof(float)), 0) << i;

    // A bus that got nothing yet is still opened and closed: it then holds its silence as
    // mono content, as with any intensity.
    other.beginBlock(64);
    // Starting a new block drops the earlier content, so the bus counts as empty here.
    ASSERT_FALSE(other.hasMonoContent());
    dist.shapeBlock(64);
    EXPECT_TRUE(other.hasMonoContent());
    EXPECT_EQ(other.getWriteState(), InBuffer2_c::kWritten);
    EXPECT_EQ(other.getChannel(0)[1], gSilenceBlock[1]);
}

TEST_F(Buses, DistortionWithoutARowLeavesTheBus)
{
    // defineParameters is not called, so the module has no parameter row to take an intensity
    // from.
    DistSimp2_c dist;
    std::vector<float> x(64, 0.9f);
    other.writeMono(x.data(), 64);
    dist.setInput(&other);
    dist.setOutputs(&other, nullptr);
    // Without a row the call must do nothing: the 0.9 written above has to be read back as it was.
    dist.shapeBlock(64);
    EXPECT_FLOAT_EQ(other.getChannel(0)[10], 0.9f);
}

} // namespace

// The chorus module with its LFOs and buses, as the instrument runs it.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/chorus/Chorus1.h"
#include "engine/modules/lfo/LfoRate.h"
#include "host/synth/AudioGlobals.h"

namespace {

// Runs the chorus on a mono input bus and a stereo output bus, one block at a time, and checks
// what comes out or what its core and LFOs hold. SetUp registers the parameters, starts the module
// at 44.1 kHz and only then connects the buses. Tests change stored parameter values through set()
// and render through block(). The ring, the LFO positions and the tail carry over from block to
// block, so the order of calls within a test matters.
class ChorusModule : public ::testing::Test {
protected:
    ParaSet_c* chorusSet = nullptr;
    ParaSet_c* lfoSets[4] = {};
    Chorus1_c chorus;
    InBuffer2_c eff, out;

    void SetUp() override
    {
        chorus.defineParameters(&chorusSet, 1);
        for (int i = 0; i < 4; ++i)
            chorus.lfo(i).defineParameters(&lfoSets[i], 1);
        start(44100.0f);
        eff.init("EffBuf0", 256, 1, gSilenceBlock, false, true);
        out.init("OutBuf", 256, 2, gSilenceBlock, false, true);
        chorus.setInput(&eff);
        chorus.setOutputs(&out, nullptr);
    }
    void start(float rate)
    {
        // The rate goes in before the note starts, since the ring size and the LFO step counts
        // checked below follow from it.
        chorus.setSampleRate(rate);
        chorus.noteOn(0, Note_c(60, 100), false, false);
        chorus.reset();
    }
    void set(int32_t p, int32_t v)
    {
        chorus.setValue(0, p, v);
        // setValue is followed by recalc for the same parameter; the change may still wait for
        // applyPendingSettings or the next control step.
        chorus.recalc(kRecalcParamChanged, 0, p);
    }
    // One block; returns whether the chorus rendered.
    bool block(const std::vector<float>& in, std::vector<float>* left = nullptr,
               std::vector<float>* right = nullptr)
    {
        int32_t n = static_cast<int32_t>(in.size());
        eff.beginBlock(n);
        out.beginBlock(n);
        eff.writeMono(in.data(), n);
        bool ran = chorus.processWithTail(eff.getWriteState() != 0, n);
        // Pass both pointers or neither: right is dereferenced whenever left is set. The copy is
        // taken even when the chorus did not render.
        if (left) {
            left->assign(out.getChannel(0), out.getChannel(0) + n);
            right->assign(out.getChannel(1), out.getChannel(1) + n);
        }
        return ran;
    }
};

TEST_F(ChorusModule, DefaultsSetTheDelaysMixAndLfoRates)
{
    ASSERT_TRUE(chorus.isActive());
    // Brings pending settings into the core before its fields are read, as no block has been
    // rendered yet.
    chorus.applyPendingSettings();
    const ChorusCore_c& c = chorus.getCore();
    EXPECT_EQ(c.bufferSize, 1024);
    // 88.2 frames at 44.1 kHz are 2 ms.
    EXPECT_NEAR(c.delaySamples, 88.2f, 1e-4);
    EXPECT_NEAR(c.wetA, 0.3768f, 1e-6);
    EXPECT_NEAR(c.dryGain, 0.628f, 1e-6);
    // "Chorus Speed" 0.5 Hz, spread 0.3: LFO rows 0.50, 0.34 and 0.65 Hz (the spread products
    // in double precision of the single-precision 0.3).
    EXPECT_EQ(chorus.lfo(0).getValue(0, LFOSimp_c::kFrequency), 50);
    // Rates are stored in hundredths and cut, not rounded. The float 0.3 lies slightly above 0.3,
    // so 0.5 x (1 - 0.3) falls just below 0.35 and gives 34, while 0.5 x 1.3 lands just above 0.65
    // and gives 65.
    EXPECT_EQ(chorus.lfo(1).getValue(0, LFOSimp_c::kFrequency), 34);
    EXPECT_EQ(chorus.lfo(2).getValue(0, LFOSimp_c::kFrequency), 65);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chorus.lfo(i).getValue(0, LFOSimp_c::kTempo), kLfoTempoOff);
    // Started as triangles at 0, rising; the fourth LFO stays unconnected.
    const ChorusTapSegments_c& seg = chorus.getTapSegments();
    EXPECT_EQ(seg.value[0], 0.0f);
    // A quarter of the 2 s period is 0.5 s; at 44100 / 8 = 5512.5 control steps per second that is
    // 2756.25, cut to 2756.
    EXPECT_EQ(seg.steps[0], 2756);
    EXPECT_GT(seg.increment[0], 0.0f);
    EXPECT_EQ(chorus.lfo(0).getWaveform(), kLfoTriang);
    EXPECT_FALSE(chorus.lfo(3).isConnected());
    EXPECT_FLOAT_EQ(chorus.getTailSeconds(), 0.01f);
}

TEST_F(ChorusModule, WetlessChorusPassesTheDryInput)
{
    set(Chorus1_c::kWet, 0);
    std::vector<float> in(256), l, r;
    for (int i = 0; i < 256; ++i)
        in[i] = 0.3f * std::sin(0.05f * i);
    ASSERT_TRUE(block(in, &l, &r));
    for (int i = 0; i < 256; ++i) {
        ASSERT_NEAR(l[i], in[i] + gSilenceBlock[i], 1e-6) << i;
        ASSERT_NEAR(r[i], in[i] + gSilenceBlock[i], 1e-6) << i;
    }
}

TEST_F(ChorusModule, LeftAndRightDifferWithStereoWidth)
{
    std::vector<float> in(256), l, r;
    double diff = 0, sum = 0;
    for (int b = 0; b < 200; ++b) {
        for (int i = 0; i < 256; ++i)
            in[i] = 0.3f * std::sin(0.021f * (b * 256 + i));
        block(in, &l, &r);
        // Skips the first 21 blocks, about 0.12 s, so the start does not count in the comparison.
        if (b > 20)
            for (int i = 0; i < 256; ++i) {
                diff += std::fabs(l[i] - r[i]);
                sum += std::fabs(l[i]) + std::fabs(r[i]);
            }
    }
    EXPECT_GT(diff, 0.05 * sum);
    // Width 0: the same wet signal on both sides.
    set(Chorus1_c::kStereo, 0);
    block(in, &l, &r);
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ(l[i], r[i]);
}

TEST_F(ChorusModule, FourTapModeStartsTheSpreadTapsOnTapOne)
{
    std::vector<float> in(256, 0.1f);
    for (int b = 0; b < 10; ++b)
        block(in);
    set(Chorus1_c::kMode, 1);
    chorus.applyPendingSettings(); // what the next control step does first
    const ChorusCore_c& c = chorus.getCore();
    EXPECT_EQ(c.tapPos[2], c.tapPos[0]);
    EXPECT_EQ(c.tapPos[3], c.tapPos[0]);
    block(in);
    EXPECT_NE(c.tapPos[2], c.tapPos[3]);
}

TEST_F(ChorusModule, TailAfterTheInputFallsSilent)
{
    std::vector<float> in(256, 0.2f), silence(256, 0.0f);
    EXPECT_TRUE(block(in));
    // 0.01 s = 441 frames: two more blocks, then it stops.
    EXPECT_TRUE(block(silence));
    EXPECT_TRUE(block(silence));
    // The silent blocks use up 256 and then 512 frames against a tail of 441, so the third finds
    // nothing left.
    EXPECT_FALSE(block(silence));
}

TEST_F(ChorusModule, RestartAfterSilenceDoesNotReplayTheOldRing)
{
    // Long taps (up to about 22 ms) reach past the 10 ms tail into the old sound.
    set(Chorus1_c::kDry, 0);
    set(Chorus1_c::kTime, 600);
    set(Chorus1_c::kTimeSpread, 90);
    set(Chorus1_c::kMode, 1);
    std::vector<float> loud(256, 0.5f), silence(256, 0.0f), faint(256, 0.001f), l, r;
    // Until LFO 2 holds tap 3 far back (about 20 ms).
    for (int b = 0; b < 2000 && chorus.getTapSegments().value[1] > -0.8f; ++b)
        block(loud);
    // Confirms that the loop stopped on the LFO position and not on its limit of 2000 blocks.
    ASSERT_LE(chorus.getTapSegments().value[1], -0.8f);
    while (block(silence)) {
    }
    block(faint, &l, &r);
    // With the dry signal off only the taps are heard; remains of the 0.5 signal would stand far
    // above this limit.
    for (int i = 0; i < 256; ++i)
        ASSERT_LT(std::fabs(l[i]), 0.002f) << i;
}

TEST_F(ChorusModule, RingFollowsTheSampleRate)
{
    start(48000.0f);
    EXPECT_EQ(chorus.getCore().bufferSize, 2048);
    EXPECT_TRUE(chorus.isActive());
    start(96000.0f);
    EXPECT_EQ(chorus.getCore().bufferSize, 4096);
    // At 22 kHz or below the chorus is off and renders nothing.
    start(22000.0f);
    EXPECT_FALSE(chorus.isActive());
    std::vector<float> in(256, 0.2f), l, r;
    block(in, &l, &r);
    EXPECT_FALSE(out.hasStereoContent());
}

} // namespace

// The chorus ring, taps and mix, driven with LFO segments held still.
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/modules/chorus/ChorusCore.h"

namespace {

// LFO segments that stand still at given values.
struct StillLfos : ChorusLfoDriver_i {
    ChorusTapSegments_c seg;
    int calls = 0;
    explicit StillLfos(float v1 = 0, float v2 = 0, float v3 = 0)
    {
        const float v[3] = {v1, v2, v3};
        for (int i = 0; i < 3; ++i) {
            seg.value[i] = v[i];
            seg.increment[i] = 0.0f;
            seg.steps[i] = 1000000000;
        }
    }
    void nextTapSegment(int32_t lfo) override
    {
        ++calls;
        seg.steps[lfo] = 1000000000;
    }
};

struct Render {
    std::vector<float> left, right;
};

// Renders `in` through the chorus in blocks of 256 (mono input, or stereo with the right
// channel given).
Render run(ChorusCore_c& c, StillLfos& lfo, const std::vector<float>& in, bool four,
           const std::vector<float>* inRight = nullptr)
{
    Render r;
    r.left.assign(in.size(), 0.0f);
    r.right.assign(in.size(), 0.0f);
    for (size_t at = 0; at < in.size(); at += 256) {
        int32_t n = static_cast<int32_t>(std::min<size_t>(256, in.size() - at));
        if (inRight) {
            if (four)
                c.renderStereoFourTap(&in[at], &(*inRight)[at], &r.left[at], &r.right[at], n, lfo.seg, &lfo);
            else
                c.renderStereoTwoTap(&in[at], &(*inRight)[at], &r.left[at], &r.right[at], n, lfo.seg, &lfo);
        } else if (four) {
            c.renderMonoFourTap(&in[at], &r.left[at], &r.right[at], n, lfo.seg, &lfo);
        } else {
            c.renderMonoTwoTap(&in[at], &r.left[at], &r.right[at], n, lfo.seg, &lfo);
        }
    }
    return r;
}

// Centre of mass of |x| from `from` on: where an impulse came out.
double centre(const std::vector<float>& x, size_t from)
{
    double s = 0, w = 0;
    for (size_t i = from; i < x.size(); ++i) {
        s += std::fabs(x[i]) * i;
        w += std::fabs(x[i]);
    }
    return w > 0 ? s / w : -1;
}

// Only the wet taps sound: wetA and wetB as given, no dry signal.
void wetOnly(ChorusCore_c& c, float wetA, float wetB)
{
    c.applyPending(); // what the next control step would take over, first
    c.wetA = wetA;
    c.wetB = wetB;
    c.dryGain = 0.0f;
}

TEST(ChorusCore, RingHoldsTheLongestTapAtEverySampleRate)
{
    struct Case {
        double rate;
        int32_t size;
    };
    // The longest tap is about 22.1 ms; with the step lag and slack it needs more than
    // 1 + 0.012 x rate at 32 and 48 kHz (and 96 kHz).
    const Case cases[] = {{22050, 512}, {32000, 1024}, {44100, 1024}, {48000, 2048},
                          {88200, 2048}, {96000, 4096}, {192000, 8192}};
    for (const Case& k : cases) {
        EXPECT_EQ(ChorusCore_c::ringSizeFor(k.rate), k.size) << k.rate;
        EXPECT_NEAR(ChorusCore_c::maxTargetDistance(k.rate), 0.0221235 * k.rate, 1e-6 * k.rate);
        ChorusCore_c c;
        ASSERT_TRUE(c.allocate(k.rate));
        EXPECT_EQ(c.bufferMask, k.size - 1);
        EXPECT_GE(c.maxDistance, ChorusCore_c::maxTargetDistance(k.rate));
        EXPECT_EQ(c.writeCount, 100);
    }
    ChorusCore_c none;
    EXPECT_FALSE(none.allocate(0.0));
    EXPECT_FALSE(none.hasBuffer());
}

TEST(ChorusCore, DefaultMixAndDelays)
{
    ChorusCore_c c;
    c.setDelay(2.0f, 0.3f, 44100.0f);
    EXPECT_EQ(c.delaySamples, 0.0f); // in use from the next control step
    c.applyPending();
    EXPECT_NEAR(c.delaySamples, 88.2f, 1e-4);
    EXPECT_NEAR(c.spreadUp, 88.2f * 1.369f, 1e-3);
    EXPECT_NEAR(c.spreadDown, 88.2f * 0.568f, 1e-3);
    c.setMix(0.6f, false, 1.0f, 1.0f);
    c.applyPending();
    EXPECT_NEAR(c.wetA, 0.3768f, 1e-6);
    EXPECT_NEAR(c.wetB, 0.0f, 1e-7);
    EXPECT_NEAR(c.dryGain, 0.628f, 1e-6);
    c.setMix(0.6f, false, 0.0f, 1.0f); // no width: the same wet on both sides
    c.applyPending();
    EXPECT_NEAR(c.wetA, 0.5f * 0.6f * (1 - 0.258f), 1e-6);
    EXPECT_FLOAT_EQ(c.wetA, c.wetB);
    c.setMix(0.6f, true, 1.0f, 1.0f); // inverted: signs change, compensation stays
    c.applyPending();
    EXPECT_NEAR(c.wetA, -0.3768f, 1e-6);
    EXPECT_NEAR(c.dryGain, 0.628f, 1e-6);
}

class ChorusImpulse : public ::testing::Test {
protected:
    // An impulse after the taps have settled on their targets.
    static constexpr size_t kAt = 6000;
    std::vector<float> impulse(size_t length) const
    {
        std::vector<float> x(length, 0.0f);
        x[kAt] = 1.0f;
        return x;
    }
};

TEST_F(ChorusImpulse, DelayIsTheBaseDelayPlusOneControlStep)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(1.0f, 0.3f, 44100.0f);
    c.setMix(1.0f, false, 1.0f, 0.0f);
    wetOnly(c, 1.0f, 0.0f);
    StillLfos lfo(0.0f);
    Render r = run(c, lfo, impulse(8192), false);
    // 44.1 samples of delay, 8 of step lag: split between 52 and 53 after the impulse.
    EXPECT_NEAR(r.left[kAt + 52], 0.9f, 1e-4);
    EXPECT_NEAR(r.left[kAt + 53], 0.1f, 1e-4);
    EXPECT_NEAR(centre(r.left, kAt), kAt + 52.1, 1e-3);
    EXPECT_NEAR(centre(r.right, kAt), kAt + 52.1, 1e-3); // LFO at 0: both taps alike
}

TEST_F(ChorusImpulse, LeftAndRightTapsMoveApartWithTheLfo)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(3.0f, 0.3f, 44100.0f);
    wetOnly(c, 1.0f, 0.0f);
    StillLfos lfo(0.5f);
    Render r = run(c, lfo, impulse(8192), false);
    double d = 3.0 * 44.1;
    EXPECT_NEAR(centre(r.left, kAt) - kAt, (1 + 0.33333) * d + 8, 0.05);
    EXPECT_NEAR(centre(r.right, kAt) - kAt, (1 - 0.33333) * d + 8, 0.05);
}

TEST_F(ChorusImpulse, LargeSpreadNeverReadsAheadOfTheWritePosition)
{
    // 6 ms and spread 0.9: spreadDown is negative, so tap 4 aims ahead of the write count.
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(6.0f, 0.9f, 44100.0f);
    c.applyPending();
    ASSERT_LT(c.spreadDown, 0.0f);
    wetOnly(c, 0.0f, 1.0f); // left = tap 2 + tap 4
    StillLfos lfo(0.0f, 0.0f, 0.0f);
    Render r = run(c, lfo, impulse(6000 + 4 * 1024), true);
    // Tap 4 is held at the write position: out after the step lag.
    EXPECT_NEAR(r.left[kAt + 8], 1.0f, 1e-6);
    for (size_t i = kAt; i < kAt + 8; ++i)
        EXPECT_EQ(r.left[i], 0.0f) << i - kAt;
    // Tap 2 after 6 ms + 8; then nothing ever again: no stale slot of the ring is read.
    EXPECT_GT(std::fabs(r.left[kAt + 272]) + std::fabs(r.left[kAt + 273]), 0.99f);
    for (size_t i = kAt + 300; i < r.left.size(); ++i)
        ASSERT_EQ(r.left[i], 0.0f) << i - kAt;
}

TEST_F(ChorusImpulse, LongestFourTapDelayFitsTheRingAt48k)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(48000.0));
    c.setDelay(6.0f, 0.9f, 48000.0f);
    wetOnly(c, 1.0f, 0.0f); // left = tap 1 + tap 3
    StillLfos lfo(0.0f, -1.0f, 0.0f); // tap 3 at 1.75 x spreadUp, about 22.1 ms
    c.alignSpreadTaps();
    Render r = run(c, lfo, impulse(6000 + 4096), true);
    double tap3 = 1.75 * c.spreadUp;
    ASSERT_GT(tap3, 1024.0);
    // Tap 1 at 288 + 8; tap 3 at 1062 + 8, the whole impulse present.
    double sum = 0;
    for (size_t i = kAt + 1000; i < r.left.size(); ++i)
        sum += r.left[i];
    EXPECT_NEAR(sum, 1.0, 1e-5);
    EXPECT_NEAR(centre(r.left, kAt + 1000) - kAt, tap3 + 8, 0.05);
}

TEST_F(ChorusImpulse, TapsCatchUpAtTheClampedSpeed)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(1.0f, 0.3f, 44100.0f);
    StillLfos lfo(0.0f);
    std::vector<float> in(64, 0.0f);
    run(c, lfo, in, false);
    // Cleared taps start at 0, 100 samples behind; the target is ahead, so they move at
    // 1.26 samples per sample.
    EXPECT_NEAR(c.tapPos[0], 64 * 1.26, 1e-9);
    EXPECT_NEAR(c.tapAdvance[0], 1.26, 1e-12);
    // Settled after about 184 samples (0.26 per sample for 48 samples), then at 1.
    std::vector<float> more(256, 0.0f);
    run(c, lfo, more, false);
    EXPECT_NEAR(c.writeCount - c.tapPos[0], 44.1 + 8, 1e-3);
    EXPECT_NEAR(c.tapAdvance[0], 1.0, 1e-3);
}

TEST(ChorusCore, NotANumberDoesNotStayInTheRing)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(2.0f, 0.3f, 44100.0f);
    c.setMix(0.6f, false, 1.0f, 0.0f);
    StillLfos lfo(std::nanf(""), 0, 0);
    std::vector<float> in(4096, 0.25f);
    in[1000] = std::nanf("");
    in[1001] = INFINITY;
    Render r = run(c, lfo, in, true);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE(std::isfinite(r.left[i]) && std::isfinite(r.right[i])) << i;
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::isfinite(c.tapPos[k]));
    for (int32_t i = 0; i < c.bufferSize; ++i)
        ASSERT_TRUE(std::isfinite(c.buffer()[i]));
}

TEST(ChorusCore, RenormalisingTheWriteCountKeepsTheDelay)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(1.0f, 0.3f, 44100.0f);
    wetOnly(c, 1.0f, 0.0f);
    StillLfos lfo(0.0f);
    std::vector<float> silence(256, 0.0f), out(256), outR(256);
    // Past one million samples the count wraps back into the ring's range.
    while (c.writeCount < ChorusCore_c::kRenormaliseAt - 300)
        c.renderMonoTwoTap(silence.data(), out.data(), outR.data(), 256, lfo.seg, &lfo);
    std::vector<float> x(1024, 0.0f);
    x[400] = 1.0f; // crosses the renormalisation
    Render r = run(c, lfo, x, false);
    EXPECT_LT(c.writeCount, 3 * 1024);
    EXPECT_NEAR(centre(r.left, 400) - 400, 52.1, 1e-3);
    EXPECT_NEAR(c.writeCount - c.tapPos[0], 44.1 + 8, 1.0);
}

} // namespace

namespace {

// LFO segments that run up and down: every segment of 37 steps turns the direction.
struct MovingLfos : ChorusLfoDriver_i {
    ChorusTapSegments_c seg;
    MovingLfos()
    {
        for (int i = 0; i < 3; ++i) {
            seg.value[i] = -0.5f + 0.3f * static_cast<float>(i);
            seg.increment[i] = 0.013f * static_cast<float>(i + 1);
            seg.steps[i] = 37;
        }
    }
    void nextTapSegment(int32_t lfo) override
    {
        seg.increment[lfo] = -seg.increment[lfo];
        seg.steps[lfo] = 37;
    }
};

} // namespace

// Control steps follow the chorus's own sample count: the same input cut into calls of any
// lengths gives the same samples, also across the write count's renormalisation. Calls of
// one sample run the samples one by one; longer ones four at a time where a step allows:
// both give the same samples, non-finite inputs (silence) included.
TEST(ChorusCore, AnyCuttingOfTheInputGivesTheSameOutput)
{
    constexpr size_t kFrames = 6000;
    std::vector<float> in(kFrames), inRight(kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        in[i] = 0.3f * std::sin(0.05f * static_cast<float>(i)) + 0.1f * std::sin(0.31f * static_cast<float>(i));
        inRight[i] = 0.2f * std::sin(0.07f * static_cast<float>(i));
    }
    in[1001] = std::nanf("");
    in[2002] = INFINITY;
    inRight[2003] = -INFINITY;
    inRight[3001] = std::nanf("");
    const std::vector<std::vector<int32_t>> cuttings = {{256}, {1}, {13}, {64}, {333}, {4096}, {7, 250, 1, 90, 3}};
    for (bool stereo : {false, true}) {
        for (bool four : {false, true}) {
            std::vector<float> reference;
            for (const std::vector<int32_t>& cuts : cuttings) {
                ChorusCore_c c;
                ASSERT_TRUE(c.allocate(44100.0));
                c.setDelay(3.0f, 0.4f, 44100.0f);
                c.setMix(0.7f, false, 0.8f, 0.9f);
                c.writeCount = ChorusCore_c::kRenormaliseAt - 2500; // renormalises on the way
                MovingLfos lfo;
                std::vector<float> l(kFrames, 0.0f), r(kFrames, 0.0f);
                size_t k = 0;
                for (size_t at = 0; at < kFrames;) {
                    const int32_t n = static_cast<int32_t>(std::min<size_t>(cuts[k++ % cuts.size()], kFrames - at));
                    if (stereo && four)
                        c.renderStereoFourTap(&in[at], &inRight[at], &l[at], &r[at], n, lfo.seg, &lfo);
                    else if (stereo)
                        c.renderStereoTwoTap(&in[at], &inRight[at], &l[at], &r[at], n, lfo.seg, &lfo);
                    else if (four)
                        c.renderMonoFourTap(&in[at], &l[at], &r[at], n, lfo.seg, &lfo);
                    else
                        c.renderMonoTwoTap(&in[at], &l[at], &r[at], n, lfo.seg, &lfo);
                    at += static_cast<size_t>(n);
                }
                EXPECT_LT(c.writeCount, ChorusCore_c::kRenormaliseAt); // renormalised
                l.insert(l.end(), r.begin(), r.end());
                if (reference.empty()) {
                    reference = l;
                    continue;
                }
                size_t diff = 0;
                while (diff < l.size() && std::memcmp(&l[diff], &reference[diff], sizeof(float)) == 0)
                    ++diff;
                EXPECT_EQ(diff, l.size()) << (stereo ? "stereo" : "mono") << (four ? " four taps" : " two taps")
                                          << ", calls of " << cuts[0] << "...: first difference at " << diff;
            }
        }
    }
}

// Another thread changes the settings while the audio thread renders (run under
// ThreadSanitizer too): the audio thread takes them over at its control steps, and the tap
// alignment asked for is not lost.
TEST(ChorusCore, SettingsFromAnotherThreadAreTakenOverAtAControlStep)
{
    ChorusCore_c c;
    ASSERT_TRUE(c.allocate(44100.0));
    c.setDelay(2.0f, 0.3f, 44100.0f);
    c.setMix(0.6f, false, 1.0f, 1.0f);
    MovingLfos lfo;
    std::vector<float> in(256, 0.2f), l(256), r(256);
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        for (int i = 0; !stop.load(); ++i) {
            c.setDelay(1.0f + static_cast<float>(i % 50) * 0.1f, 0.3f, 44100.0f);
            c.setMix(static_cast<float>(i % 10) * 0.1f, (i & 1) != 0, 1.0f, 1.0f);
            c.alignSpreadTaps();
            std::this_thread::yield();
        }
    });
    for (int b = 0; b < 400; ++b) {
        c.renderMonoFourTap(in.data(), l.data(), r.data(), 256, lfo.seg, &lfo);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(l[static_cast<size_t>(i)]) && std::isfinite(r[static_cast<size_t>(i)]));
    }
    stop = true;
    gui.join();
    // The last settings arrive at the next control step, the alignment with them.
    c.setDelay(4.0f, 0.3f, 44100.0f);
    c.setMix(0.5f, false, 0.0f, 0.25f);
    c.alignSpreadTaps();
    c.renderMonoFourTap(in.data(), l.data(), r.data(), 8, lfo.seg, &lfo); // one whole step
    EXPECT_NEAR(c.delaySamples, 176.4f, 1e-3);
    EXPECT_FLOAT_EQ(c.wetA, c.wetB);
    c.alignSpreadTaps();
    c.applyPending();
    EXPECT_EQ(c.tapPos[2], c.tapPos[0]);
    EXPECT_EQ(c.tapPos[3], c.tapPos[0]);
}

// The audio bus: content kinds, silence tracking, scaled mixing and the view's offsets.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/buses/InBuffer2.h"

namespace {

struct Silence {
    std::array<float, InBuffer2_c::kSilenceFrames> v{};
    Silence()
    {
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = (i % 2 == 0) ? -1e-7f : 1e-7f;
    }
};
const Silence gQuiet;

std::vector<float> constant(int n, float x) { return std::vector<float>(static_cast<size_t>(n), x); }

class BusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mono.init("mono", 256, 1, gQuiet.v.data(), true, false);
        stereo.init("stereo", 256, 2, gQuiet.v.data(), false, true);
        ASSERT_TRUE(mono.isValid());
        ASSERT_TRUE(stereo.isValid());
    }
    InBuffer2_c mono;
    InBuffer2_c stereo;
};

TEST_F(BusTest, SilentWritesAreDroppedAndOneLoudSampleWritesTheBlock)
{
    mono.beginBlock(256);
    auto quiet = constant(256, 0.00001f);
    quiet[17] = -0.00001f;
    mono.writeMono(quiet.data(), 256);
    EXPECT_EQ(mono.getWriteState(), InBuffer2_c::kNothingWritten);
    EXPECT_FALSE(mono.hasMonoContent());

    quiet[200] = 0.00002f;
    mono.writeMono(quiet.data(), 256);
    EXPECT_EQ(mono.getWriteState(), InBuffer2_c::kWritten);
    EXPECT_TRUE(mono.hasMonoContent());
    EXPECT_FLOAT_EQ(mono.getChannel(0)[200], 0.00002f);

    // The next block starts empty again, and the channel is back to the faint pattern.
    mono.beginBlock(256);
    EXPECT_EQ(mono.getWriteState(), InBuffer2_c::kNothingWritten);
    EXPECT_FLOAT_EQ(mono.getChannel(0)[200], gQuiet.v[200]);
}

TEST_F(BusTest, AFreshBlockIsOneThatBeginBlockWouldLeaveAsItIs)
{
    // What each state answers for a block of 64 frames.
    struct Case {
        const char* what;
        void (*prepare)(InBuffer2_c& bus);
        bool fresh;
    } cases[] = {
        {"just begun", [](InBuffer2_c& b) { b.beginBlock(64); }, true},
        {"begun for another length", [](InBuffer2_c& b) { b.beginBlock(32); }, false},
        {"mono written", [](InBuffer2_c& b) {
             b.beginBlock(64);
             const auto x = constant(64, 0.5f);
             b.writeMono(x.data(), 64);
         }, false},
        {"only silence written (dropped)", [](InBuffer2_c& b) {
             b.beginBlock(64);
             const auto x = constant(64, 0.0f);
             b.writeMono(x.data(), 64);
         }, true},
        {"write still open", [](InBuffer2_c& b) {
             b.beginBlock(64);
             float* out = nullptr;
             b.beginMonoWrite(&out, false);
         }, false},
        {"offset moved", [](InBuffer2_c& b) {
             b.beginBlock(64);
             b.advance(16);
         }, false},
    };
    for (const Case& c : cases) {
        InBuffer2_c bus;
        bus.init("bus", 256, 1, gQuiet.v.data(), false, false);
        c.prepare(bus);
        EXPECT_EQ(bus.isFreshBlock(64), c.fresh) << c.what;
        if (c.fresh) {
            // Nothing that beginBlock sets differs.
            EXPECT_EQ(bus.getBlockFrames(), 64) << c.what;
            EXPECT_EQ(bus.getBlockOffset(), 0) << c.what;
            EXPECT_EQ(bus.getWriteState(), InBuffer2_c::kNothingWritten) << c.what;
        }
    }
    InBuffer2_c view;
    view.initView("view", 256, 2, gQuiet.v.data());
    view.beginBlock(64);
    EXPECT_FALSE(view.isFreshBlock(64)) << "a view clears its side buffers at every start";
}

TEST_F(BusTest, ContentKindsConvertOnWrite)
{
    auto a = constant(64, 0.5f);
    auto b = constant(64, 0.25f);
    auto c = constant(64, 0.125f);

    // Mono then stereo: the stereo data replaces both channels.
    stereo.beginBlock(64);
    stereo.writeMono(a.data(), 64);
    stereo.writeStereo(b.data(), c.data(), 64);
    EXPECT_TRUE(stereo.hasStereoContent());
    EXPECT_FLOAT_EQ(stereo.getChannel(0)[10], 0.25f);
    EXPECT_FLOAT_EQ(stereo.getChannel(1)[10], 0.125f);

    // Stereo then mono: the mono samples are added to both channels.
    stereo.beginBlock(64);
    stereo.writeStereo(b.data(), c.data(), 64);
    stereo.writeMono(a.data(), 64);
    EXPECT_TRUE(stereo.hasStereoContent());
    EXPECT_FLOAT_EQ(stereo.getChannel(0)[63], 0.75f);
    EXPECT_FLOAT_EQ(stereo.getChannel(1)[63], 0.625f);
    // A second mono write in the same block adds once more, not twice the first one.
    stereo.writeMono(a.data(), 64);
    EXPECT_FLOAT_EQ(stereo.getChannel(0)[0], 1.25f);
    EXPECT_FLOAT_EQ(stereo.getChannel(1)[0], 1.125f);

    const float* l = nullptr;
    const float* r = nullptr;
    ASSERT_TRUE(stereo.getStereoRead(&l, &r));
    const float* m = nullptr;
    EXPECT_FALSE(stereo.getMonoRead(&m, false));
    ASSERT_TRUE(stereo.getMonoRead(&m, true));
    EXPECT_FLOAT_EQ(m[5], (1.25f + 1.125f) * 0.5f);
}

TEST_F(BusTest, WritesReplaceAndMixesAdd)
{
    InBuffer2_c src;
    src.init("src", 256, 1, gQuiet.v.data(), true, false);
    auto a = constant(32, 0.5f);
    auto b = constant(32, 0.25f);

    mono.beginBlock(32);
    mono.writeMono(a.data(), 32);
    mono.writeMono(b.data(), 32);
    EXPECT_FLOAT_EQ(mono.getChannel(0)[3], 0.25f);

    mono.beginBlock(32);
    src.beginBlock(32);
    src.writeMono(a.data(), 32);
    mono.mixFrom(&src, 32, false, nullptr);
    mono.mixFrom(&src, 32, false, nullptr);
    EXPECT_NEAR(mono.getChannel(0)[3], 1.0f, 1e-6f);
    EXPECT_EQ(mono.getWriteState(), InBuffer2_c::kWritten);

    // A mono source into a stereo bus with forceStereo: channel 0 twice.
    stereo.beginBlock(32);
    stereo.mixFrom(&src, 32, true, nullptr);
    EXPECT_TRUE(stereo.hasStereoContent());
    EXPECT_NEAR(stereo.getChannel(1)[31], 0.5f, 1e-6f);
}

TEST_F(BusTest, ScaledMixReadsOneGainPerEightFrames)
{
    InBuffer2_c src;
    src.init("src", 256, 1, gQuiet.v.data(), true, false);
    auto one = constant(20, 1.0f);
    src.beginBlock(20);
    src.writeMono(one.data(), 20);
    const float gains[4] = {1.0f, 2.0f, 3.0f, 1000.0f};
    mono.beginBlock(20);
    mono.mixFrom(&src, 20, false, gains);
    const float* ch = mono.getChannel(0);
    EXPECT_NEAR(ch[0], 1.0f, 1e-5f);
    EXPECT_NEAR(ch[7], 1.0f, 1e-5f);
    EXPECT_NEAR(ch[8], 2.0f, 1e-5f);
    EXPECT_NEAR(ch[16], 3.0f, 1e-5f);
    EXPECT_NEAR(ch[19], 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ch[20], gQuiet.v[20]); // nothing past the 20 frames, no fourth gain

    mono.beginBlock(20);
    mono.copyFrom(&src, 20, false, gains);
    EXPECT_FLOAT_EQ(mono.getChannel(0)[9], 2.0f);
}

TEST_F(BusTest, ReadFormsAndRefusals)
{
    InBuffer2_c six;
    six.init("six", 64, 6, gQuiet.v.data(), true, false);
    auto a = constant(64, 0.5f);
    six.beginBlock(64);
    six.writeMono(a.data(), 64);
    const float* l = nullptr;
    const float* r = nullptr;
    ASSERT_TRUE(six.getStereoRead(&l, &r));
    EXPECT_EQ(l, r); // mono content: channel 0 twice

    float* out[6] = {};
    ASSERT_TRUE(six.beginMultiWrite(out));
    six.endMultiWrite();
    EXPECT_TRUE(six.hasMultiContent());
    EXPECT_FLOAT_EQ(six.getChannel(4)[1], 0.5f);
    EXPECT_FLOAT_EQ(six.getChannel(5)[1], 0.5f);
    EXPECT_FALSE(six.getStereoRead(&l, &r));

    // beginBlock beyond the capacity is ignored: the previous block's state stays.
    six.beginBlock(300);
    EXPECT_TRUE(six.hasMultiContent());
    EXPECT_EQ(six.getBlockFrames(), 64);

    // A direct mono write is for views only; writes are refused while one is open.
    float* p = nullptr;
    EXPECT_FALSE(mono.beginMonoWrite(&p, true));
    mono.beginBlock(16);
    ASSERT_TRUE(mono.beginMonoWrite(&p, false));
    mono.writeMono(a.data(), 16);
    EXPECT_EQ(mono.getWriteState(), InBuffer2_c::kMonoOpen);
    mono.endMonoWrite();

    InBuffer2_c unset;
    EXPECT_FALSE(unset.isValid());
    EXPECT_FALSE(unset.beginMonoWrite(&p, false));
    unset.writeMono(a.data(), 16); // nothing happens on an invalid bus
    EXPECT_EQ(unset.getWriteState(), InBuffer2_c::kNothingWritten);
}

TEST_F(BusTest, MakeMonoAndSilenceTest)
{
    auto a = constant(40, 0.4f);
    auto b = constant(40, 0.2f);
    stereo.beginBlock(40);
    stereo.writeStereo(a.data(), b.data(), 40);
    EXPECT_FALSE(stereo.isSilent());
    stereo.makeMono(true);
    EXPECT_TRUE(stereo.hasMonoContent());
    EXPECT_EQ(stereo.getWriteState(), InBuffer2_c::kWritten);
    EXPECT_FLOAT_EQ(stereo.getChannel(0)[39], 0.3f);
    EXPECT_FLOAT_EQ(stereo.getChannel(1)[39], gQuiet.v[39]);

    auto small = constant(40, 0.0009f);
    mono.beginBlock(40);
    mono.writeMono(small.data(), 40);
    EXPECT_EQ(mono.getWriteState(), InBuffer2_c::kWritten); // above the write threshold
    EXPECT_TRUE(mono.isSilent());                            // but within isSilent's
}

TEST_F(BusTest, AdvanceMovesOnlyViewsAndBusesWithoutClearFlags)
{
    EXPECT_FALSE(mono.advance(64));
    EXPECT_EQ(mono.getBlockOffset(), 0);

    InBuffer2_c free;
    free.init("free", 256, 1, gQuiet.v.data(), false, false);
    EXPECT_TRUE(free.advance(64));
    EXPECT_EQ(free.getBlockOffset(), 64);
    free.rewind();
    EXPECT_EQ(free.getBlockOffset(), 0);
}

// The host's output view: sub-blocks land one after the other; a narrower (mono) write into
// stereo content goes through the side buffer, which must not be shifted by the offset.
TEST(BusViewTest, SubBlocksLandAtTheirOffsetsAndNarrowWritesStayInside)
{
    constexpr int kHost = 96;
    std::vector<float> left(kHost + 1, 7.0f);
    std::vector<float> right(kHost + 1, 7.0f);
    InBuffer2_c view;
    view.initView("OutBuf", kHost, 2, gQuiet.v.data());
    ASSERT_TRUE(view.isValid());
    EXPECT_TRUE(view.isView());
    float* chans[2] = {left.data(), right.data()};
    view.setChannelPointers(chans);
    for (int i = 0; i < kHost; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.0f;

    auto a = constant(32, 0.25f);
    auto b = constant(32, 0.5f);
    view.beginBlock(32);
    for (int piece = 0; piece < 3; ++piece) {
        view.writeStereo(a.data(), a.data(), 32); // first write makes stereo content
        view.writeMono(b.data(), 32);             // narrower write through the side buffer
        EXPECT_TRUE(view.advance(32) == false);   // a view moves although it reports false
        EXPECT_EQ(view.getBlockOffset(), 32 * (piece + 1));
    }
    for (int i = 0; i < kHost; ++i) {
        ASSERT_FLOAT_EQ(left[static_cast<size_t>(i)], 0.75f) << i;
        ASSERT_FLOAT_EQ(right[static_cast<size_t>(i)], 0.75f) << i;
    }
    EXPECT_FLOAT_EQ(left[kHost], 7.0f); // nothing past the host's buffer
    EXPECT_FLOAT_EQ(right[kHost], 7.0f);

    // Past the end the offset stays at the capacity and writes have no room left.
    view.advance(1000);
    EXPECT_EQ(view.getBlockOffset(), kHost);
    view.writeStereo(a.data(), a.data(), 32);
    EXPECT_FLOAT_EQ(left[kHost], 7.0f);
    view.rewind();
    EXPECT_EQ(view.getBlockOffset(), 0);
}

// A host block longer than the view's capacity: the view's channels are as long as the
// block it is told of, so pieces land at offsets past the capacity, and never past the block.
TEST(BusViewTest, ViewFollowsTheHostBlockPastItsCapacity)
{
    constexpr int kCapacity = 32;
    constexpr int kHost = 200;
    std::vector<float> left(kHost + 1, 0.0f);
    std::vector<float> right(kHost + 1, 0.0f);
    left[kHost] = right[kHost] = 7.0f;
    InBuffer2_c view;
    view.initView("OutBuf", kCapacity, 2, gQuiet.v.data());
    float* chans[2] = {left.data(), right.data()};
    view.setChannelPointers(chans);
    view.setViewFrames(kHost);
    auto a = constant(kCapacity, 0.25f);
    for (int at = 0; at < kHost; at += kCapacity) {
        const int n = kHost - at < kCapacity ? kHost - at : kCapacity;
        view.beginBlock(n);
        view.advance(at);
        EXPECT_EQ(view.getBlockOffset(), at);
        EXPECT_EQ(view.getRoomFrames(), kHost - at);
        view.writeStereo(a.data(), a.data(), kCapacity); // cut to the room left
        view.rewind();
    }
    for (int i = 0; i < kHost; ++i)
        ASSERT_FLOAT_EQ(left[static_cast<size_t>(i)], 0.25f) << i;
    EXPECT_FLOAT_EQ(left[kHost], 7.0f);
    EXPECT_FLOAT_EQ(right[kHost], 7.0f);
    // A shorter block takes the offset back within it.
    view.advance(kHost);
    view.setViewFrames(64);
    EXPECT_EQ(view.getBlockOffset(), 64);
    EXPECT_EQ(view.getRoomFrames(), 0);
}

TEST(BusViewTest, MixIntoViewAddsToStereoContent)
{
    std::vector<float> left(64, 0.0f);
    std::vector<float> right(64, 0.0f);
    InBuffer2_c view;
    view.initView("OutBuf", 64, 2, gQuiet.v.data());
    float* chans[2] = {left.data(), right.data()};
    view.setChannelPointers(chans);
    InBuffer2_c src;
    src.init("EffBuf0", 64, 1, gQuiet.v.data(), false, true);
    auto a = constant(32, 0.5f);
    src.beginBlock(32);
    src.writeMono(a.data(), 32);

    view.beginBlock(32);
    view.advance(32);
    view.mixFrom(&src, 32, true, nullptr);
    EXPECT_FLOAT_EQ(left[0], 0.0f);
    EXPECT_NEAR(left[32], 0.5f, 1e-6f);
    EXPECT_NEAR(right[63], 0.5f, 1e-6f);
}

} // namespace

// Clearing stores the first two values of a silence block that only alternates them, and
// copies any other block: either way every cleared frame is the block's value at its frame,
// bit for bit, at odd lengths too.
TEST(BusSilenceTest, ClearedFramesHoldTheSilenceBlock)
{
    Silence alternating;
    Silence broken;
    broken.v[201] = 3e-7f;  // one value off the pattern
    for (const Silence* block : {&alternating, &broken}) {
        InBuffer2_c bus;
        bus.init("bus", 256, 2, block->v.data(), true, false);
        ASSERT_TRUE(bus.isValid());
        for (const int n : {256, 61, 8}) {
            bus.beginBlock(n);
            const std::vector<float> loud(256, 0.5f);
            bus.writeStereo(loud.data(), loud.data(), n);
            bus.beginBlock(n);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(std::memcmp(&bus.getChannel(c)[i], &block->v[i], sizeof(float)), 0) << n << " " << c << " " << i;
        }
    }
}

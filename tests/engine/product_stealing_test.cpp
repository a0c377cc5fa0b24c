// Voice stealing in an offline render: voices are aged on the plug-in's own sample clock,
// so a render with fewer voices than notes repeats bit for bit however fast the machine
// renders it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "product_rig.h"

using namespace producttest;

namespace {

constexpr int32_t kVoicesRecord = 63;
constexpr int32_t kTwoVoices = 2;  // "Voices" stored value 2: polyphony 2
constexpr int32_t kBlock = 64;

struct Render {
    std::vector<float> left, right;
    std::vector<int32_t> notesAfter;  // voice 0 and 1's notes after the last note-on
};

// Four notes, ten blocks apart, on two voices; pauseMs between blocks stands for a
// machine that renders slower (or a host that renders in real time).
Render renderStealingPhrase(int pauseMs)
{
    Rig rig(44100.0f, kBlock);
    rig.set(kVoicesRecord, kTwoVoices);
    const int keys[] = {60, 64, 67, 71};
    for (int k : keys) {
        rig.midi(0x90, static_cast<uint8_t>(k), 100, 17);
        for (int b = 0; b < 10; ++b) {
            rig.render(kBlock);
            if (pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }
    Render r;
    PolyNoteTable_c* table = rig.plugin->getVoiceTable();
    r.notesAfter = {table->getEntry(0)->note, table->getEntry(1)->note};
    rig.render(4096);
    r.left = rig.left;
    r.right = rig.right;
    return r;
}

} // namespace

TEST(ProductStealing, RenderWithFewerVoicesRepeatsWhateverTheRenderSpeed)
{
    const Render fast = renderStealingPhrase(0);
    const Render slow = renderStealingPhrase(3);
    // The third note took the oldest voice (0, note 60), the fourth the now oldest one
    // (1, note 64): age by frames, not by how long the render took.
    EXPECT_EQ(fast.notesAfter, (std::vector<int32_t>{67, 71}));
    EXPECT_EQ(slow.notesAfter, fast.notesAfter);
    ASSERT_EQ(fast.left.size(), slow.left.size());
    EXPECT_GT(rms(fast.left, 0, fast.left.size()), 1e-3);
    EXPECT_TRUE(fast.left == slow.left);
    EXPECT_TRUE(fast.right == slow.right);
}

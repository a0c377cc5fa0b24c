// The library's artwork: every resource the editor uses is present, decodes, and has the
// size and frame layout the editor relies on.
#include <gtest/gtest.h>

#include "platform/gui/CBitmap.h"
#include "platform/gui/PngResources.h"

namespace {

TEST(GuiArtwork, EveryResourceDecodesAtItsSize) {
    struct Expect {
        int32_t id, width, height;
    };
    const Expect all[] = {{1, 724, 282}, {25, 724, 282}, {5, 125, 275}, {8, 90, 24}, {10, 30, 48}, {12, 7, 14},
                          {4, 30, 24},   {9, 39, 24},    {11, 30, 24},  {13, 25, 24}, {20, 9, 18},  {22, 12, 24},
                          {23, 12, 24},  {24, 30, 24}};
    for (const Expect& e : all) {
        SCOPED_TRACE(e.id);
        const PngResourceData res = loadPngResource(e.id);
        ASSERT_NE(res.data, nullptr);
        EXPECT_GT(res.size, 8u);
        CBitmap* b = new CBitmap(e.id);
        EXPECT_TRUE(b->isLoaded());
        EXPECT_EQ(b->getWidth(), e.width);
        EXPECT_EQ(b->getHeight(), e.height);
        b->forget();
    }
    for (int32_t missing : {0, 2, 3, 26, 600, -1}) {
        EXPECT_EQ(loadPngResource(missing).data, nullptr) << missing;
        CBitmap* b = new CBitmap(missing);
        EXPECT_FALSE(b->isLoaded());
        b->forget();
    }
}

TEST(GuiArtwork, KnobFramesAreRoundWithTransparentCornersAndTurn) {
    CBitmap* strip = new CBitmap(5);
    ASSERT_TRUE(strip->isLoaded());
    // 55 frames of 25 x 25 filled column by column, 11 to a column.
    int64_t firstLean = 0, lastLean = 0;  // left half minus right half of the red channel
    for (int f = 0; f < 55; ++f) {
        const int ox = (f / 11) * 25, oy = (f % 11) * 25;
        EXPECT_EQ(strip->getPixel(ox, oy) >> 24, 0u) << f;
        EXPECT_EQ(strip->getPixel(ox + 24, oy + 24) >> 24, 0u) << f;
        EXPECT_EQ(strip->getPixel(ox + 12, oy + 12) >> 24, 255u) << f;
        // The pointer leans left at the first frame and right at the last.
        int64_t left = 0, right = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                if (x == 12) continue;
                const uint32_t p = strip->getPixel(ox + x, oy + y);
                const uint32_t red = (p >> 16) & 0xff;
                (x < 12 ? left : right) += red;
            }
        if (f == 0) firstLean = left - right;
        if (f == 54) lastLean = left - right;
    }
    EXPECT_GT(firstLean, lastLean + 500);
    strip->forget();
}

}  // namespace

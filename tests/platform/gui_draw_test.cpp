// Drawing onto pixel surfaces: bitmap blits with alpha, colour key and global alpha,
// offsets and clipping, rectangles and texts.
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/PngCodec.h"

namespace {

CBitmap* makeBitmap(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
    auto* b = new CBitmap(w, h);
    std::copy(pixels.begin(), pixels.end(), b->getPixels());
    return b;
}

struct BlitCase {
    const char* name;
    uint32_t source;  // one pixel, 0xAARRGGBB
    int mode;         // 0 draw, 1 drawTransparent, 2 drawAlphaBlend(128)
    uint32_t expected;  // over an opaque 0xff204060 background
};

TEST(GuiDraw, BlitBlendsByAlphaKeyAndGlobalAlpha) {
    const BlitCase cases[] = {
        {"opaque copies", 0xffc08000u, 0, 0xffc08000u},
        {"alpha 0 leaves the background", 0x00ffffffu, 0, 0xff204060u},
        {"half alpha mixes", 0x80ffffffu, 0, 0xff90a0b0u},
        {"key colour skipped", 0xffff00ffu, 1, 0xff204060u},
        {"non-key drawn by transparent draw", 0xfffe00ffu, 1, 0xfffe00ffu},
        {"global alpha halves an opaque pixel", 0xffffffffu, 2, 0xff90a0b0u},
    };
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelSurface surface(4, 4);
        CDrawContext ctx(surface);
        ctx.setFillColor(MakeCColor(0x20, 0x40, 0x60));
        ctx.fillRect(CRect(0, 0, 4, 4));
        CBitmap* b = makeBitmap(1, 1, {c.source});
        const CRect at(2, 1, 3, 2);
        if (c.mode == 0) b->draw(&ctx, at);
        if (c.mode == 1) b->drawTransparent(&ctx, at);
        if (c.mode == 2) b->drawAlphaBlend(&ctx, at, CPoint(0, 0), 128);
        const CColor got = unpackPixel(surface.pixel(2, 1)), want = unpackPixel(c.expected);
        EXPECT_NEAR(got.red, want.red, 1);
        EXPECT_NEAR(got.green, want.green, 1);
        EXPECT_NEAR(got.blue, want.blue, 1);
        EXPECT_EQ(got.alpha, want.alpha);
        EXPECT_EQ(surface.pixel(1, 1), 0xff204060u);
        b->forget();
    }
}

TEST(GuiDraw, BlitHonoursSourceOffsetContextOffsetAndClip) {
    // A 3 x 2 source of distinct pixels.
    CBitmap* b = makeBitmap(3, 2, {0xff000001u, 0xff000002u, 0xff000003u, 0xff000004u, 0xff000005u, 0xff000006u});
    PixelSurface surface(6, 6);
    CDrawContext ctx(surface);
    ctx.setFillColor(kBlackCColor);
    ctx.fillRect(CRect(0, 0, 6, 6));
    ctx.setOffset(CPoint(1, 2));
    // Source offset (1, 0), destination rectangle larger than what remains of the image.
    b->draw(&ctx, CRect(0, 0, 4, 4), CPoint(1, 0));
    EXPECT_EQ(surface.pixel(1, 2), 0xff000002u);
    EXPECT_EQ(surface.pixel(2, 2), 0xff000003u);
    EXPECT_EQ(surface.pixel(1, 3), 0xff000005u);
    EXPECT_EQ(surface.pixel(3, 2), 0xff000000u);  // beyond the image: untouched
    EXPECT_EQ(surface.pixel(1, 4), 0xff000000u);

    // Clip rectangle in surface pixels cuts the blit.
    ctx.setOffset(CPoint(0, 0));
    ctx.fillRect(CRect(0, 0, 6, 6));
    ctx.setClipRect(CRect(1, 0, 2, 6));
    b->draw(&ctx, CRect(0, 0, 3, 2));
    EXPECT_EQ(surface.pixel(0, 0), 0xff000000u);
    EXPECT_EQ(surface.pixel(1, 0), 0xff000002u);
    EXPECT_EQ(surface.pixel(2, 0), 0xff000000u);
    // Drawing at negative positions and off the surface never writes outside it.
    ctx.resetClipRect();
    b->draw(&ctx, CRect(-2, -1, 1, 1));
    b->draw(&ctx, CRect(5, 5, 8, 7));
    EXPECT_EQ(surface.pixel(0, 0), 0xff000006u);
    EXPECT_EQ(surface.pixel(5, 5), 0xff000001u);
    b->forget();
}

TEST(GuiDraw, RectanglesLinesAndTextStayInsideTheirArea) {
    PixelSurface surface(40, 20);
    CDrawContext ctx(surface);
    ctx.setFillColor(kBlackCColor);
    ctx.fillRect(CRect(0, 0, 40, 20));
    ctx.setFrameColor(kRedCColor);
    ctx.drawRect(CRect(2, 2, 6, 6));
    EXPECT_EQ(surface.pixel(2, 2), 0xffff0000u);
    EXPECT_EQ(surface.pixel(5, 5), 0xffff0000u);
    EXPECT_EQ(surface.pixel(3, 3), 0xff000000u);  // stroked only
    EXPECT_EQ(surface.pixel(6, 6), 0xff000000u);  // right/bottom exclusive

    ctx.setFrameColor(kGreenCColor);
    ctx.drawLine(CPoint(0, 10), CPoint(9, 10));
    EXPECT_EQ(surface.pixel(0, 10), 0xff00ff00u);
    EXPECT_EQ(surface.pixel(9, 10), 0xff00ff00u);
    EXPECT_EQ(surface.pixel(10, 10), 0xff000000u);

    // Text in the font colour, only inside its rectangle, centred.
    ctx.setFontColor(kWhiteCColor);
    ctx.setFont(kNormalFontSmall);
    const CRect box(10, 0, 40, 9);
    ctx.drawString("W-8", box, false, kCenterText);
    int inside = 0, outside = 0, leftHalf = 0, rightHalf = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            if (surface.pixel(x, y) != 0xffffffffu) continue;
            if (box.pointInside(CPoint(x, y))) {
                ++inside;
                (x < 25 ? leftHalf : rightHalf)++;
            } else {
                ++outside;
            }
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(leftHalf, rightHalf, 12);
    EXPECT_EQ(ctx.getStringWidth("W-8"), 17);

    // A text wider than its rectangle is cut at the rectangle.
    PixelSurface small(20, 10);
    CDrawContext c2(small);
    c2.setFontColor(kWhiteCColor);
    c2.drawString("MMMMMMMM", CRect(5, 0, 12, 10), false, kLeftText);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(small.pixel(4, y), 0xff000000u);
        EXPECT_EQ(small.pixel(12, y), 0xff000000u);
    }

    // A number that fits only condensed is drawn condensed, whole and centred: "-0.0250"
    // is 41 pixels in the usual form and 31 condensed, in a place of 36.
    struct Case {
        const char* text;
        int inkLeft, inkRight;  // first and last column with ink (place from 0 to 35)
    };
    const Case cases[] = {{"-0.0250", 2, 32}, {"0.0000", 0, 34}, {"-24:00", 0, 34}};
    for (const Case& c : cases) {
        PixelSurface place(36, 11);
        CDrawContext c3(place);
        c3.setFontColor(kWhiteCColor);
        c3.drawString(c.text, CRect(0, 0, 36, 11), false, kCenterText);
        int left = 99, right = -1;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 36; ++x)
                if (place.pixel(x, y) == 0xffffffffu) {
                    left = x < left ? x : left;
                    right = x > right ? x : right;
                }
        EXPECT_EQ(left, c.inkLeft) << c.text;
        EXPECT_EQ(right, c.inkRight) << c.text;
    }
}

}  // namespace

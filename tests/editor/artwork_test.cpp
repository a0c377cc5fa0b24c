// The panel tells the truth: every control lies inside the box of its section, away from
// the box's edge lines; the selector and the button strips have one frame per item of
// their parameters; a negative modulation amount shows whole in its display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/framework/BitmapTable.h"
#include "panel_fixture.h"
#include "platform/gui/CBitmap.h"

namespace {

struct Section {
    const char* name;
    CCoord x0, y0, x1, y1;  // the box, x1 and y1 exclusive; the edge lines are its border
    std::vector<int32_t> tags;
};

// Which controls belong to which section, by what they set.
const Section kSections[] = {
    {"OSC 1", 4, 4, 206, 103, {0, 2, 4, 6, 8, 61}},
    {"OSC 2", 4, 106, 206, 208, {1, 3, 5, 7, 9, 62}},
    {"FILTER", 209, 4, 312, 208, {10, 11, 12, 13, 17, 19, 21, 23, 25}},
    {"AMP", 315, 4, 411, 208, {16, 18, 20, 22, 24, 48, 49}},
    {"MATRIX", 414, 4, 720, 106, {41, 42, 43, 44, 45, 46, 47, 77, 78, 79, 80, 81, 82, 83,
                                  84, 85, 86, 87, 88, 89, 90}},
    {"LFO 1", 414, 109, 571, 208, {26, 29, 32, 38}},
    {"GLIDE", 574, 109, 720, 208, {50, 51, 52}},
    {"VOICES", 4, 210, 260, 278, {63, 69}},
    {"PRESET", 263, 210, 524, 278, {70, 72, 73, 91, 92, 93, 94, 103}},
    {"CHORUS", 527, 210, 720, 278, {64, 65, 66, 107}},
};

constexpr uint32_t kEdge = 0x56647eu;  // the colour of the boxes' edge lines

}  // namespace

TEST_F(PanelTest, EveryControlLiesInsideItsSectionBox) {
    ASSERT_TRUE(openEditor());
    CBitmap* panel = getSharedBitmap(1);
    ASSERT_NE(panel, nullptr);
    for (const Section& s : kSections) {
        SCOPED_TRACE(s.name);
        // The table's box is the one the artwork draws.
        const CCoord midX = (s.x0 + s.x1) / 2;
        const CCoord midY = (s.y0 + s.y1) / 2;
        EXPECT_EQ(panel->getPixel(s.x0, midY) & 0xffffffu, kEdge);
        EXPECT_EQ(panel->getPixel(s.x1 - 1, midY) & 0xffffffu, kEdge);
        EXPECT_EQ(panel->getPixel(midX, s.y0) & 0xffffffu, kEdge);
        EXPECT_EQ(panel->getPixel(midX, s.y1 - 1) & 0xffffffu, kEdge);
        for (const int32_t tag : s.tags) {
            const ControlSlot_c& slot = editor->getSlot(tag);
            const CView* view = slot.primary ? static_cast<const CView*>(slot.primary) : slot.secondary;
            ASSERT_NE(view, nullptr) << tag;
            const CRect r = view->getViewSize();
            EXPECT_GT(r.left, s.x0) << tag;
            EXPECT_GT(r.top, s.y0) << tag;
            EXPECT_LT(r.right, s.x1) << tag;
            EXPECT_LT(r.bottom, s.y1) << tag;
        }
    }
}

TEST_F(PanelTest, StripsHaveOneFramePerItem) {
    struct Case {
        int32_t resource;
        int32_t parameter;
        CCoord frameHeight;
    };
    // The filter-type selector: two rows (normal, selected) of one cell per item; the
    // glide-mode button: one frame per item.
    const Case cases[] = {{8, 10, 12}, {10, 51, 12}};
    for (const Case& c : cases) {
        CBitmap* b = getSharedBitmap(c.resource);
        ASSERT_NE(b, nullptr);
        const int32_t items = plugin->getHostParamMax(c.parameter) - plugin->getHostParamMin(c.parameter) + 1;
        if (c.resource == 8) {
            EXPECT_EQ(b->getWidth(), 18 * items);
            EXPECT_EQ(b->getHeight(), 2 * c.frameHeight);
        } else {
            EXPECT_EQ(b->getHeight(), c.frameHeight * items);
        }
    }
}

// "-0.0250" in the 36-pixel amount display: drawn whole, with room on both sides.
TEST_F(PanelTest, NegativeModAmountFitsItsDisplay) {
    ASSERT_TRUE(openEditor());
    hostSets(41, 0.4875f);
    std::string text;
    plugin->getParamDisplayText(41, text);
    call(effEditIdle);
    frame()->redraw();
    const CRect r = primary(41)->getViewSize();
    ASSERT_EQ(r.width(), 36);
    const CColor ink = editor->getControlColour();
    const uint32_t inkPixel = (uint32_t(ink.red) << 16) | (uint32_t(ink.green) << 8) | ink.blue;
    const PixelSurface& shot = frame()->getBackBuffer();
    CCoord left = r.right, right = r.left - 1;
    for (CCoord y = r.top; y < r.bottom; ++y) {
        for (CCoord x = r.left; x < r.right; ++x) {
            if ((shot.pixel(x, y) & 0xffffffu) == inkPixel) {
                left = x < left ? x : left;
                right = x > right ? x : right;
            }
        }
    }
    EXPECT_GT(left, r.left) << text;
    EXPECT_LT(right, r.right - 1) << text;
    EXPECT_GE(right - left + 1, 30) << text;  // all seven characters
}

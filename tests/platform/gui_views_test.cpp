// Views in containers inside a frame drawn offscreen: children drawn at their places
// through nested containers, redraw of what became dirty, and mouse routing.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace {

// A view that fills itself with one colour and records the mouse calls it gets.
class Patch : public CView {
public:
    Patch(const CRect& r, CColor c, std::vector<std::string>* log = nullptr, const char* name = "",
          CMouseEventResult downResult = kMouseEventHandled)
        : CView(r), colour(c), log(log), name(name), downResult(downResult) {}
    void draw(CDrawContext* ctx) override {
        ctx->setFillColor(colour);
        ctx->fillRect(size);
        ++draws;
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& p, const int32_t& b) override { return record("down", p, b, downResult); }
    CMouseEventResult onMouseMoved(CPoint& p, const int32_t& b) override {
        return record("move", p, b, kMouseEventHandled);
    }
    CMouseEventResult onMouseUp(CPoint& p, const int32_t& b) override { return record("up", p, b, kMouseEventHandled); }
    CColor colour;
    int draws = 0;

private:
    CMouseEventResult record(const char* what, const CPoint& p, int32_t buttons, CMouseEventResult r) {
        if (log)
            log->push_back(std::string(name) + " " + what + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                           " b" + std::to_string(buttons));
        return r;
    }
    std::vector<std::string>* log;
    const char* name;
    CMouseEventResult downResult;
};

const CColor kBack = MakeCColor(10, 10, 10);
const CColor kBox = MakeCColor(0, 0, 200);
const CColor kA = MakeCColor(200, 0, 0);
const CColor kB = MakeCColor(0, 200, 0);

struct Scene {
    Scene() : frame(CRect(0, 0, 100, 60), nullptr, nullptr) {
        frame.setBackgroundColor(kBack);
        box = new CViewContainer(CRect(20, 10, 80, 50), &frame);
        box->setBackgroundColor(kBox);
        a = new Patch(CRect(5, 5, 25, 25), kA, &log, "a");
        b = new Patch(CRect(15, 15, 35, 35), kB, &log, "b");  // overlaps a, added later: on top
        box->addView(a);
        box->addView(b);
        frame.addView(box);
    }
    CFrame frame;
    CViewContainer* box;
    Patch* a;
    Patch* b;
    std::vector<std::string> log;
};

uint32_t px(const CFrame& f, int x, int y) { return f.getBackBuffer().pixel(x, y); }

TEST(GuiViews, ContainerDrawsChildrenAtTheirPlacesInOrder) {
    Scene s;
    s.frame.redraw();
    EXPECT_EQ(px(s.frame, 0, 0), packPixel(kBack));
    EXPECT_EQ(px(s.frame, 21, 11), packPixel(kBox));  // inside the box, no child
    EXPECT_EQ(px(s.frame, 25, 15), packPixel(kA));    // a at box + (5, 5)
    EXPECT_EQ(px(s.frame, 40, 30), packPixel(kB));    // overlap: b is on top
    EXPECT_EQ(px(s.frame, 54, 44), packPixel(kB));
    EXPECT_EQ(px(s.frame, 55, 45), packPixel(kBox));  // b's right/bottom are exclusive
    EXPECT_EQ(px(s.frame, 85, 30), packPixel(kBack));

    // A hidden child is not drawn; its area shows what lies below.
    s.b->setVisible(false);
    s.frame.idle();
    EXPECT_EQ(px(s.frame, 40, 30), packPixel(kA));
    EXPECT_EQ(px(s.frame, 50, 40), packPixel(kBox));
}

TEST(GuiViews, IdleRedrawsOnlyWhatBecameDirty) {
    Scene s;
    s.frame.redraw();
    const int aDraws = s.a->draws, bDraws = s.b->draws;
    s.frame.idle();  // nothing dirty
    EXPECT_EQ(s.a->draws, aDraws);
    EXPECT_FALSE(s.frame.isDirty());

    // Only a is dirty: b overlaps a's area and is drawn again on top, the frame outside
    // that area keeps its pixels (painted over here to prove it).
    PixelSurface& surface = const_cast<PixelSurface&>(s.frame.getBackBuffer());
    surface.row(55)[95] = 0xff123456u;
    s.a->colour = MakeCColor(255, 255, 0);
    s.a->setDirty(true);
    EXPECT_TRUE(s.frame.isDirty());
    s.frame.idle();
    EXPECT_EQ(s.a->draws, aDraws + 1);
    EXPECT_EQ(s.b->draws, bDraws + 1);
    EXPECT_EQ(px(s.frame, 25, 15), 0xffffff00u);
    EXPECT_EQ(px(s.frame, 40, 30), packPixel(kB));
    EXPECT_EQ(px(s.frame, 95, 55), 0xff123456u);
    EXPECT_FALSE(s.frame.isDirty());

    // Removing a view redraws its container, so the view's pixels disappear.
    s.box->removeView(s.a);
    s.frame.idle();
    EXPECT_EQ(px(s.frame, 25, 15), packPixel(kBox));
}

TEST(GuiViews, MouseGoesToTheTopmostViewInItsOwnCoordinates) {
    struct Press {
        CPoint at;
        const char* expectedFirst;
    };
    const Press presses[] = {
        {CPoint(40, 30), "b down 20,20 b2"},  // overlap: b wins; point in box coordinates
        {CPoint(26, 16), "a down 6,6 b2"},
        {CPoint(21, 11), ""},  // the box itself handles nothing
        {CPoint(90, 5), ""},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.expectedFirst);
        Scene s;
        CPoint where = p.at;
        const CMouseEventResult r = s.frame.onMouseDown(where, kLButton);
        if (*p.expectedFirst) {
            EXPECT_EQ(r, kMouseEventHandled);
            ASSERT_EQ(s.log.size(), 1u);
            EXPECT_EQ(s.log[0], p.expectedFirst);
        } else {
            EXPECT_EQ(r, kMouseEventNotHandled);
            EXPECT_TRUE(s.log.empty());
        }
    }
}

TEST(GuiViews, MovesAndReleaseFollowThePressedViewUnlessItDeclined) {
    Scene s;
    CPoint down(26, 16), move(70, 45), up(75, 48);
    s.frame.onMouseDown(down, kLButton | kShift);
    s.frame.onMouseMoved(move, kLButton);  // over b, but a keeps the press
    s.frame.onMouseUp(up, 0);
    CPoint after(70, 45);
    EXPECT_EQ(s.frame.onMouseMoved(after, 0), kMouseEventNotHandled);
    const std::vector<std::string> expected = {"a down 6,6 b18", "a move 50,35 b2", "a up 55,38 b0"};
    EXPECT_EQ(s.log, expected);

    // A view that answers "handled, no moves or release" gets none; one that is not
    // interested lets the press fall through to the view below.
    s.log.clear();
    auto* once = new Patch(CRect(0, 0, 10, 10), kA, &s.log, "once", kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    auto* deaf = new Patch(CRect(0, 0, 10, 10), kB, &s.log, "deaf", kMouseEventNotHandled);
    s.frame.addView(once);
    s.frame.addView(deaf);
    CPoint p(3, 3);
    EXPECT_EQ(s.frame.onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    s.frame.onMouseMoved(p, kLButton);
    s.frame.onMouseUp(p, 0);
    const std::vector<std::string> expected2 = {"deaf down 3,3 b2", "once down 3,3 b2"};
    EXPECT_EQ(s.log, expected2);

    // A disabled view gets nothing.
    s.log.clear();
    once->setMouseEnabled(false);
    deaf->setMouseEnabled(false);
    EXPECT_EQ(s.frame.onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_TRUE(s.log.empty());
}

TEST(GuiViews, RemovingThePressedViewEndsTheTracking) {
    Scene s;
    CPoint down(26, 16);
    s.frame.onMouseDown(down, kLButton);
    s.a->remember();
    s.box->removeView(s.a, true);
    CPoint move(30, 20);
    EXPECT_EQ(s.frame.onMouseMoved(move, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(s.log.size(), 1u);
    s.a->forget();

    // Moving a container between parents: coordinates follow the new place.
    s.frame.removeView(s.box, false);
    EXPECT_FALSE(s.box->isAttached());
    s.box->setViewSize(CRect(0, 0, 60, 40));
    s.frame.addView(s.box);
    CPoint onB(20, 20);
    s.frame.onMouseDown(onB, kLButton);
    EXPECT_EQ(s.log.back(), "b down 20,20 b2");
    CPoint local(20, 20);
    s.b->localToFrame(local);
    EXPECT_EQ(local, CPoint(20, 20));
}

}  // namespace

namespace {

class ResizeLog : public VSTGUIEditorInterface {
public:
    bool requestResize(int32_t w, int32_t h) override {
        asked.push_back(CPoint(w, h));
        return true;
    }
    std::vector<CPoint> asked;
};

CBitmap* solid(int32_t w, int32_t h, uint32_t colour) {
    auto* b = new CBitmap(w, h);
    std::fill(b->getPixels(), b->getPixels() + size_t(w) * size_t(h), colour);
    return b;
}

TEST(GuiViews, PanelsWithBitmapsSwapAndTheFrameFollowsTheirSize) {
    ResizeLog editor;
    CFrame frame(CRect(0, 0, 40, 30), nullptr, &editor);
    // Main panel: a bitmap whose right half differs, so the offset of a piece shows.
    CBitmap* mainArt = solid(40, 30, 0xff111111u);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x) mainArt->getPixels()[y * 40 + x] = 0xff222222u;
    CBitmap* backArt = solid(60, 20, 0xff333333u);
    auto* mainPanel = new CViewContainer(CRect(0, 0, 40, 30), &frame, mainArt);
    auto* backPanel = new CViewContainer(CRect(0, 0, 60, 20), &frame, backArt);
    mainArt->forget();
    backArt->forget();
    // A child that draws the piece of the panel's bitmap under itself, then a mark.
    class Piece : public CView {
    public:
        Piece(const CRect& r, CBitmap* art) : CView(r), art(art) {}
        void draw(CDrawContext* ctx) override {
            art->draw(ctx, size, size.getTopLeft());
            ctx->drawPoint(size.getTopLeft(), kRedCColor);
            setDirty(false);
        }
        CBitmap* art;
    };
    mainPanel->addView(new Piece(CRect(18, 5, 24, 9), mainPanel->getBackground()));
    frame.addView(mainPanel);
    frame.redraw();
    EXPECT_EQ(frame.getBackBuffer().pixel(18, 5), 0xffff0000u);
    EXPECT_EQ(frame.getBackBuffer().pixel(19, 5), 0xff111111u);
    EXPECT_EQ(frame.getBackBuffer().pixel(21, 6), 0xff222222u);

    // Swap to the back panel: the main panel leaves without being released.
    frame.removeView(mainPanel, false);
    ASSERT_TRUE(frame.setSize(60, 20));
    frame.addView(backPanel);
    frame.idle();
    ASSERT_EQ(editor.asked.size(), 1u);
    EXPECT_EQ(editor.asked[0], CPoint(60, 20));
    EXPECT_EQ(frame.getBackBuffer().width(), 60);
    EXPECT_EQ(frame.getBackBuffer().height(), 20);
    EXPECT_EQ(frame.getBackBuffer().pixel(59, 19), 0xff333333u);
    EXPECT_EQ(frame.getBackBuffer().pixel(18, 5), 0xff333333u);

    // And back: the main panel keeps its child and draws it again.
    frame.removeView(backPanel, true);
    frame.setSize(40, 30);
    frame.addView(mainPanel);
    frame.idle();
    EXPECT_EQ(frame.getBackBuffer().pixel(18, 5), 0xffff0000u);
    EXPECT_EQ(editor.asked.size(), 2u);
}

}  // namespace

namespace {

TEST(GuiViews, DetachedContainerOutlivesItsFrame) {
    auto* frame = new CFrame(CRect(0, 0, 20, 20), nullptr, nullptr);
    auto* panel = new CViewContainer(CRect(0, 0, 20, 20), frame);
    auto* child = new CView(CRect(1, 1, 5, 5));
    panel->addView(child);
    frame->addView(panel);
    frame->setFocusView(child);
    frame->removeView(panel, false);
    EXPECT_EQ(frame->getFocusView(), nullptr);  // the focus left with the panel
    frame->forget();
    panel->forget();  // releases its child without reaching the deleted frame
}

}  // namespace

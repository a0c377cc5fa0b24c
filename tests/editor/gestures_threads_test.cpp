// What the host hears of the editor's mouse gestures and threads: every beginEdit has its
// endEdit whatever the gesture and the control; closing the editor from inside a popup
// leaves nothing dangling; parameter changes from a host thread other than the GUI thread
// reach the controls only through the idle call.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/menus/Menus.h"
#include "panel_fixture.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/FrameBackend.h"

namespace {

enum class Gesture { kClick, kDoubleClick, kDrag, kWheel, kCtrlClick, kAltHold, kRightClick };

struct GestureCase {
    const char* what;
    int32_t tag;
    CCoord x, y;   // a point inside the control
    bool edits;    // the control opens a gesture at all
};

// One control of each kind on the panel.
const GestureCase kControls[] = {
    {"knob", 11, 233, 36, true},
    {"modulation depth", 41, 540, 29, true},
    {"value display", 52, 600, 144, true},
    {"filter-type selector", 10, 250, 70, true},
    {"glide-mode button", 51, 600, 128, true},
    {"touch area", 93, 277, 231, false},
    {"lamp", 107, 534, 228, false},
};

const Gesture kGestures[] = {Gesture::kClick,     Gesture::kDoubleClick, Gesture::kDrag,
                             Gesture::kWheel,     Gesture::kCtrlClick,   Gesture::kAltHold,
                             Gesture::kRightClick};

}  // namespace

class GesturePanelTest : public PanelTest {
protected:
    void perform(Gesture g, CCoord x, CCoord y) {
        CPoint p(x, y);
        switch (g) {
        case Gesture::kClick:
            click(x, y);
            break;
        case Gesture::kRightClick:
            click(x, y, kRButton);
            break;
        case Gesture::kCtrlClick:
            click(x, y, kLButton | kControl);
            break;
        case Gesture::kDoubleClick: {
            click(x, y);
            CPoint q(x, y);
            frame()->onMouseDown(q, kLButton | kDoubleClick);
            frame()->onMouseUp(q, 0);
            break;
        }
        case Gesture::kDrag: {
            frame()->onMouseDown(p, kLButton);
            for (int i = 1; i <= 5; ++i) {
                CPoint m(x, y - 4 * i);
                frame()->onMouseMoved(m, kLButton);
            }
            CPoint up(x, y - 20);
            frame()->onMouseUp(up, 0);
            break;
        }
        case Gesture::kWheel:
            frame()->onWheel(p, 1.0f, 0);
            frame()->onWheel(p, -1.0f, 0);
            break;
        case Gesture::kAltHold:
            frame()->onMouseDown(p, kLButton | kAlt);
            CVSTGUITimer::advanceManualClock(450);
            frame()->onMouseUp(p, 0);
            break;
        }
        // Deferred single clicks and touch-area timers run out.
        CVSTGUITimer::advanceManualClock(1000);
        call(effEditIdle);
    }
};

TEST_F(GesturePanelTest, EveryBeginEditHasItsEndEdit) {
    ASSERT_TRUE(openEditor());
    for (const GestureCase& c : kControls) {
        int opened = 0;
        for (Gesture g : kGestures) {
            PanelHost::clearGestures();
            perform(g, c.x, c.y);
            EXPECT_EQ(PanelHost::begins[c.tag], PanelHost::ends[c.tag])
                << c.what << " gesture " << static_cast<int>(g);
            opened += PanelHost::begins[c.tag];
            for (int i = 0; i < 128; ++i) {
                EXPECT_EQ(PanelHost::begins[i], PanelHost::ends[i]) << c.what << " index " << i;
            }
        }
        EXPECT_EQ(opened > 0, c.edits) << c.what;
    }
}

// One click and one double click on a modulation-depth display: one gesture each.
TEST_F(GesturePanelTest, ModDepthClicksOpenOneGestureEach) {
    ASSERT_TRUE(openEditor());
    perform(Gesture::kClick, 540, 29);
    EXPECT_EQ(PanelHost::begins[41], 1);
    EXPECT_EQ(PanelHost::ends[41], 1);
    PanelHost::clearGestures();
    perform(Gesture::kDoubleClick, 540, 29);
    EXPECT_EQ(PanelHost::begins[41], 1);
    EXPECT_EQ(PanelHost::ends[41], 1);
}

// Menus: a choice and a wheel notch are one gesture each.
TEST_F(GesturePanelTest, MenuChoicesAndWheelAreBalanced) {
    ASSERT_TRUE(openEditor());
    setOffscreenMenuScript([](COptionMenu* m, MenuChoice& choice) {
        choice.menu = m;
        choice.index = 0;
        return true;
    });
    click(450, 129);
    setOffscreenMenuScript(nullptr);
    CPoint p(450, 129);
    frame()->onWheel(p, 1.0f, 0);
    EXPECT_EQ(PanelHost::begins[29], PanelHost::ends[29]);
}

// A press in progress when the host closes the editor ends with the close.
TEST_F(GesturePanelTest, ClosingDuringADragEndsTheGesture) {
    ASSERT_TRUE(openEditor());
    CPoint p(233, 36);
    frame()->onMouseDown(p, kLButton);
    CPoint m(233, 20);
    frame()->onMouseMoved(m, kLButton);
    EXPECT_EQ(PanelHost::begins[11], 1);
    call(effEditClose);
    EXPECT_EQ(PanelHost::ends[11], 1);
}

// The host closes the editor while a popup menu is open (its modal loop runs inside the
// press). The frame, the menu and its container stay alive until the press returns, and
// the choice made in the popup does not reach controls that are gone.
TEST_F(GesturePanelTest, ClosingFromInsideAPopupFreesNothingInUse) {
    struct Case {
        int32_t tag;
        CCoord x, y;
    };
    const Case cases[] = {{29, 450, 129}, {72, 350, 237}, {70, 440, 244}, {84, 600, 28}};
    for (const Case& c : cases) {
        ASSERT_TRUE(openEditor()) << c.tag;
        const float before = hostReads(c.tag);
        bool ran = false;
        setOffscreenMenuScript([&](COptionMenu* m, MenuChoice& choice) {
            ran = true;
            call(effEditClose);
            choice.menu = m;
            choice.index = m->getNbEntries() > 1 ? 1 : 0;
            return true;
        });
        // The press alone: the frame it went to is gone when it returns.
        CPoint p(c.x, c.y);
        frame()->onMouseDown(p, kLButton);
        setOffscreenMenuScript(nullptr);
        EXPECT_TRUE(ran) << c.tag;
        EXPECT_FALSE(editor->isGuiOpen());
        EXPECT_EQ(frame(), nullptr);
        EXPECT_EQ(hostReads(c.tag), before) << c.tag;
        call(effEditIdle);
        EXPECT_EQ(PanelHost::begins[c.tag], PanelHost::ends[c.tag]) << c.tag;
    }
    // The editor opens again as usual.
    ASSERT_TRUE(openEditor());
    call(effEditIdle);
}

// A host that automates from a thread of its own while the GUI thread draws, idles and
// opens and closes the editor: only the GUI thread touches the controls (ThreadSanitizer
// watches this case), and the last values show after the next idle.
TEST_F(GesturePanelTest, HostThreadChangesWaitForTheGuiThread) {
    ASSERT_TRUE(openEditor());
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread host([&] {
        int i = 0;
        while (!stop.load()) {
            const float v = static_cast<float>(i % 100) / 100.0f;
            hostSets(11, v);             // a knob
            hostSets(29, v);             // a menu (rebuilt texts)
            hostSets(84, 1.0f - v);      // a matrix destination (display ranges)
            hostSets(52, v);             // a value display
            ++i;
            rounds.store(i);
        }
    });
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k < 10; ++k) {
            call(effEditIdle);
            editor->getFrame()->redraw();
        }
        call(effEditClose);
        call(effEditIdle);
        ASSERT_TRUE(openEditor());
    }
    while (rounds.load() < 10) {
        std::this_thread::yield();
    }
    stop.store(true);
    host.join();
    call(effEditIdle);
    EXPECT_NEAR(primary(11)->getShownValue(), hostReads(11), 1e-6);
    EXPECT_NEAR(primary(52)->getShownValue(), hostReads(52), 1e-6);
    auto* menu = static_cast<CMenuWithSub*>(editor->getSlot(29).secondary);
    EXPECT_EQ(menu->getCurrentItem(), plugin->getHostParamValue(29) - menu->getMinimum());
}

// Panel requests made on another thread (the idle queue drained inside a host's setChunk,
// a program change that ends mouse tracking) wait for the GUI thread's idle; a request
// left when the editor closes does not reach the next panel.
TEST_F(GesturePanelTest, OtherThreadsPanelRequestsWaitForIdle) {
    ASSERT_TRUE(openEditor());
    CPoint p(233, 36);
    frame()->onMouseDown(p, kLButton);
    std::thread other([&] {
        editor->toggleBackFrame();
        editor->cancelAllMouseTracking();
    });
    other.join();
    EXPECT_FALSE(editor->isBackPanelShown());
    EXPECT_EQ(PanelHost::ends[11], 0);
    call(effEditIdle);
    EXPECT_TRUE(editor->isBackPanelShown());
    EXPECT_EQ(PanelHost::ends[11], 1);

    std::thread again([&] { editor->toggleBackFrame(); });
    again.join();
    call(effEditClose);
    ASSERT_TRUE(openEditor());
    call(effEditIdle);
    EXPECT_FALSE(editor->isBackPanelShown());
}

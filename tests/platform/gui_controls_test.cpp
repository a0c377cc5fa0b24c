// Controls of the kit: image-strip frames, popup menus and text fields answered by the
// offscreen scripts, the manual timer clock, and the editor base's edit gestures.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/vst2/AudioEffect.h"

namespace {

// The pointers in changed serve to tell which control reported and how often; they own nothing and
// are valid only while the controls live.
class Listener : public CControlListener {
public:
    void valueChanged(CControl* c) override { changed.push_back(c); }
    void controlBeginEdit(CControl*) override { ++begins; }
    void controlEndEdit(CControl*) override { ++ends; }
    std::vector<CControl*> changed;
    int begins = 0;
    int ends = 0;
};

TEST(GuiControls, StripFrameFollowsTheValue) {
    struct Case {
        int32_t frames;
        float value;
        int32_t frame;
    };
    // The frame is the whole part of value * (frames - 1), except that a product a hair below a
    // whole number counts as that number. So 0.2999 * 10 = 2.999 gives 3, while 0.999 * 3 = 2.997
    // stays at 2. Values outside 0 to 1 are clamped, and a strip of no frames or one gives 0.
    const Case cases[] = {
        {55, 0.f, 0},   {55, 1.f, 54},     {55, 0.5f, 27},    {4, 1.f / 3.f, 1}, {4, 2.f / 3.f, 2},
        {4, 0.999f, 2}, {2, 0.5f, 0},      {2, 0.9995f, 1},   {55, 1.5f, 54},   {55, -0.2f, 0},
        {1, 0.7f, 0},   {0, 0.7f, 0},      {11, 0.3f, 3},     {11, 0.2999f, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(stripFrameIndex(c.value, c.frames), c.frame) << c.frames << " " << c.value;

    // The control draws that frame of a strip whose frames hold their own index as colour.
    const int frames = 4;
    // Four frames of 2 x 3 pixels are stacked downwards, six pixels each. The colour holds the
    // index plus one, so even frame 0 differs from plain black.
    auto* strip = new CBitmap(2, 3 * frames);
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < 6; ++i) strip->getPixels()[f * 6 + i] = 0xff000000u | uint32_t(f + 1);
    CFrame frame(CRect(0, 0, 10, 10), nullptr, nullptr);
    auto* movie = new CMovieBitmap(CRect(4, 4, 6, 7), nullptr, 0, frames, strip);
    // This gives up the creator's reference. The control draws from the strip afterwards, so it
    // has to hold one of its own.
    strip->forget();
    frame.addView(movie);
    for (float v : {0.f, 1.f / 3.f, 2.f / 3.f, 1.f}) {
        movie->setValue(v);
        EXPECT_TRUE(movie->isDirty());
        // Setting a value only marks the control; the pixels change when the frame idles, which
        // also clears the mark.
        frame.idle();
        EXPECT_FALSE(movie->isDirty());
        // The control covers x 4 to 5 and y 4 to 6, so these two checks read the first and last
        // pixel of the drawn frame.
        EXPECT_EQ(frame.getBackBuffer().pixel(4, 4), 0xff000000u | uint32_t(stripFrameIndex(v, frames) + 1));
        EXPECT_EQ(frame.getBackBuffer().pixel(5, 6), 0xff000000u | uint32_t(stripFrameIndex(v, frames) + 1));
    }
}

struct MenuScene {
    MenuScene() : frame(CRect(0, 0, 200, 100), nullptr, nullptr) {
        menu = new COptionMenu(CRect(10, 10, 60, 21), &listener, 7);
        menu->addEntry("one");
        menu->addEntry("three");
        // Inserting at index 1 pushes "three" to 2, and the submenu added later becomes entry 3.
        // The tests rely on this order.
        menu->addEntry("two", 1);  // inserted
        sub = new COptionMenu(CRect(10, 10, 60, 21), &listener, 7);
        sub->addEntry("x");
        sub->addEntry("y");
        menu->addEntry(sub, "more");
        frame.addView(menu);
    }
    // The menu script is global and its lambdas capture locals of the test by reference, so it
    // must not stay installed once the test is over.
    ~MenuScene() { setOffscreenMenuScript(nullptr); }
    CFrame frame;
    Listener listener;
    COptionMenu* menu;
    COptionMenu* sub;
};

TEST(GuiControls, MenuChoiceSetsTheHoldingMenuAndTellsTheListener) {
    MenuScene s;
    ASSERT_EQ(s.menu->getNbEntries(), 4);
    EXPECT_STREQ(s.menu->getEntry(1), "two");
    EXPECT_EQ(s.menu->getSubMenu(3), s.sub);

    COptionMenu* shown = nullptr;
    // The script plays the user's part: it names the menu that holds the choice and the index in
    // it, and returns true for a choice or false for a cancelled popup.
    setOffscreenMenuScript([&](COptionMenu* m, MenuChoice& c) {
        shown = m;
        c.menu = m->getSubMenu(3);
        c.index = 1;
        return true;
    });
    CPoint p(20, 15);
    EXPECT_EQ(s.frame.onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(shown, s.menu);
    ASSERT_EQ(s.listener.changed.size(), 1u);
    EXPECT_EQ(s.listener.changed[0], s.sub);  // the holder, handed to the main menu's listener
    EXPECT_EQ(s.sub->getCurrent(), 1);
    // A menu's value is the plain entry index, not a fraction between 0 and 1.
    EXPECT_EQ(s.sub->getValue(), 1.f);
    int32_t idx = -1;
    // The main menu remembers a choice made in its submenu, so a caller can find both the holder
    // and the index from there.
    EXPECT_EQ(s.menu->getLastItemMenu(idx), s.sub);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(s.listener.begins, 1);
    EXPECT_EQ(s.listener.ends, 1);

    // A main-menu choice; then a cancelled popup changes nothing.
    setOffscreenMenuScript([&](COptionMenu* m, MenuChoice& c) {
        c.menu = m;
        c.index = 2;
        return true;
    });
    s.frame.onMouseDown(p, kRButton);
    EXPECT_EQ(s.menu->getCurrent(), 2);
    EXPECT_EQ(s.menu->getDisplayText(), "three");
    setOffscreenMenuScript([](COptionMenu*, MenuChoice&) { return false; });
    s.frame.onMouseDown(p, kLButton);
    // The count stays at two, one for the submenu choice and one for the main menu choice; the
    // cancelled popup adds none.
    EXPECT_EQ(s.listener.changed.size(), 2u);
    EXPECT_EQ(s.menu->getCurrent(), 2);
}

TEST(GuiControls, MenuEntriesSelectionAndChecks) {
    MenuScene s;
    s.menu->setValue(1.7f);  // position int(value)
    EXPECT_EQ(s.menu->getCurrent(), 1);
    // Only four entries exist, so position 9 is refused and entry 1 stays current. The -1 below is
    // refused too, although an emptied menu reports -1 itself.
    s.menu->setValue(9.f);  // beyond the entries: kept
    EXPECT_EQ(s.menu->getCurrent(), 1);
    EXPECT_FALSE(s.menu->setCurrent(-1));
    s.menu->checkEntry(0, true);
    s.menu->checkEntry(2, true);
    // Checking one entry alone clears the marks set on entries 0 and 2.
    s.menu->checkEntryAlone(1);
    EXPECT_FALSE(s.menu->isCheckEntry(0));
    EXPECT_TRUE(s.menu->isCheckEntry(1));
    EXPECT_FALSE(s.menu->isCheckEntry(2));
    EXPECT_TRUE(s.menu->removeEntry(3));  // the submenu entry goes with its submenu
    EXPECT_EQ(s.menu->getNbEntries(), 3);
    EXPECT_EQ(s.menu->getEntry(3), nullptr);
    s.menu->removeAllEntry();
    EXPECT_EQ(s.menu->getCurrent(), -1);
    EXPECT_EQ(s.menu->getDisplayText(), "");
}

TEST(GuiControls, TextFieldTakesTheEditedTextAndReportsChangesOnly) {
    CFrame frame(CRect(0, 0, 100, 40), nullptr, nullptr);
    Listener listener;
    auto* field = new CTextEdit(CRect(5, 5, 95, 18), &listener, 3, "old");
    frame.addView(field);
    std::string answer = "new text";
    // The script receives the field's present text, may replace it, and returns true to commit the
    // edit.
    setOffscreenTextScript([&](CTextEdit* f, std::string& t) {
        EXPECT_EQ(f, field);
        EXPECT_EQ(t, "old");
        t = answer;
        return true;
    });
    CPoint p(10, 10);
    frame.onMouseDown(p, kLButton);
    EXPECT_STREQ(field->getText(), "new text");
    ASSERT_EQ(listener.changed.size(), 1u);
    // Four bytes hold three characters and the terminator, so the copy must be cut to "new"
    // instead of running past the buffer.
    char small[4];
    field->getText(small, sizeof small);
    EXPECT_STREQ(small, "new");
    // The same text again: no report.
    setOffscreenTextScript([&](CTextEdit*, std::string& t) {
        t = "new text";
        return true;
    });
    frame.onMouseDown(p, kLButton);
    EXPECT_EQ(listener.changed.size(), 1u);
    setOffscreenTextScript(nullptr);
}

class TimerLog : public CBaseObject {
public:
    CMessageResult notify(CBaseObject* sender, const char* msg) override {
        // This compares pointers, not characters, so it matches only when the sender passes the
        // kMsgTimer constant itself.
        if (msg != CVSTGUITimer::kMsgTimer) return kMessageUnknown;
        // The time is noted before onFire runs, so a callback that changes the interval affects
        // the following entry and not this one.
        fires.push_back(CVSTGUITimer::manualClockNow());
        if (onFire) onFire(static_cast<CVSTGUITimer*>(sender));
        return kMessageNotified;
    }
    std::vector<uint32_t> fires;
    std::function<void(CVSTGUITimer*)> onFire;
};

TEST(GuiControls, ManualClockFiresTimersInTimeOrder) {
    CVSTGUITimer::useManualClock(true);
    // The expected times are all relative to this reading, so the test does not depend on the
    // clock starting at zero.
    const uint32_t t0 = CVSTGUITimer::manualClockNow();
    TimerLog fast, slow, shrinking;
    auto* a = new CVSTGUITimer(&fast, 200);
    auto* b = new CVSTGUITimer(&slow, 500);
    // A repeat that shortens itself by 40 ms a time, down to 200 ms.
    int32_t interval = 600;
    auto* c = new CVSTGUITimer(&shrinking, interval);
    // The new interval set inside the callback counts from the present firing. The gaps are 600,
    // 560, 520 and 480 ms, which gives 600, 1160, 1680 and 2160 after t0.
    shrinking.onFire = [&](CVSTGUITimer* t) {
        interval = interval - 40 < 200 ? 200 : interval - 40;
        t->setFireTime(interval);
    };
    a->start();
    b->start();
    c->start();
    // Stopping at 999 leaves both the fifth firing of the fast timer and the second of the slow
    // one, due at 1000, still pending. The slow timer can then be stopped just ahead of it.
    CVSTGUITimer::advanceManualClock(999);
    EXPECT_EQ(fast.fires, (std::vector<uint32_t>{t0 + 200, t0 + 400, t0 + 600, t0 + 800}));
    EXPECT_EQ(slow.fires, (std::vector<uint32_t>{t0 + 500}));
    b->stop();
    CVSTGUITimer::advanceManualClock(1201);  // to t0 + 2200
    EXPECT_EQ(slow.fires.size(), 1u);
    EXPECT_EQ(shrinking.fires, (std::vector<uint32_t>{t0 + 600, t0 + 1160, t0 + 1680, t0 + 2160}));
    a->forget();  // a deleted timer never fires again
    CVSTGUITimer::advanceManualClock(1000);
    // Firings every 200 ms up to t0 + 2200 make 11, so a timer due exactly at the end of an
    // advance still fires.
    EXPECT_EQ(fast.fires.size(), 11u);
    b->forget();
    c->forget();
    // The clock mode is shared by all timers, so it is switched back for later tests.
    CVSTGUITimer::useManualClock(false);
}

// An effect that records the gestures its editor passes on.
class GestureEffect : public AudioEffect {
public:
    // The effect has no host callback; the overrides below record a gesture instead of passing it
    // on.
    GestureEffect() : AudioEffect(nullptr, 0, 1) {}
    void processReplacing(float**, float**, int32_t) override {}
    bool beginEdit(int32_t index) override {
        log.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override {
        log.push_back("end " + std::to_string(index));
        return true;
    }
    std::vector<std::string> log;
};

class PlainEditor : public AEffGUIEditor {
public:
    explicit PlainEditor(AudioEffect* e) : AEffGUIEditor(e) {
        rect.right = 50;
        rect.bottom = 20;
    }
    bool open(void* window) override {
        AEffGUIEditor::open(window);
        // Passing the editor to the frame links the controls to the effect: their edit gestures
        // travel from frame to editor to effect.
        frame = new CFrame(CRect(0, 0, 50, 20), window, this);
        return true;
    }
    void close() override {
        // The frame is released and the pointer cleared before the base class closes, so nothing
        // can reach the old frame afterwards.
        frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
};

TEST(GuiControls, WheelOnAControlIsOneGestureThroughTheEditor) {
    GestureEffect effect;
    PlainEditor editor(&effect);
    ERect* r = nullptr;
    ASSERT_TRUE(editor.getRect(&r));
    EXPECT_EQ(r->right, 50);
    ASSERT_TRUE(editor.open(nullptr));
    Listener listener;
    // The tag 42 comes back as the parameter index in the recorded gesture.
    auto* c = new CControl(CRect(0, 0, 10, 10), &listener, 42);
    editor.getFrame()->addView(c);
    c->setValue(0.5f);
    // One wheel step adds 0.1 to the value, wrapped in a single begin and end.
    EXPECT_TRUE(editor.getFrame()->onWheel(CPoint(5, 5), 1.f, 0));
    EXPECT_FLOAT_EQ(c->getValue(), 0.6f);
    EXPECT_EQ(effect.log, (std::vector<std::string>{"begin 42", "end 42"}));
    // Setting a value from code does not notify the listener, which is why its count is still one
    // at the end.
    c->setValue(1.f);
    editor.getFrame()->onWheel(CPoint(5, 5), 1.f, 0);  // already at the maximum: no gesture
    EXPECT_EQ(effect.log.size(), 2u);
    EXPECT_EQ(listener.changed.size(), 1u);
    editor.idle();
    editor.close();
}

}  // namespace

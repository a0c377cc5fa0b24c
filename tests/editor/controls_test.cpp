// Mouse conventions of the maker's controls on the product panel: timers on the kit's
// manual clock, values read back through the host parameters.

#include <gtest/gtest.h>

#include "editor/controls/SimpleControls.h"
#include "editor/controls/ValueControls.h"
#include "editor/menus/Menus.h"
#include "foundation/files/FolderList.h"
#include "host/programs/PresetFolders.h"
#include "host/synth/Commands.h"
#include "panel_fixture.h"
#include "platform/gui/FrameBackend.h"

namespace {
// Number of command records waiting in the plug-in's idle queue. The tests compare it with a count
// taken after an effEditIdle, so records left from opening the editor do not matter.
int32_t queued(Tarvo_c* plugin) { return plugin->getIdleQueue().count(); }
}  // namespace

// A held press posts one record at the first idle, then repeats on a timer whose interval shrinks
// by 40 ms per repeat, from 600 ms down to a floor of 200 ms. The timer's records arrive without a
// further frame idle.
TEST_F(PanelTest, RepeatingTouchAreaPostsOnASchedule) {
    ASSERT_TRUE(openEditor());
    call(effEditIdle);
    const int32_t base = queued(plugin);
    CPoint p(270 + 7, 251 + 6);  // next program, repeating
    frame()->onMouseDown(p, kLButton);
    EXPECT_EQ(queued(plugin), base);  // goes out with the first redraw
    frame()->idle();
    EXPECT_EQ(queued(plugin), base + 1);
    // Then 600, 1160, 1680 and 2160 ms after the press.
    const uint32_t steps[] = {600, 560, 520, 480};
    int32_t expected = base + 1;
    for (uint32_t step : steps) {
        // Stopping 1 ms short and then adding that millisecond pins the repeat to its exact time:
        // nothing at 599 ms, one record at 600 ms.
        CVSTGUITimer::advanceManualClock(step - 1);
        EXPECT_EQ(queued(plugin), expected);
        CVSTGUITimer::advanceManualClock(1);
        EXPECT_EQ(queued(plugin), ++expected);
    }
    // From the 11th repeat on, every 200 ms.
    CVSTGUITimer::advanceManualClock(440 + 400 + 360 + 320 + 280 + 240);
    // The single advance of 2040 ms spans repeats 5 to 10, with intervals 440 down to 240, so the
    // manual clock has to fire the timer six times within one call.
    expected += 6;
    EXPECT_EQ(queued(plugin), expected);
    EXPECT_EQ(static_cast<CTouchAreaVs*>(primary(94))->getRepeatInterval(), 200);
    CVSTGUITimer::advanceManualClock(200);
    EXPECT_EQ(queued(plugin), ++expected);
    CPoint q = p;
    frame()->onMouseUp(q, 0);
    // 2000 ms would hold ten more repeats at 200 ms, so an unchanged count shows that the release
    // stopped the timer.
    CVSTGUITimer::advanceManualClock(2000);
    EXPECT_EQ(queued(plugin), expected);
}

// The pressed look outlives the click by design of the timer: it ends 500 ms of manual clock
// later, while the record goes out at the next idle, independent of the look.
TEST_F(PanelTest, PlainTouchAreaShowsItsPressedLookBriefly) {
    ASSERT_TRUE(openEditor());
    call(effEditIdle);
    const int32_t base = queued(plugin);
    auto* randomise = static_cast<CTouchAreaVs*>(primary(103));
    click(429 + 10, 252 + 5);
    EXPECT_TRUE(randomise->isPressedLook());
    frame()->idle();
    EXPECT_EQ(queued(plugin), base + 1);
    CVSTGUITimer::advanceManualClock(499);
    EXPECT_TRUE(randomise->isPressedLook());
    CVSTGUITimer::advanceManualClock(1);
    EXPECT_FALSE(randomise->isPressedLook());
    frame()->idle();
    // The idle after the look has ended must not post the command again; one click stays one
    // record.
    EXPECT_EQ(queued(plugin), base + 1);
}

// Alt with the left button steps the value instead of dragging: the upper half of the control goes
// up, the lower half down, with one step at the press and another every 200 ms while held.
TEST_F(PanelTest, AltClickStepsAndRepeatsWhileHeld) {
    ASSERT_TRUE(openEditor());
    // Starting at mid-range leaves room for four steps up without reaching the maximum, which
    // would hide missing steps.
    hostSets(11, 0.5f);
    const int32_t v0 = plugin->getHostParamValue(11);
    CPoint upper(221 + 12, 24 + 3);
    frame()->onMouseDown(upper, kLButton | kAlt);
    const int32_t v1 = plugin->getHostParamValue(11);
    EXPECT_GT(v1, v0);  // one step at the press
    CVSTGUITimer::advanceManualClock(199);
    EXPECT_EQ(plugin->getHostParamValue(11), v1);
    CVSTGUITimer::advanceManualClock(1);
    const int32_t v2 = plugin->getHostParamValue(11);
    EXPECT_GT(v2, v1);
    CVSTGUITimer::advanceManualClock(400);  // two more steps
    const int32_t v4 = plugin->getHostParamValue(11);
    EXPECT_GT(v4, v2);
    // The size of one step is measured as v2 - v1 and not assumed; two further steps must give
    // about twice that, within 2 host units.
    EXPECT_NEAR(v4 - v2, 2 * (v2 - v1), 2);
    CPoint up = upper;
    frame()->onMouseUp(up, 0);
    CVSTGUITimer::advanceManualClock(1000);
    EXPECT_EQ(plugin->getHostParamValue(11), v4);
    // The lower half steps down once.
    CPoint lower(221 + 12, 24 + 20);
    // The clock does not advance between press and release, so the step at the press is all that
    // can lower the value.
    frame()->onMouseDown(lower, kLButton | kAlt);
    frame()->onMouseUp(lower, 0);
    EXPECT_LT(plugin->getHostParamValue(11), v4);
}

TEST_F(PanelTest, WheelAndOnOffButton) {
    ASSERT_TRUE(openEditor());
    // A touch area (kind 0) ignores the wheel.
    EXPECT_FALSE(primary(103)->onWheel(CPoint(0, 0), 1.0f, 0));
    // The glide-mode button (4 states) steps once per notch.
    CControlVs* glide = primary(51);
    ASSERT_NE(glide, nullptr);
    // The parameter is set directly, so the editor is told explicitly; control and parameter then
    // start the notch from the same value.
    plugin->setHostParamInt(51, 1);
    editor->onParameterChanged(51, true);
    EXPECT_TRUE(glide->onWheel(CPoint(0, 0), 1.0f, 0));
    EXPECT_EQ(plugin->getHostParamValue(51), 2);
    EXPECT_TRUE(glide->onWheel(CPoint(0, 0), -1.0f, 0));
    EXPECT_EQ(plugin->getHostParamValue(51), 1);

    struct Case {
        int32_t start;
        int32_t buttons;
        int32_t result;
    };
    const int32_t top = plugin->getHostParamMax(51);
    ASSERT_EQ(top - plugin->getHostParamMin(51), 3);
    // Left steps up and right steps down, and both wrap. With a range of 0..3, left on 3 gives 0
    // and right on 0 gives 3.
    const Case cases[] = {{top, kLButton, 0}, {top, kRButton, top - 1}, {0, kRButton, top},
                          {0, kLButton, 1}};
    for (const Case& c : cases) {
        plugin->setHostParamInt(51, c.start);
        editor->onParameterChanged(51, true);
        click(587 + 5, 123 + 5, c.buttons);
        EXPECT_EQ(plugin->getHostParamValue(51), c.result) << c.start << " " << c.buttons;
    }
}

// A double click toggles between the centre and the value it replaced: 0.8 goes to 0.5, and the
// next double click brings 0.8 back.
TEST_F(PanelTest, ModDepthDoubleClickRemembersTheValue) {
    ASSERT_TRUE(openEditor());
    auto* amount = static_cast<CModDepthDisp*>(primary(42));
    hostSets(42, 0.8f);
    // The stored value is read back, so the strict 1e-6 comparison below does not depend on how
    // the parameter rounds 0.8.
    const float eight = hostReads(42);
    CPoint p(523 + 10, 35 + 5);
    frame()->onMouseDown(p, kLButton | kDoubleClick);
    frame()->onMouseUp(p, 0);
    EXPECT_NEAR(hostReads(42), 0.5f, 0.01f);
    frame()->onMouseDown(p, kLButton | kDoubleClick);
    frame()->onMouseUp(p, 0);
    EXPECT_NEAR(hostReads(42), eight, 1e-6);
    // A value from the plug-in in between forgets the remembered one.
    frame()->onMouseDown(p, kLButton | kDoubleClick);
    frame()->onMouseUp(p, 0);
    hostSets(42, 0.25f);
    frame()->onMouseDown(p, kLButton | kDoubleClick);
    frame()->onMouseUp(p, 0);
    // Had the remembered value survived the host's change, this double click would have restored
    // 0.8; instead 0.25 counts as a new value and goes to the centre.
    EXPECT_NEAR(hostReads(42), 0.5f, 0.01f);
    EXPECT_EQ(amount->getSemitoneRange(), 0);
}

TEST_F(PanelTest, LampIgnoresClicksAndMenuWheelStopsAtTheEnds) {
    ASSERT_TRUE(openEditor());
    hostSets(64, 0.0f);
    click(531 + 3, 225 + 3);
    EXPECT_EQ(hostReads(64), 0.0f);

    auto* menu = static_cast<CMenuWithSub*>(editor->getSlot(29).secondary);
    // Menu items count from 0, so the last index is the parameter's range, whatever its minimum
    // is.
    const int32_t last = menu->getMaximum() - menu->getMinimum();
    hostSets(29, 1.0f);
    EXPECT_EQ(menu->getCurrentItem(), last);
    // At the end the notch is still reported as handled, but the item neither wraps nor moves.
    EXPECT_TRUE(menu->onWheel(CPoint(0, 0), 1.0f, 0));
    EXPECT_EQ(menu->getCurrentItem(), last);
    EXPECT_NEAR(hostReads(29), 1.0f, 1e-6);
    EXPECT_TRUE(menu->onWheel(CPoint(0, 0), -1.0f, 0));
    EXPECT_EQ(menu->getCurrentItem(), last - 1);
    // Item i stands for i / last on the normalised scale; with a last index of 4, one notch down
    // from the end would read 3/4.
    EXPECT_NEAR(hostReads(29), static_cast<float>(last - 1) / static_cast<float>(last), 1e-4);
}

TEST_F(PanelTest, FileListMenuFollowsTheProgramList) {
    ASSERT_TRUE(openEditor());
    FolderList_c* list = plugin->getPresetFolders().programList(0);
    ASSERT_NE(list, nullptr);
    // The rescan leaves the list without entries here, as the placeholder check at the end relies
    // on too, so the entry added next is the only one.
    list->rescan(false);
    list->addEntry(PathName_c("Bright Lead.fxp"));
    auto* menu = static_cast<CMenuFileList*>(editor->getSlot(73).secondary);
    ASSERT_NE(menu, nullptr);
    menu->refill(5);  // one entry, index beyond it: stays empty
    EXPECT_EQ(menu->getNbEntries(), 0);
    menu->refill(0);
    ASSERT_EQ(menu->getNbEntries(), 1);
    // The menu shows file names without their extension. A name that is nothing but the extension,
    // as added further down, shows as "unknown".
    EXPECT_STREQ(menu->getEntry(0), "Bright Lead");
    // Choosing the only entry sends nothing.
    const float before = plugin->getParamNormalised(73);
    // The script stands in for the popup: it names the menu and the chosen index, and true reports
    // that a choice was made. It is removed after the click so that it cannot answer a later
    // popup.
    setOffscreenMenuScript([](COptionMenu* m, MenuChoice& choice) {
        choice.menu = m;
        choice.index = 0;
        return true;
    });
    click(298 + 20, 246 + 5);
    setOffscreenMenuScript(nullptr);
    EXPECT_EQ(plugin->getParamNormalised(73), before);

    list->addEntry(PathName_c(".fxp"));
    menu->refill(1);
    ASSERT_EQ(menu->getNbEntries(), 2);
    EXPECT_EQ(menu->getCurrent(), 1);
    EXPECT_STREQ(menu->getEntry(1), "unknown");
    // Without entries the placeholder is the one entry.
    list->rescan(false);
    menu->refill(0);
    ASSERT_EQ(menu->getNbEntries(), 1);
    EXPECT_STREQ(menu->getEntry(0), "- - -");
}

TEST_F(PanelTest, ModDepthDragAcceleratesFromThePress) {
    ASSERT_TRUE(openEditor());
    hostSets(43, 0.5f);
    const float start = hostReads(43);
    // Rows of slot 2: 523, 46 (one pixel below the layout's 45), 36 x 11; centre y 51.
    CPoint press(523 + 18, 51);
    frame()->onMouseDown(press, kLButton);  // a single click waits for a double click
    EXPECT_EQ(hostReads(43), start);
    // The clock has not moved since the press, so this drag begins while the double-click wait is
    // still running, and its distance counts from the press point. Moving up raises the value.
    CPoint moved(523 + 18, 51 - 40);
    frame()->onMouseMoved(moved, kLButton);
    CPoint up = moved;
    frame()->onMouseUp(up, 0);
    // 40 pixels count as 2 * 40 - 30 = 50, a change of 0.0167. Without acceleration it would be 40
    // / 3000 = 0.0133, which the tolerance of 0.003 just rules out.
    EXPECT_NEAR(hostReads(43), start + (2.0f * 40 - 30) / 3000.0f, 0.003f);
    // A click that is no double click starts a drag once the double-click time is over.
    hostSets(43, 0.5f);
    frame()->onMouseDown(press, kLButton);
    CVSTGUITimer::advanceManualClock(2000);
    CPoint below(523 + 18, 51 + 10);
    frame()->onMouseMoved(below, kLButton);
    frame()->onMouseUp(below, 0);
    // A short drag of 10 pixels is not accelerated: it counts as 10 and lowers the value by
    // 0.0033.
    EXPECT_NEAR(hostReads(43), 0.5f - 10.0f / 3000.0f, 0.003f);
}

// The bank menu: "Bank" runs 0..207, the indexes of the menu, so every entry selects its own bank, the
// last ones included, and a larger stored index (older writers allowed 208) reads as the
// last entry.
TEST_F(PanelTest, BankMenuEntriesSelectTheirOwnBank) {
    ASSERT_TRUE(openEditor());
    FolderList_c* list = plugin->getPresetFolders().bankList(0);
    ASSERT_NE(list, nullptr);
    auto* menu = static_cast<CMenuFileList*>(editor->getSlot(72).secondary);
    ASSERT_NE(menu, nullptr);
    for (const int32_t entry : {0, 1, 103, 186, 187, 200, 206, 207}) {
        // The list is filled anew for every choice, so nothing the previous selection did to it
        // carries over.
        list->rescan(false);
        for (int32_t i = 0; i < 208; ++i) {
            char name[16];
            // Leading zeros keep alphabetical order equal to numerical order, so entry i is "Bank
            // i" even in a sorted list.
            std::snprintf(name, sizeof name, "Bank %03d", static_cast<int>(i));
            list->addEntry(PathName_c(name));
        }
        menu->refill(0);
        ASSERT_EQ(menu->getNbEntries(), 208);
        setOffscreenMenuScript([entry](COptionMenu* m, MenuChoice& choice) {
            choice.menu = m;
            choice.index = entry;
            return true;
        });
        click(298 + 20, 231 + 5);
        setOffscreenMenuScript(nullptr);
        EXPECT_EQ(plugin->getHostParamValue(72), entry) << entry;
    }
    // The popup shows the 208 entries in columns of 26.
    EXPECT_EQ(menu->getNbItemsPerColumn(), 26);
    int32_t columns = 1;
    for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
        // The count starts at 1 because the first column has no start mark of its own; marks at
        // 26, 52 up to 182 add seven, giving 208 / 26 = 8.
        columns += menu->startsColumn(i) ? 1 : 0;
    }
    EXPECT_EQ(columns, 8);
    EXPECT_TRUE(menu->startsColumn(26));
    EXPECT_FALSE(menu->startsColumn(25));
    EXPECT_EQ(plugin->getHostParamMax(72), 207);
    plugin->setHostParamInt(72, 208);
    EXPECT_EQ(plugin->getHostParamValue(72), 207);
}

// What the touch areas post (code, a, b) at their first redraw, and what the arrow keys
// do: step the edited instrument's program.
TEST_F(PanelTest, TouchAreasAndArrowKeysCarryTheirCommands) {
    ASSERT_TRUE(openEditor());
    call(effEditIdle);
    struct Case {
        const char* what;
        CCoord x, y;
        int32_t code, a, b;
    };
    const Case cases[] = {
        {"previous program", 277, 231, kCmdPreviousProgram, -1, 0},
        {"next program", 277, 257, kCmdNextProgram, -1, 0},
        {"randomise", 439, 257, kCmdRandomize, -1, 0},
        {"logo", 100, 262, kCmdToggleBackFrame, 0, 0},
    };
    for (const Case& c : cases) {
        CmdRecord_c record;
        // Emptying the queue first makes sure that the record popped below comes from this click.
        while (plugin->getIdleQueue().pop(&record)) {
        }
        click(c.x, c.y);
        frame()->idle();
        ASSERT_TRUE(plugin->getIdleQueue().pop(&record)) << c.what;
        EXPECT_EQ(record.code, c.code) << c.what;
        EXPECT_EQ(record.a, c.a) << c.what;
        EXPECT_EQ(record.b, c.b) << c.what;
        EXPECT_FALSE(plugin->getIdleQueue().pop(&record)) << c.what;  // one record
        // 1000 ms outlasts the 500 ms pressed look, so the next case starts with no area still
        // shown as pressed.
        CVSTGUITimer::advanceManualClock(1000);
        // The front panel must be showing again before the next case clicks on it.
        if (editor->isBackPanelShown()) {
            editor->toggleBackFrame();
        }
    }

    FolderList_c* list = plugin->getPresetFolders().programList(0);
    ASSERT_NE(list, nullptr);
    list->rescan(false);
    for (const char* name : {"One.fxp", "Two.fxp", "Three.fxp"}) {
        list->addEntry(PathName_c(name));
    }
    // Index 1 of 0..2 leaves one step in both directions.
    plugin->setHostParamInt(73, 1);
    struct Key {
        unsigned char virt;
        int32_t program;  // "Program" afterwards
    };
    // The keys act in sequence, each from the result of the one before. The second Right stays on
    // 2, as the program does not wrap at the end of the list, and Up changes nothing.
    const Key keys[] = {{VKEY_RIGHT, 2}, {VKEY_RIGHT, 2}, {VKEY_LEFT, 1}, {VKEY_UP, 1}};
    for (const Key& k : keys) {
        // The character argument is 0 because arrow keys have none; the key travels as its virtual
        // code. The step shows at once, without an idle call in between.
        call(effEditKeyDown, 0, k.virt, nullptr, 0.0f);
        EXPECT_EQ(plugin->getHostParamValue(73), k.program) << int(k.virt);
    }
}

// The product's editor inside its plug-in object: opening and closing, the control table,
// values both ways between the controls and the host parameters, the idle call, the panel
// swap and what the panel draws.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "editor/controls/ValueControls.h"
#include "editor/framework/BitmapTable.h"
#include "editor/menus/Menus.h"
#include "editor/menus/ModulFrameVs.h"
#include "foundation/dialogs/FileDialog.h"
#include "host/synth/Commands.h"
#include "panel_fixture.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/FrameBackend.h"

TEST_F(PanelTest, OpensAndClosesAnyNumberOfTimes) {
    ERect* rect = nullptr;
    ASSERT_EQ(call(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 724);
    EXPECT_EQ(rect->bottom - rect->top, 282);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(openEditor()) << round;
        EXPECT_TRUE(editor->isGuiOpen());
        ASSERT_NE(frame(), nullptr);
        EXPECT_NE(primary(11), nullptr);
        call(effEditIdle);
        call(effEditClose);
        EXPECT_FALSE(editor->isGuiOpen());
        EXPECT_EQ(frame(), nullptr);
        EXPECT_EQ(primary(11), nullptr);
    }
    // Changes while closed are not kept for later.
    hostSets(11, 0.3f);
    call(effEditIdle);
    EXPECT_TRUE(openEditor());
    EXPECT_NEAR(primary(11)->getShownValue(), hostReads(11), 1e-6);
}

TEST_F(PanelTest, ControlTableByTag) {
    ASSERT_TRUE(openEditor());
    struct Case {
        int32_t tag;
        bool primary;
        int32_t kind;
        const char* type;
    };
    const Case cases[] = {
        {0, false, kKindMenu, "COptionMenu"},    {8, true, kKindPlain, "CControlVs"},
        {10, true, kKindRadio, "CControlVs"},    {41, true, kKindModDepth, "CControlVs"},
        {47, true, kKindModDepth, "CControlVs"}, {51, true, kKindOnOff, "CControlVs"},
        {52, true, kKindVarDisplay, "CControlVs"}, {69, true, kKindFrameSwitch, "CControlVs"},
        {70, false, kKindMenu, "COptionMenu"},   {72, false, kKindFileList, "COptionMenu"},
        {90, false, kKindMenu, "COptionMenu"},   {93, true, kKindPlain, "CControlVs"},
        {107, true, kKindOnOff, "CControlVs"},   {62, true, kKindPlain, "CControlVs"},
    };
    for (const Case& c : cases) {
        const ControlSlot_c& slot = editor->getSlot(c.tag);
        EXPECT_EQ(slot.kind, c.kind) << c.tag;
        CView* view = c.primary ? static_cast<CView*>(slot.primary) : slot.secondary;
        ASSERT_NE(view, nullptr) << c.tag;
        EXPECT_TRUE(view->isTypeOf(c.type)) << c.tag;
        EXPECT_EQ(c.primary ? slot.secondary : nullptr, nullptr) << c.tag;
    }
    // Knobs carry their own kind, the tag of their parameter and sit where the layout says.
    CControlVs* cutoff = primary(11);
    ASSERT_NE(cutoff, nullptr);
    EXPECT_EQ(cutoff->getKind(), kKindKnob);
    EXPECT_EQ(cutoff->getTag(), 11);
    EXPECT_EQ(cutoff->getViewSize(), CRect(221, 24, 246, 49));
    // The modulation-depth displays are drawn one pixel lower.
    EXPECT_EQ(primary(41)->getViewSize().top, 24);
    // The back-panel areas live in the back container.
    EXPECT_TRUE(editor->getBackContainer()->isChild(primary(96)));
    EXPECT_TRUE(editor->getMainContainer()->isChild(primary(69)));
    // Tags without a control.
    EXPECT_EQ(editor->getSlot(106).primary, nullptr);
    EXPECT_EQ(editor->getSlot(106).secondary, nullptr);
}

TEST_F(PanelTest, HostChangesReachTheControls) {
    ASSERT_TRUE(openEditor());
    // Inside a host call: shown at once.
    hostSets(12, 0.75f);
    EXPECT_NEAR(primary(12)->getShownValue(), hostReads(12), 1e-6);
    EXPECT_NEAR(primary(12)->getShownValue(), 0.75f, 0.01f);

    // Reported from outside a call: waits for the next idle.
    const float before = primary(11)->getShownValue();
    plugin->setEditorNotification(false);
    hostSets(11, before > 0.5f ? 0.1f : 0.9f);
    plugin->setEditorNotification(true);
    editor->onParameterChanged(11, false);
    EXPECT_EQ(primary(11)->getShownValue(), before);
    call(effEditIdle);
    EXPECT_NEAR(primary(11)->getShownValue(), hostReads(11), 1e-6);

    // "Chorus Wet" also lights the chorus lamp (its second binding).
    hostSets(64, 0.0f);
    EXPECT_EQ(primary(107)->getShownValue(), 0.0f);
    hostSets(64, 0.8f);
    EXPECT_GT(primary(107)->getShownValue(), 0.0f);
}

TEST_F(PanelTest, OverflowOfQueuedChangesRefreshesEverything) {
    ASSERT_TRUE(openEditor());
    plugin->setEditorNotification(false);
    hostSets(11, 0.2f);
    hostSets(12, 0.4f);
    plugin->setEditorNotification(true);
    for (int32_t i = 200; i < 265; ++i) {
        editor->onParameterChanged(i, false);  // 65 distinct indexes without controls
    }
    EXPECT_TRUE(editor->isFullRefreshPending());
    call(effEditIdle);
    EXPECT_FALSE(editor->isFullRefreshPending());
    EXPECT_NEAR(primary(11)->getShownValue(), hostReads(11), 1e-6);
    EXPECT_NEAR(primary(12)->getShownValue(), hostReads(12), 1e-6);
}

TEST_F(PanelTest, ControlChangesSetTheHostParameters) {
    ASSERT_TRUE(openEditor());
    // Linear knob movement: 24 pixels up raise the value by 0.1.
    ASSERT_TRUE(editor->setKnobMode(2));
    EXPECT_FALSE(primary(11)->isCircular());
    hostSets(11, 0.5f);
    const float start = hostReads(11);
    CPoint down(233, 36);
    frame()->onMouseDown(down, kLButton);
    CPoint moved(233, 12);
    frame()->onMouseMoved(moved, kLButton);
    CPoint up(233, 12);
    frame()->onMouseUp(up, 0);
    EXPECT_NEAR(hostReads(11), start + 0.1f, 0.01f);
    EXPECT_NEAR(primary(11)->getShownValue(), hostReads(11), 1e-6);

    // Circular again: a click straight above a knob's centre gives 150 / 330.
    ASSERT_TRUE(editor->setKnobMode(0));
    EXPECT_TRUE(primary(12)->isCircular());
    hostSets(12, 0.4f);
    click(271 + 12, 24 + 2);
    EXPECT_NEAR(hostReads(12), 150.0f / 330.0f, 0.01f);

    // Ctrl+click sends the default: the value at the time the control was made.
    const float def = primary(13)->getEntry(0).defaultValue;
    hostSets(13, def > 0.5f ? 0.0f : 1.0f);
    click(271 + 12, 170 + 12, kLButton | kControl);
    EXPECT_NEAR(hostReads(13), def, 0.01f);

    // The filter-type selector: the third of five cells sends 0.5.
    click(214 + 2 * 18 + 5, 65 + 5);
    EXPECT_NEAR(hostReads(10), 0.5f, 1e-4);
}

TEST_F(PanelTest, MenusSendTheChosenItem) {
    ASSERT_TRUE(openEditor());
    auto* menu = static_cast<CMenuWithSub*>(editor->getSlot(29).secondary);
    ASSERT_NE(menu, nullptr);
    const int32_t span = menu->getMaximum() - menu->getMinimum();
    ASSERT_GT(span, 0);
    setOffscreenMenuScript([](COptionMenu* m, MenuChoice& choice) {
        choice.menu = m;
        choice.index = m->getNbEntries() - 1;
        return true;
    });
    click(431 + 20, 124 + 5);
    setOffscreenMenuScript(nullptr);
    const MenuLayout_c& layout = menu->getLayout();
    const int32_t item = layout.mainItems.back();
    EXPECT_NEAR(hostReads(29), static_cast<float>(item) / static_cast<float>(span), 1e-4);
    EXPECT_EQ(menu->getCurrentItem(), item);
}

TEST_F(PanelTest, IdleDrainsTheIdleQueueAndSwapsPanels) {
    ASSERT_TRUE(openEditor());
    // The logo area posts the panel swap with its first redraw; the idle call drains it.
    click(60, 260);
    EXPECT_FALSE(editor->isBackPanelShown());
    call(effEditIdle);  // redraw: the command is posted
    call(effEditIdle);  // drained: the back panel shows
    EXPECT_TRUE(editor->isBackPanelShown());
    EXPECT_EQ(plugin->getIdleQueue().count(), 0);
    EXPECT_TRUE(frame()->isChild(editor->getBackContainer()));
    // Any click on the back panel returns to the main panel.
    click(400, 200);
    call(effEditIdle);
    call(effEditIdle);
    EXPECT_FALSE(editor->isBackPanelShown());
    EXPECT_TRUE(frame()->isChild(editor->getMainContainer()));
    // The top-right corner of the back panel is no switch.
    click(60, 260);
    call(effEditIdle);
    call(effEditIdle);
    ASSERT_TRUE(editor->isBackPanelShown());
    click(500, 30);
    call(effEditIdle);
    call(effEditIdle);
    EXPECT_TRUE(editor->isBackPanelShown());
}

TEST_F(PanelTest, ModAmountShowsSemitonesForPitchDestinations) {
    ASSERT_TRUE(openEditor());
    auto* amount = static_cast<CModDepthDisp*>(primary(41));
    ASSERT_NE(amount, nullptr);
    const int32_t minimum = plugin->getHostParamMin(84);
    const int32_t maximum = plugin->getHostParamMax(84);
    ASSERT_GT(maximum, minimum);
    // Destination item "Osc 2 Pitch     " (value 4 of the list from -1).
    plugin->setHostParamInt(84, 4);
    editor->onParameterChanged(84, true);
    EXPECT_EQ(amount->getSemitoneRange(), 48);
    hostSets(41, 0.75f);
    EXPECT_EQ(amount->getShownText(), "24:00");
    plugin->setHostParamInt(84, 0);  // "Osc 1 Amplitude "
    editor->onParameterChanged(84, true);
    EXPECT_EQ(amount->getSemitoneRange(), 0);
    EXPECT_EQ(amount->getShownText(), "0.5000");
}

TEST_F(PanelTest, SnapshotOfThePanel) {
    ASSERT_TRUE(openEditor());
    hostSets(11, 0.0f);
    hostSets(12, 1.0f);
    call(effEditIdle);
    frame()->redraw();
    const PixelSurface& shot = frame()->getBackBuffer();
    ASSERT_EQ(shot.width(), 724);
    ASSERT_EQ(shot.height(), 282);
    CBitmap* panel = getSharedBitmap(1);
    CBitmap* strip = getSharedBitmap(5);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(strip, nullptr);
    // Away from every control the panel artwork shows as it is.
    EXPECT_EQ(shot.pixel(5, 5) | 0xff000000u, panel->getPixel(5, 5) | 0xff000000u);
    // Where a knob's strip is opaque, the knob shows its frame: frame 0 at 0, frame 54
    // (column 4, row 10) at 1.
    struct Knob {
        CCoord x, y;
        int32_t column, row;
    };
    const Knob knobs[] = {{221, 24, 0, 0}, {271, 24, 4, 10}};
    for (const Knob& k : knobs) {
        int checked = 0;
        for (CCoord dy = 0; dy < 25; ++dy) {
            for (CCoord dx = 0; dx < 25; ++dx) {
                const uint32_t s = strip->getPixel(k.column * 25 + dx, k.row * 25 + dy);
                if ((s >> 24) == 0xff) {
                    EXPECT_EQ(shot.pixel(k.x + dx, k.y + dy) & 0xffffffu, s & 0xffffffu);
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 0);
    }
}

TEST_F(PanelTest, FileDialogButtonsRunTheirDialog) {
    ASSERT_TRUE(openEditor());
    clearFileDialogAnswers();
    std::string before;
    plugin->getHostParamString(91, before);
    struct Case {
        int32_t buttons;
        int32_t runs;  // dialogs run by the click
    };
    // A cancelled dialog sends nothing; Alt+Shift on the import button (no alternative
    // command) opens the dialog as a plain click does.
    const Case cases[] = {{kLButton, 1}, {kLButton | kAlt | kShift, 1}};
    for (const Case& c : cases) {
        const int32_t runs = fileDialogRunCount();
        click(270 + 7, 238 + 6, c.buttons);
        EXPECT_EQ(fileDialogRunCount() - runs, c.runs) << c.buttons;
        std::string after;
        plugin->getHostParamString(91, after);
        EXPECT_EQ(after, before);
    }
    CControlVs* exportButton = primary(92);
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(exportButton->isTypeOf("CControlVs"));
    EXPECT_TRUE(exportButton->hasTextFlag());
}

// FL Studio: every immediate refresh asks for a full refresh at the next idle, and the
// full pass does not keep asking.
class FruityPanelTest : public PanelTest {
protected:
    const char* hostProduct() const override { return "Fruity Wrapper"; }
};

TEST_F(FruityPanelTest, ImmediateRefreshesBecomeOneFullRefresh) {
    ASSERT_TRUE(openEditor());
    ASSERT_EQ(plugin->getHostKind(), 6);
    call(effEditIdle);
    hostSets(11, 0.3f);
    EXPECT_TRUE(editor->isFullRefreshPending());
    call(effEditIdle);
    EXPECT_FALSE(editor->isFullRefreshPending());
    call(effEditIdle);
    EXPECT_FALSE(editor->isFullRefreshPending());
}

TEST_F(PanelTest, ArrowKeysGoToThePlugInFirst) {
    ASSERT_TRUE(openEditor());
    struct Case {
        unsigned char virt;
        intptr_t used;
    };
    const Case cases[] = {{VKEY_LEFT, 1}, {VKEY_RIGHT, 1}, {VKEY_UP, 0}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(call(effEditKeyDown, 'a', c.virt, nullptr, 0.0f), c.used) << int(c.virt);
    }
}

// Changes reported on another thread (as the audio thread does) only touch the waiting set;
// the idle calls on this thread show them.
TEST_F(PanelTest, ChangesFromAnotherThreadAreShownByIdle) {
    ASSERT_TRUE(openEditor());
    plugin->setEditorNotification(false);
    hostSets(11, 0.2f);
    hostSets(12, 0.7f);
    plugin->setEditorNotification(true);
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        for (int32_t i = 0; i < 5000; ++i) {
            editor->onParameterChanged(11 + (i % 2), false);
        }
        done.store(true);
    });
    while (!done.load()) {
        call(effEditIdle);
    }
    reporter.join();
    call(effEditIdle);
    EXPECT_NEAR(primary(11)->getShownValue(), hostReads(11), 1e-6);
    EXPECT_NEAR(primary(12)->getShownValue(), hostReads(12), 1e-6);
}

TEST_F(PanelTest, TextFieldsTakeTheDisplayTextAndAContrastingBack) {
    ASSERT_TRUE(openEditor());
    struct Case {
        CColor colour;
        CColor back;
        CCoord height;
        int32_t fontSize;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, {20, 20, 40, 255}, 12, 11},
        {{100, 100, 100, 255}, {240, 240, 255, 255}, 9, 9},
        {{112, 111, 111, 255}, {20, 20, 40, 255}, 15, 12},     // R + G + B = 334
        {{111, 111, 111, 255}, {240, 240, 255, 255}, 20, 14},  // R + G + B = 333
    };
    for (const Case& c : cases) {
        CTextEdit* field = editor->createTextEdit(editor->getMainContainer(), 59, {10, 10, 60, c.height},
                                                  c.colour, 0, 1, false, false);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(editor->getSlot(59).kind, kKindTextToSynth);
        EXPECT_EQ(field->getFontColor(), c.colour);
        EXPECT_EQ(field->getFont()->getSize(), c.fontSize);
        EXPECT_EQ(field->getViewSize().top, 11);
        std::string text;
        plugin->getParamDisplayText(59, text);
        EXPECT_EQ(std::string(field->getText()), text);
        EXPECT_EQ(field->getBackColor(), c.back);
    }
    // A refresh gives the field the new display text.
    hostSets(59, 0.9f);
    std::string text;
    plugin->getParamDisplayText(59, text);
    EXPECT_EQ(std::string(static_cast<CTextEdit*>(editor->getSlot(59).secondary)->getText()), text);
}

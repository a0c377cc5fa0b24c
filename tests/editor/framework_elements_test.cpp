// Framework elements this product's panel does not use, driven through an open editor:
// Edit records, view sets, keyboard displays, the key-up offered to the plug-in and the
// hooks.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "editor/controls/KeyboardDisplayVs.h"
#include "editor/menus/ModulFrameVs.h"
#include "host/synth/Commands.h"
#include "panel_fixture.h"
#include "platform/gui/CViewContainer.h"

namespace {

// A keyboard picture that writes down what it was shown.
class RecordingKeyboard : public CKeyboardDisplayVs {
public:
    RecordingKeyboard(const CRect& r, int32_t tag) : CKeyboardDisplayVs(r, nullptr, tag) {}
    void showNote(const NoteC_c& note) override {
        log.push_back(std::to_string(note.key) + "/" + std::to_string(note.velocity));
    }
    void clearNotes() override { log.push_back("clear"); }
    std::vector<std::string> log;
};

}  // namespace

// An Edit record binds a host parameter to a value control and a display control, in
// place of the tag's own control.
TEST_F(PanelTest, EditRecordCarriesValuesBothWays) {
    ASSERT_TRUE(openEditor());
    Edit* link = editor->getEditRecord(11);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getIndex(), -1);  // the product binds none
    auto* value = new CControlVs(CRect(0, 0, 10, 10), link, 11);
    auto* display = new CControlVs(CRect(10, 0, 40, 10), link, 11);
    value->setKind(kKindKnob);
    display->setButtonFlag(true);  // takes a text
    editor->getMainContainer()->addView(value);
    editor->getMainContainer()->addView(display);
    editor->bindEditRecord(11, 11, value, display);

    // The host's change shows in both controls.
    hostSets(11, 0.3f);
    std::string text;
    plugin->getParamDisplayText(11, text);
    EXPECT_NEAR(value->getShownValue(), hostReads(11), 1e-6);
    EXPECT_EQ(display->getDisplayText(), text);
    EXPECT_EQ(value->getDisplayText(), "");  // a value control without the button flag

    // The value control's change sets the parameter; a wheel notch steps it once.
    value->setDragValue(0, 0.7f);
    EXPECT_NEAR(hostReads(11), 0.7f, 1e-4);
    const int32_t before = plugin->getHostParamValue(11);
    CPoint p(5, 5);
    EXPECT_TRUE(value->onWheel(p, 1.0f, 0));
    EXPECT_GT(plugin->getHostParamValue(11), before);  // one step of the parameter
    EXPECT_EQ(PanelHost::begins[11], PanelHost::ends[11]);

    // Unbound, the record shows the placeholder and 0.
    link->bind(plugin, -1, value, display);
    link->refreshDisplay(0.9f);
    EXPECT_EQ(display->getDisplayText(), "- - -");
    EXPECT_EQ(value->getShownValue(), 0.0f);
    link->bind(plugin, 11, value, display);

    // Closing forgets the controls (they went with their container), not the binding.
    call(effEditClose);
    EXPECT_EQ(link->getValueControl(), nullptr);
    EXPECT_EQ(link->getDisplayControl(), nullptr);
    EXPECT_EQ(link->getIndex(), 11);
    link->bind(plugin, -1, nullptr, nullptr);
}

// A view set: "Filter Type" (5 items) chooses which of three registered views shows in a
// registered container; values past the list show its last view.
TEST_F(PanelTest, ViewSetsFollowTheirParameter) {
    ASSERT_TRUE(openEditor());
    auto* box = new CViewContainer(CRect(0, 0, 50, 50));
    editor->getMainContainer()->addView(box);
    ASSERT_TRUE(editor->registerView(1, box));
    for (int32_t id = 2; id <= 5; ++id) {
        auto* v = new CView(CRect(0, 0, 10, 10));
        ASSERT_TRUE(editor->registerView(id, v));
        v->forget();  // the table's reference is the only one
    }
    EXPECT_FALSE(editor->registerView(2, box));    // taken
    EXPECT_FALSE(editor->registerView(768, box));  // out of range
    EXPECT_EQ(editor->getView(0), nullptr);
    EXPECT_EQ(editor->getView(1), box);
    const int32_t ids[] = {2, 3, 4};
    ASSERT_TRUE(editor->addViewSet(10, 1, ids, 3));

    struct Case {
        float value;  // "Filter Type", normalised
        int32_t shown;
    };
    const Case cases[] = {{0.0f, 2}, {0.25f, 3}, {0.5f, 4}, {1.0f, 4}, {0.0f, 2}};
    for (const Case& c : cases) {
        hostSets(10, c.value);
        call(effEditIdle);
        for (int32_t id : ids) {
            EXPECT_EQ(box->isChild(editor->getView(id)), id == c.shown) << c.value << " view " << id;
        }
    }

    // swapViews puts the second view into the first, a list switch shows one of its views.
    editor->swapViews(1, 5);
    EXPECT_TRUE(box->isChild(editor->getView(5)));
    CView* const list[] = {editor->getView(3), editor->getView(5)};
    editor->showViewFromList(box, list, 2, 0);
    EXPECT_TRUE(box->isChild(editor->getView(3)));
    EXPECT_FALSE(box->isChild(editor->getView(5)));

    // Closing disposes of every registered view and forgets the sets.
    call(effEditClose);
    EXPECT_EQ(editor->getView(1), nullptr);
    EXPECT_EQ(editor->getView(3), nullptr);
    EXPECT_EQ(editor->getViewSetCount(), 0);
}

// Keyboard displays: a note on all of them or on the one its channel names; notes
// reported on another thread wait for idle; none while the back panel shows.
TEST_F(PanelTest, KeyboardDisplaysShowTheNotes) {
    ASSERT_TRUE(openEditor());
    auto* first = new RecordingKeyboard(CRect(0, 0, 10, 10), 100);
    auto* second = new RecordingKeyboard(CRect(0, 10, 10, 20), 101);
    editor->getMainContainer()->addView(first);
    editor->getMainContainer()->addView(second);
    editor->setKeyboardDisplay(0, first);
    editor->setKeyboardDisplay(1, second);

    editor->showNote(true, NoteC_c(60, 100, 0));
    editor->showNote(false, NoteC_c(64, 90, 1));  // the display of channel 1
    std::thread audio([&] { editor->showNote(true, NoteC_c(67, 0, 0)); });
    audio.join();
    const std::vector<std::string> firstSeen = {"60/100"};
    const std::vector<std::string> secondSeen = {"60/100", "64/90"};
    EXPECT_EQ(first->log, firstSeen);
    EXPECT_EQ(second->log, secondSeen);
    call(effEditIdle);
    EXPECT_EQ(first->log.back(), "67/0");
    EXPECT_EQ(second->log.back(), "67/0");

    editor->clearKeyboards();
    EXPECT_EQ(first->log.back(), "clear");
    editor->toggleBackFrame();
    ASSERT_TRUE(editor->isBackPanelShown());
    const size_t seen = first->log.size();
    editor->showNote(true, NoteC_c(72, 80, 0));
    EXPECT_EQ(first->log.size(), seen);
}

// Key releases go to the plug-in first; it takes none, so the kit gets them. The hooks
// answer their defaults and a tag is its parameter.
TEST_F(PanelTest, KeyUpHooksAndTags) {
    ASSERT_TRUE(openEditor());
    EXPECT_FALSE(plugin->executeCommand(SynthEditor_c::kCmdEditorKeyUp, 'a', kEditorKeyLeft, nullptr));
    EXPECT_EQ(call(effEditKeyUp, 'a', kEditorKeyLeft, nullptr, 0.0f), 0);
    EXPECT_EQ(editor->queryHook(), -1);
    editor->reservedHookA();
    for (int32_t tag : {0, 11, 109, 8191}) {
        EXPECT_EQ(editor->getParamOfTag(tag), tag);
    }
}

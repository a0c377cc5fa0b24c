#pragma once
// A product plug-in object made through the library's entry function with the editor
// factory installed, opened and resumed the way a host does it, with its editor opened
// offscreen. The kit's timers run on the manual clock.

#include <gtest/gtest.h>

#include "editor/controls/ControlVs.h"
#include "editor/product/TarvoEditor.h"
#include "engine/product/EntryPoint.h"
#include "engine/product/Tarvo.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/EditorSnapshot.h"

#include <cstring>

struct PanelHost {
    static const char* product;  // the host's product string
    // Edit gestures the plug-in announced, by parameter index (GUI thread).
    static int begins[128];
    static int ends[128];
    static void clearGestures() {
        for (int i = 0; i < 128; ++i) begins[i] = ends[i] = 0;
    }
    static intptr_t VSTCALL callback(AEffect*, int32_t opcode, int32_t index, intptr_t, void* ptr, float) {
        switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterBeginEdit:
            if (index >= 0 && index < 128) ++begins[index];
            return 1;
        case audioMasterEndEdit:
            if (index >= 0 && index < 128) ++ends[index];
            return 1;
        case audioMasterGetProductString:
            if (ptr && product) {
                std::strcpy(static_cast<char*>(ptr), product);
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    }
};

inline const char* PanelHost::product = nullptr;
inline int PanelHost::begins[128] = {};
inline int PanelHost::ends[128] = {};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        PanelHost::product = hostProduct();
        PanelHost::clearGestures();
        CVSTGUITimer::useManualClock(true);
        installTarvoEditorFactory();
        effect = tarvoPluginMain(&PanelHost::callback);
        ASSERT_NE(effect, nullptr);
        plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(effect));
        ASSERT_NE(plugin, nullptr);
        call(effOpen);
        call(effMainsChanged, 0, 1);
        editor = static_cast<TarvoEditor_c*>(plugin->getEditor());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        if (effect) {
            call(effEditClose);
            call(effMainsChanged, 0, 0);
            call(effClose);
        }
    }

    virtual const char* hostProduct() const { return "Test Host"; }
    intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                  float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    bool openEditor() {
        call(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotOffscreen);
        return call(effEditOpen, 0, 0, &window) == 1;
    }
    CFrame* frame() const { return editor->getFrame(); }
    CControlVs* primary(int32_t tag) const { return editor->getSlot(tag).primary; }
    // The host sets a parameter (inside a host call).
    void hostSets(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float hostReads(int32_t index) { return effect->getParameter(effect, index); }
    // A press and release at a panel point.
    void click(CCoord x, CCoord y, int32_t buttons = kLButton) {
        CPoint p(x, y);
        frame()->onMouseDown(p, buttons);
        CPoint q(x, y);
        frame()->onMouseUp(q, 0);
    }

    AEffect* effect = nullptr;
    Tarvo_c* plugin = nullptr;
    TarvoEditor_c* editor = nullptr;
    int window = 0;  // stands for the host's window
};

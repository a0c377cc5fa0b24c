// The offscreen snapshot request through the effect's dispatcher: an editor of the kit
// opens into memory and hands out exactly what it drew.
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CDrawContext.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/EditorSnapshot.h"

namespace {

// Fills its whole rectangle with the opaque colour 0xff010203, which differs from the frame's
// background, so a copied pixel shows whether it lies inside the view.
class Swatch : public CView {
public:
    using CView::CView;
    void draw(CDrawContext* ctx) override {
        ctx->setFillColor(MakeCColor(1, 2, 3));
        ctx->fillRect(size);
        setDirty(false);
    }
};

class SwatchEditor : public AEffGUIEditor {
public:
    explicit SwatchEditor(AudioEffect* e) : AEffGUIEditor(e) {
        // The same 30 x 20 as the frame built in open(); the snapshot is expected to report this
        // size.
        rect.right = 30;
        rect.bottom = 20;
    }
    bool open(void* window) override {
        AEffGUIEditor::open(window);
        frame = new CFrame(CRect(0, 0, 30, 20), window, this);
        frame->setBackgroundColor(MakeCColor(200, 100, 50));
        frame->addView(new Swatch(CRect(10, 5, 20, 15)));
        return true;
    }
    // The frame is released and cleared before the base class closes; the null check lets close()
    // run without a preceding open().
    void close() override {
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
};

class EditorEffect : public AudioEffectX {
public:
    EditorEffect() : AudioEffectX(nullptr, 0, 1) { setEditor(new SwatchEditor(this)); }
    void processReplacing(float**, float**, int32_t) override {}
};

TEST(GuiSnapshot, OffscreenEditorHandsOutWhatItDrew) {
    EditorEffect effect;
    AEffect* e = effect.getAeffect();
    auto call = [&](int32_t op, int32_t index, intptr_t value, void* ptr) { return e->dispatcher(e, op, index, value, ptr, 0.f); };
    EditorSnapshotRequest request;
    // Nothing to copy before the editor is open.
    EXPECT_EQ(call(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotCopy, &request), 0);
    // Offscreen mode is requested before effEditOpen, so the open that follows needs no real
    // window.
    EXPECT_EQ(call(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotOffscreen, nullptr), 1);
    int token = 0;
    ASSERT_EQ(call(effEditOpen, 0, 0, &token), 1);
    // Size first (no buffer), then the pixels.
    EXPECT_EQ(call(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotCopy, &request), 0);
    EXPECT_EQ(request.width, 30);
    EXPECT_EQ(request.height, 20);
    // 599 elements, one less than the 600 the image needs. Capacity counts pixels, not bytes.
    std::vector<uint32_t> pixels(30 * 20 - 1);
    request.pixels = pixels.data();
    request.capacity = pixels.size();  // one pixel short: refused
    EXPECT_EQ(call(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotCopy, &request), 0);
    pixels.resize(30 * 20);
    request.pixels = pixels.data();
    request.capacity = pixels.size();
    ASSERT_EQ(call(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotCopy, &request), 1);
    // The background 200, 100, 50 is c8, 64, 32 in hex, with alpha ff on top.
    EXPECT_EQ(pixels[0], 0xffc86432u);
    // Index y * 30 + x: (10, 5) is the swatch's first pixel and (19, 14) its last. (20, 15)
    // already shows background, because right and bottom are exclusive.
    EXPECT_EQ(pixels[5 * 30 + 10], 0xff010203u);
    EXPECT_EQ(pixels[14 * 30 + 19], 0xff010203u);
    EXPECT_EQ(pixels[15 * 30 + 20], 0xffc86432u);
    call(effEditClose, 0, 0, nullptr);
    // Other vendor-specific requests still reach the plug-in's own handler.
    EXPECT_EQ(call(effVendorSpecific, 1234, kEditorSnapshotCopy, &request), 0);
}

}  // namespace

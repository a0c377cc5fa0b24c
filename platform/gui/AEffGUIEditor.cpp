/*
 * Passes calls between the host, the open frame and the effect. Idle and key calls go down to the
 * frame, while edit gestures and resize requests from the frame go up to the effect. A missing
 * frame or effect turns such a call into a no-op or a false answer.
 */
#include "platform/gui/AEffGUIEditor.h"

#include <chrono>

#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/EditorSnapshot.h"

int32_t AEffGUIEditor::knobMode = 0;

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(ERect** r) {
    if (!r) return false;
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    return true;
}

void AEffGUIEditor::close() { AEffEditor::close(); }

void AEffGUIEditor::idle() {
    if (frame) frame->idle();
}

void AEffGUIEditor::doIdleStuff() { idle(); }

bool AEffGUIEditor::onKeyDown(VstKeyCode& key) { return frame && frame->onKeyDown(key) == 1; }
bool AEffGUIEditor::onKeyUp(VstKeyCode& key) { return frame && frame->onKeyUp(key) == 1; }

// The mode is static, so setting it through one editor changes it for all editors in the process.
bool AEffGUIEditor::setKnobMode(int32_t mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::beginEdit(int32_t index) {
    if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index) {
    if (effect) effect->endEdit(index);
}

bool AEffGUIEditor::requestResize(int32_t width, int32_t height) {
    auto* x = dynamic_cast<AudioEffectX*>(effect);
    return x && x->sizeWindow(width, height);
}

uint32_t AEffGUIEditor::getTicks() {
    using namespace std::chrono;
    // The count is cut to 32 bits and wraps after about 49.7 days; an unsigned difference of two
    // ticks stays right across one wrap.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

intptr_t AEffGUIEditor::snapshot(intptr_t action, void* request) {
    if (action == kEditorSnapshotOffscreen) {
        offscreen = true;
        return 1;
    }
    if (action != kEditorSnapshotCopy || !request || !frame) return 0;
    auto* r = static_cast<EditorSnapshotRequest*>(request);
    frame->idle();
    frame->redraw();
    const PixelSurface& s = frame->getBackBuffer();
    // The size is stored before the buffer check, so a caller can pass null pixels, get 0 back,
    // read width and height, then call again with width * height entries.
    r->width = s.width();
    r->height = s.height();
    const size_t needed = size_t(s.width()) * size_t(s.height());
    if (!r->pixels || r->capacity < needed) return 0;
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x) r->pixels[size_t(y) * size_t(s.width()) + size_t(x)] = s.row(y)[x];
    return 1;
}

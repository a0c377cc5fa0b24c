#include "platform/gui/AEffGUIEditor.h"

#include <chrono>

#include "platform/vst2/AudioEffectX.h"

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
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

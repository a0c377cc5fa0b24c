#pragma once
// Base of a plug-in editor as the host drives it through the editor opcodes. The GUI kit's
// editor base derives from it; AudioEffect owns the attached editor and deletes it.

#include <cstdint>

#include "platform/vst2/VstRecords.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }
    // GUI thread. Stores a pointer to the editor's rectangle (owned by the editor) in *rect.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // GUI thread. parentWindow: the host's window (HWND on Windows), never null.
    virtual bool open(void* parentWindow) {
        systemWindow = parentWindow;
        return false;
    }
    // GUI thread. May be called without a matching open.
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    // GUI thread, regularly while the window is open.
    virtual void idle() {}
    // GUI thread. true when the key was used.
    virtual bool onKeyDown(VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
    // GUI thread. distance: wheel steps, positive away from the user.
    virtual bool onWheel(float /*distance*/) { return false; }
    // GUI thread. mode: 0 circular, 1 circular relative, 2 linear.
    virtual bool setKnobMode(int32_t /*mode*/) { return false; }
    // GUI thread. tarvo-host's offscreen snapshot (platform/vst2/EditorSnapshot.h): action
    // kEditorSnapshotOffscreen or kEditorSnapshotCopy; 0 when not supported.
    virtual intptr_t snapshot(intptr_t /*action*/, void* /*request*/) { return 0; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

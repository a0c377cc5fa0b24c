#pragma once
// The editor base of plug-ins that draw with this kit: an AEffEditor that owns a CFrame
// while open and answers the frame's requests (edit gestures go to the plug-in, resizing
// to the host). Derived editors create the frame in open() and delete it in close().
// GUI thread.

#include "platform/gui/CFrame.h"
#include "platform/gui/VSTGUIEditorInterface.h"
#include "platform/vst2/AEffEditor.h"

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;
    bool setKnobMode(int32_t mode) override;

    void doIdleStuff() override;
    int32_t getKnobMode() const override { return knobMode; }
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    bool requestResize(int32_t width, int32_t height) override;
    bool drawsOffscreen() const override { return offscreen; }
    // tarvo-host's snapshot: offscreen frames from the next open on, or a copy of the
    // frame's pixels after a full redraw.
    intptr_t snapshot(intptr_t action, void* request) override;

    // Milliseconds since an arbitrary start (the kit's clock).
    static uint32_t getTicks();

protected:
    ERect rect{};
    bool offscreen = false;
    static int32_t knobMode;
};

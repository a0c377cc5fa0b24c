#pragma once
// What the views of a frame may ask of the editor that owns the frame: the host's edit
// gestures, the knob mode and idle work. GUI thread.

#include <cstdint>

class CFrame;

class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void doIdleStuff() {}
    // 0 circular, 1 circular relative, 2 linear.
    virtual int32_t getKnobMode() const { return 0; }
    // Start and end of a parameter gesture for the host (parameter index).
    virtual void beginEdit(int32_t /*index*/) {}
    virtual void endEdit(int32_t /*index*/) {}
    // The frame asks to be resized (pixels); true when the host agreed.
    virtual bool requestResize(int32_t /*width*/, int32_t /*height*/) { return false; }
    virtual CFrame* getFrame() const { return frame; }
    // true: frames of this editor draw into memory whatever window they are given.
    virtual bool drawsOffscreen() const { return false; }

protected:
    CFrame* frame = nullptr;
};

#pragma once
// The top container of an editor: it owns the pixel surface (through its backend), draws
// the views that became dirty, takes the system's mouse and key input and routes it into
// the view tree, and holds the keyboard focus. With a null window it draws offscreen.
// GUI thread.

#include <memory>

#include "platform/gui/CViewContainer.h"
#include "platform/gui/FrameBackend.h"
#include "platform/gui/VSTGUIEditorInterface.h"

class CFrame : public CViewContainer {
public:
    // size: the frame's rectangle (its left and top are normally 0); systemWindow: the
    // host's window (HWND on Windows, an X11 Window id on Linux), or null for an offscreen
    // frame. isOpen() tells whether a window (or offscreen buffer) could be made.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    bool isOpen() const { return backend != nullptr; }
    VSTGUIEditorInterface* getEditor() const { return editor; }
    void* getSystemWindow() const { return systemWindowHandle; }
    CFrame* getFrame() const override { return const_cast<CFrame*>(this); }

    // Redraws what became dirty and shows it.
    void idle();
    // Redraws everything now (snapshots).
    void redraw();
    // Redraws r (frame pixels) now.
    void drawArea(const CRect& r);

    // Resizes the frame (pixels); the editor asks the host to resize its window.
    bool setSize(CCoord width, CCoord height);
    void setViewSize(const CRect& r, bool invalidate = true) override;

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // A view is going away: drop every reference the frame keeps to it.
    void onViewRemoved(CView* view);

    // System input, in frame pixels.
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    // Position of the pointer and buttons of the last input event (frame pixels).
    CPoint getCurrentMouseLocation() const { return lastMouse; }
    int32_t getCurrentMouseButtons() const { return lastButtons; }

    FrameBackend* getBackend() const { return backend.get(); }
    const PixelSurface& getBackBuffer() const;

    bool isTypeOf(const char* name) const override;

private:
    VSTGUIEditorInterface* editor;
    void* systemWindowHandle;
    std::unique_ptr<FrameBackend> backend;
    CView* focusView = nullptr;
    CPoint lastMouse;
    int32_t lastButtons = 0;
    bool drawing = false;
};

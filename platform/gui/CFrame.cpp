/*
 * Drives an editor's window: idle() lets the backend dispatch its events, then gathers what became
 * dirty, draws it into the backend's surface and presents it. Input handlers note the pointer and
 * buttons before passing the event down the view tree, while keys go to the focused view alone.
 * Handlers can drop the editor's reference to the frame, so event paths hold one of their own
 * until they finish.
 */
#include "platform/gui/CFrame.h"

#include "platform/gui/CDrawContext.h"

CFrame::CFrame(const CRect& r, void* systemWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, r.width(), r.height()), nullptr, nullptr),
      editor(editor),
      systemWindowHandle(systemWindow) {
    ownerFrame = this;
    backgroundColor = kBlackCColor;
    // The choice is made once per frame; a later change of drawsOffscreen() affects only frames
    // created afterwards.
    if (editor && editor->drawsOffscreen())
        backend = createOffscreenBackend(this, r.width(), r.height());
    else
        backend = createSystemBackend(this, systemWindow, r.width(), r.height());
}

CFrame::~CFrame() {
    focusView = nullptr;
    // The views go while the backend still exists; it is released last.
    removeAll(true);
    backend.reset();
}

const PixelSurface& CFrame::getBackBuffer() const {
    // A shared empty surface gives callers a valid reference when there is no backend.
    static const PixelSurface none;
    return backend ? backend->surface() : none;
}

void CFrame::drawArea(const CRect& r) {
    // A view that asks for a redraw from inside its own draw() returns here instead of recursing.
    if (!backend || drawing) return;
    CRect area = r;
    area.bound(size);
    if (area.isEmpty()) return;
    drawing = true;
    {
        CDrawContext context(backend->surface(), this);
        context.setClipRect(area);
        drawRect(&context, area);
    }
    drawing = false;
    backend->present(area);
}

void CFrame::idle() {
    if (!backend) return;
    // The frame outlives the dispatch of its own events even if a handler lets the editor drop it.
    remember();
    backend->dispatchEvents();
    if (isDirty()) {
        const CRect r = collectDirtyRect();
        drawArea(r);
        clearDirtyDeep();
    }
    // This may delete the frame, so no member may be touched after it.
    forget();
}

void CFrame::redraw() {
    drawArea(size);
    clearDirtyDeep();
}

bool CFrame::setSize(CCoord width, CCoord height) {
    if (width <= 0 || height <= 0) return false;
    // An unchanged size succeeds without asking the host or marking anything dirty.
    if (width == size.width() && height == size.height()) return true;
    // Asked before size is updated, so code run from this call still sees the old dimensions.
    if (editor) editor->requestResize(width, height);
    size = CRect(0, 0, width, height);
    mouseableArea = size;
    if (backend) backend->resize(width, height);
    dirtyFlag = true;
    return true;
}

void CFrame::setViewSize(const CRect& r, bool invalidate) {
    // Only the width and height of r count; the frame's origin stays at 0, 0.
    setSize(r.width(), r.height());
    if (invalidate) dirtyFlag = true;
}

void CFrame::setFocusView(CView* view) {
    if (view == focusView) return;
    CView* old = focusView;
    // Switched before looseFocus(), so that handler already sees the new focus. The member is read
    // again afterwards, which skips takeFocus() if the new view was removed meanwhile.
    focusView = view;
    if (old) old->looseFocus();
    if (focusView) focusView->takeFocus();
}

void CFrame::onViewRemoved(CView* view) {
    if (!view) return;
    // Removing a container also drops the focus of a view nested anywhere inside it. The view gets
    // no looseFocus() call.
    if (focusView == view || (view->isContainer() && static_cast<CViewContainer*>(view)->isChild(focusView, true)))
        focusView = nullptr;
    clearMouseDownView(view);
}

// Each event holds a reference to the frame for its whole dispatch: a handler may run a
// modal popup, dialog or message box during which the host closes the editor, and the
// editor's release of the frame then takes effect when the event has returned.
namespace {
class FrameHold {
public:
    // Must be the first local of a handler: it is then destroyed last, after the return value has
    // been computed, and only there can the frame be deleted.
    explicit FrameHold(CFrame* frame) : frame(frame) { frame->remember(); }
    ~FrameHold() { frame->forget(); }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

private:
    CFrame* frame;
};
}  // namespace

CMouseEventResult CFrame::onMouseDown(CPoint& where, const int32_t& buttons) {
    FrameHold hold(this);
    // Stored before routing because CControl::isDoubleClick() reads this position while the press
    // is being handled.
    lastMouse = where;
    lastButtons = buttons;
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const int32_t& buttons) {
    FrameHold hold(this);
    lastMouse = where;
    lastButtons = buttons;
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const int32_t& buttons) {
    FrameHold hold(this);
    lastMouse = where;
    lastButtons = buttons;
    return CViewContainer::onMouseMoved(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const int32_t& buttons) {
    FrameHold hold(this);
    lastMouse = where;
    lastButtons = buttons;
    return CViewContainer::onWheel(where, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& key) {
    FrameHold hold(this);
    CView* view = focusView;
    if (!view) return -1;
    // The key handler may remove its own view or move the focus, so the view is held and used
    // through the local pointer.
    view->remember();
    const int32_t r = view->onKeyDown(key);
    view->forget();
    return r;
}

int32_t CFrame::onKeyUp(VstKeyCode& key) {
    FrameHold hold(this);
    CView* view = focusView;
    if (!view) return -1;
    view->remember();
    const int32_t r = view->onKeyUp(key);
    view->forget();
    return r;
}

bool CFrame::isTypeOf(const char* name) const {
    static const char* const names[] = {"CFrame", "CViewContainer", "CView"};
    return kitTypeIs(name, names, 3);
}

/*
 * Supplies the default behaviour of a view: it draws its bitmap, declines input events and tracks
 * whether it needs a redraw. Views know only their parent, so the frame, the editor and frame
 * coordinates are all reached by walking up the parent chain.
 */
#include "platform/gui/CView.h"

#include <cstring>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CViewContainer.h"

// count must match the length of names, since the loop trusts it.
bool kitTypeIs(const char* name, const char* const* names, int count) {
    if (!name) return false;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0) return true;
    return false;
}

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

CView::~CView() {
    if (background) background->forget();
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, size, backOffset);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) { draw(context); }

CMouseEventResult CView::onMouseDown(CPoint&, const int32_t&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const int32_t&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const int32_t&) { return kMouseEventNotImplemented; }
bool CView::onWheel(const CPoint&, const float&, const int32_t&) { return false; }
int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }

bool CView::hitTest(const CPoint& where, const int32_t&) { return mouseableArea.pointInside(where); }

// The rectangle is not used: the whole view is marked.
void CView::invalidRect(const CRect& /*rect*/) { setDirty(true); }

void CView::setVisible(bool on) {
    if (visible == on) return;
    visible = on;
    // The parent must repaint what lies under a hidden view, and its dirty check skips invisible
    // children.
    if (parent) parent->setDirty(true);
    setDirty(true);
}

void CView::setViewSize(const CRect& r, bool invalidate) {
    // The parent repaints the area the view leaves.
    if (parent && r != size) parent->setDirty(true);
    size = r;
    // Resets the mouse area too, so a special area has to be set after the size.
    mouseableArea = r;
    if (invalidate) setDirty(true);
}

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap == background) return;
    // The new bitmap is remembered before the old one is let go; setting the same bitmap again
    // changes nothing.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty(true);
}

CFrame* CView::getFrame() const { return parent ? parent->getFrame() : nullptr; }

VSTGUIEditorInterface* CView::getEditor() const {
    CFrame* f = getFrame();
    return f ? f->getEditor() : nullptr;
}

CPoint& CView::localToFrame(CPoint& p) const {
    // Adds the corner of each container on the way up: in a container at (10, 20) within a frame
    // at (0, 0), (5, 5) becomes (15, 25).
    for (const CViewContainer* c = parent; c; c = c->getParentView()) p.offset(c->getViewSize().left, c->getViewSize().top);
    return p;
}

CPoint& CView::frameToLocal(CPoint& p) const {
    for (const CViewContainer* c = parent; c; c = c->getParentView()) p.offset(-c->getViewSize().left, -c->getViewSize().top);
    return p;
}

bool CView::isTypeOf(const char* name) const {
    static const char* const names[] = {"CView"};
    return kitTypeIs(name, names, 1);
}

CView* CView::newCopy() const {
    auto* v = new CView(size);
    v->mouseableArea = mouseableArea;
    // Goes through the setter so that the copy holds its own reference to the bitmap.
    v->setBackground(background);
    v->backOffset = backOffset;
    v->mouseEnabled = mouseEnabled;
    v->visible = visible;
    v->transparent = transparent;
    return v;
}

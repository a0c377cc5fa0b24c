/*
 * Manages an ordered list of child views, drawn from first to last, so later ones lie on top and
 * are asked first for mouse input. Points and rectangles are moved by the container's top-left
 * corner on the way down to the children, and dirty rectangles are moved back on the way up. A
 * child that takes a press is kept in mouseDownView and receives the moves and the release that
 * follow.
 */
#include "platform/gui/CViewContainer.h"

#include <algorithm>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* bg) : CView(size), ownerFrame(frame) {
    setBackground(bg);
}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) {
    // A view has one parent at a time; it must be removed from the old one before it can be added
    // here.
    if (!view || view->getParentView() || view == this) return false;
    children.push_back(view);
    view->attached(this);
    view->setDirty(true);
    return true;
}

bool CViewContainer::addView(CView* view, CView* before) {
    if (!view || view->getParentView() || view == this) return false;
    // If before is null or not a child, find() gives the end and the view is appended.
    auto it = std::find(children.begin(), children.end(), before);
    children.insert(it, view);
    view->attached(this);
    view->setDirty(true);
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    // Taken out of the list first, so isChild() already answers false during the calls below.
    children.erase(it);
    clearMouseDownView(view);
    // Only a frame this container is attached to can hold references to the view; the
    // frame given at construction may be gone already when a detached container goes.
    const CViewContainer* top = this;
    while (top->getParentView()) top = top->getParentView();
    // While this class's destructor runs on a frame, isTypeOf() resolves to the container's
    // version and answers false, so a half-destroyed frame is not called.
    if (top->isTypeOf("CFrame")) static_cast<CFrame*>(const_cast<CViewContainer*>(top))->onViewRemoved(view);
    view->removed(this);
    dirtyFlag = true;
    // Comes last because it may delete the view.
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    while (!children.empty()) removeView(children.back(), withForget);
    mouseDownView = nullptr;
    return true;
}

bool CViewContainer::isChild(CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

bool CViewContainer::isChild(CView* view, bool deep) const {
    if (isChild(view)) return true;
    if (!deep) return false;
    for (CView* c : children)
        if (c->isContainer() && static_cast<CViewContainer*>(c)->isChild(view, true)) return true;
    return false;
}

CView* CViewContainer::getView(int32_t index) const {
    return index >= 0 && size_t(index) < children.size() ? children[size_t(index)] : nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* v = *it;
        // Goes by the view's size, not by hitTest() or the mouse-enabled flag, unlike the mouse
        // handlers.
        if (!v->isVisible() || !v->getViewSize().pointInside(where)) continue;
        if (deep && v->isContainer()) {
            CPoint local = where;
            local.offset(-v->getViewSize().left, -v->getViewSize().top);
            // When no inner view lies at the point, the container itself is the answer.
            if (CView* inner = static_cast<CViewContainer*>(v)->getViewAt(local, true)) return inner;
        }
        return v;
    }
    return nullptr;
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& r) {
    // r in container coordinates; the context's origin is the container's parent.
    CRect area = r;
    area.offset(size.left, size.top);
    if (background) {
        // Shifts the bitmap's start by the same amount as the area, so a partial redraw lines up
        // with the rest: r.left = 30 draws from 30 further into the bitmap.
        CPoint off(backOffset.x + r.left, backOffset.y + r.top);
        background->draw(context, area, off);
    } else if (!transparent && backgroundColor.alpha > 0) {
        const CColor saved = context->getFillColor();
        context->setFillColor(backgroundColor);
        context->drawRect(area, kDrawFilled);
        context->setFillColor(saved);
    }
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect area = updateRect;
    area.bound(size);
    if (area.isEmpty()) return;
    CRect local = area;
    // For a container at (10, 20), an update of (0, 0, 50, 50) is clipped to (10, 20, 50, 50) and
    // becomes (0, 0, 40, 30) here.
    local.offset(-size.left, -size.top);
    drawBackgroundRect(context, local);
    const CPoint saved = context->getOffset();
    // Children draw in this container's coordinates, so its corner is added to the origin and the
    // old origin put back afterwards.
    context->setOffset(CPoint(saved.x + size.left, saved.y + size.top));
    for (CView* v : children) {
        if (!v->isVisible() || !v->getViewSize().rectOverlap(local)) continue;
        v->drawRect(context, local);
    }
    context->setOffset(saved);
    dirtyFlag = false;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const int32_t& buttons) {
    CPoint local = where;
    local.offset(-size.left, -size.top);
    // A copy: a handler may add or remove views.
    const std::vector<CView*> order(children.rbegin(), children.rend());
    for (CView* v : order) {
        // isChild() has to come first: an earlier handler may have removed and deleted v, and the
        // check compares the pointer without following it.
        if (!isChild(v) || !v->isVisible() || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
        // Keeps the view alive if its own handler removes it.
        v->remember();
        // Each child gets a fresh point, since a handler can change the one it is given.
        CPoint p = local;
        const CMouseEventResult r = v->onMouseDown(p, buttons);
        const bool stillHere = isChild(v);
        if (r != kMouseEventNotHandled && r != kMouseEventNotImplemented) {
            // Only kMouseEventHandled starts a drag. The answer that needs no moved or up events
            // ends the search without capturing, and a view that removed itself is not kept.
            if (r == kMouseEventHandled && stillHere) mouseDownView = v;
            v->forget();
            return r;
        }
        v->forget();
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const int32_t& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CPoint local = where;
    local.offset(-size.left, -size.top);
    CView* v = mouseDownView;
    v->remember();
    const CMouseEventResult r = v->onMouseMoved(local, buttons);
    v->forget();
    return r;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const int32_t& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CPoint local = where;
    local.offset(-size.left, -size.top);
    CView* v = mouseDownView;
    // Cleared before the call, so the drag is already over if the handler starts something new or
    // removes the view.
    mouseDownView = nullptr;
    v->remember();
    const CMouseEventResult r = v->onMouseUp(local, buttons);
    v->forget();
    return r;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const int32_t& buttons) {
    CPoint local = where;
    local.offset(-size.left, -size.top);
    const std::vector<CView*> order(children.rbegin(), children.rend());
    for (CView* v : order) {
        if (!isChild(v) || !v->isVisible() || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
        v->remember();
        const bool used = v->onWheel(local, distance, buttons);
        v->forget();
        // A view that does not use the wheel lets it pass to the next one beneath.
        if (used) return true;
    }
    return false;
}

bool CViewContainer::isDirty() const {
    if (dirtyFlag) return true;
    for (CView* v : children)
        if (v->isVisible() && v->isDirty()) return true;
    return false;
}

// Sets this container's own flag only; clearDirtyDeep() is what reaches the children.
void CViewContainer::setDirty(bool dirty) { dirtyFlag = dirty; }

CRect CViewContainer::collectDirtyRect() const {
    // A dirty container needs all of its area redrawn, so its children need not be asked.
    if (dirtyFlag) return size;
    CRect r;
    for (CView* v : children) {
        if (!v->isVisible()) continue;
        if (v->isContainer())
            r.unite(static_cast<CViewContainer*>(v)->collectDirtyRect());
        else if (v->isDirty())
            r.unite(v->getViewSize());
    }
    // From container to parent coordinates: in a container at (10, 20), a dirty child at (5, 5,
    // 15, 15) gives (15, 25, 25, 35).
    r.offset(size.left, size.top);
    return r;
}

void CViewContainer::clearDirtyDeep() {
    dirtyFlag = false;
    // Hidden children are cleared as well, although isDirty() does not count them.
    for (CView* v : children) {
        if (v->isContainer())
            static_cast<CViewContainer*>(v)->clearDirtyDeep();
        else if (v->isDirty())
            v->setDirty(false);
    }
}

// The frame given at construction counts only while there is no parent.
CFrame* CViewContainer::getFrame() const { return parent ? parent->getFrame() : ownerFrame; }

bool CViewContainer::isTypeOf(const char* name) const {
    static const char* const names[] = {"CViewContainer", "CView"};
    return kitTypeIs(name, names, 2);
}

void CViewContainer::clearMouseDownView(CView* view) {
    if (mouseDownView == view) mouseDownView = nullptr;
    // A nested container may hold the same view as its drag target, so the search goes all the way
    // down.
    for (CView* c : children)
        if (c->isContainer()) static_cast<CViewContainer*>(c)->clearMouseDownView(view);
}

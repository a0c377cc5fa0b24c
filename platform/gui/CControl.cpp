/*
 * Keeps a control's value in range, tells when it needs redrawing and wraps user changes in edit
 * gestures. A value that differs from oldValue makes the control dirty until draw() or
 * setDirty(false) levels the two. onWheel() runs the whole path: clamp, beginEdit(),
 * valueChanged(), endEdit().
 */
#include "platform/gui/CControl.h"

#include <cstdlib>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/FrameBackend.h"

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bg)
    : CView(size), listener(listener), tag(tag) {
    setBackground(bg);
}

CControl::~CControl() = default;

void CControl::bounceValue() {
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

bool CControl::isDirty() const { return oldValue != value || CView::isDirty(); }

void CControl::setDirty(bool dirty) {
    CView::setDirty(dirty);
    // Without this a changed value would keep isDirty() true after the mark is cleared.
    if (!dirty) oldValue = value;
}

void CControl::draw(CDrawContext* context) {
    CView::draw(context);
    oldValue = value;
}

// The end of a gesture goes to the editor that heard its beginning, even when the control
// has left the frame in between (the editor was closed from inside the gesture).
void CControl::beginEdit() {
    editing = true;
    if (listener) listener->controlBeginEdit(this);
    if (VSTGUIEditorInterface* e = getEditor()) {
        editEditor = e;
        e->beginEdit(tag);
    }
}

void CControl::endEdit() {
    if (VSTGUIEditorInterface* e = editEditor) {
        // Cleared before the call, so an endEdit() nested in it does not reach the editor twice.
        editEditor = nullptr;
        e->endEdit(tag);
    }
    if (listener) listener->controlEndEdit(this);
    editing = false;
}

bool CControl::onWheel(const CPoint&, const float& distance, const int32_t&) {
    const float old = value;
    // With wheelInc 0.1, a step of 1 from 0.95 gives 1.05, clamped to a vmax of 1; the next step
    // changes nothing and opens no gesture.
    value += distance * wheelInc;
    bounceValue();
    if (value != old) {
        beginEdit();
        if (listener) listener->valueChanged(this);
        endEdit();
        setDirty(true);
    }
    return true;
}

bool CControl::isDoubleClick() {
    const uint32_t now = AEffGUIEditor::getTicks();
    CPoint where;
    if (CFrame* f = getFrame()) where = f->getCurrentMouseLocation();
    const bool dbl = lastClickTime != 0 && now - lastClickTime <= uint32_t(getSystemDoubleClickTime()) &&
                     std::abs(where.x - lastClickPoint.x) <= 4 && std::abs(where.y - lastClickPoint.y) <= 4;
    // Zero means no first press is pending, so a third quick press starts a new pair.
    lastClickTime = dbl ? 0 : now;
    lastClickPoint = where;
    return dbl;
}

bool CControl::isTypeOf(const char* name) const {
    static const char* const names[] = {"CControl", "CView"};
    return kitTypeIs(name, names, 2);
}

/*
 * Holds a string that a left click opens in the backend's editor. The click handler edits a copy,
 * stores it through setText() if it was accepted and differs, and only then tells the listener.
 */
#include "platform/gui/CTextEdit.h"

#include <cstring>

#include "platform/gui/CFrame.h"

CTextEdit::CTextEdit(const CRect& size, CControlListener* l, int32_t t, const char* txt, CBitmap* bg, int32_t style)
    : CParamDisplay(size, bg, style), text(txt ? txt : "") {
    listener = l;
    tag = t;
}

void CTextEdit::setText(const char* t) {
    // Copied before the assignment, because t may point into this view's own text.
    const std::string next = t ? t : "";
    if (next == text) return;
    text = next;
    setDirty(true);
}

void CTextEdit::getText(char* out, size_t n) const {
    // A size of 0 would make n - 1 wrap round to a huge number. With n = 4, "hello" becomes "hel"
    // and a zero.
    if (!out || n == 0) return;
    const size_t len = text.size() < n - 1 ? text.size() : n - 1;
    std::memcpy(out, text.data(), len);
    out[len] = 0;
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    CFrame* frame = getFrame();
    FrameBackend* backend = frame ? frame->getBackend() : nullptr;
    if (!backend) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    CPoint tl = size.getTopLeft();
    localToFrame(tl);
    const CRect inFrame(tl, size.width(), size.height());
    std::string edited = text;
    // The editor or the listener may release the view, so a reference is held until the end.
    remember();
    frame->setFocusView(this);
    if (backend->editText(this, inFrame, edited) && edited != text) {
        setText(edited.c_str());
        beginEdit();
        if (listener) listener->valueChanged(this);
        endEdit();
    }
    // Gives the focus up only if it is still here; a handler may have moved it meanwhile.
    if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CTextEdit::isTypeOf(const char* name) const {
    static const char* const names[] = {"CTextEdit", "CParamDisplay", "CControl", "CView"};
    return kitTypeIs(name, names, 4);
}

/*
 * Turns mouse, wheel and timer events into drag values or step flags, calls the listener to fetch
 * them, and takes in the values pushed back. A press enters through onMouseDown, which either
 * finishes it at once or leaves tracking set for onMouseMoved, onMouseUp and notify to carry on.
 * These share the two timer pointers, releasedWhileWaiting and gestureEditor, and a non-null timer
 * pointer is itself a state they test. Values arriving through setValue or setValueByTag mark the
 * control dirty, and draw then levels drawnValue with value.
 */
#include "editor/controls/ControlVs.h"

#include <cstring>
#include <new>

#include "editor/framework/ControlListenerVs.h"
#include "editor/framework/EditorRules.h"
#include "foundation/runtime/Clock.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/VSTGUIEditorInterface.h"

using editor_rules::clampUnit;

CControlVs::CControlVs(const CRect& size, CControlListenerVs* listener, int32_t tag)
    : CControl(size, listener, tag, nullptr), listenerVs(listener) {
    entries = new (std::nothrow) ValueEntry_c[1];
    if (entries) {
        entryCount = 1;
        entries[0].tag = tag;
    } else {
        // All controls whose allocation failed share this one entry. entryCount stays 0 for them,
        // so loops over the table skip it while direct uses of entries[0] still work.
        static ValueEntry_c spare;  // keeps entry 0 addressable after a failed allocation
        entries = &spare;
    }
    setWheelInc(0.1f);
}

CControlVs::~CControlVs() {
    stopTimer(repeatTimer);
    stopTimer(doubleClickTimer);
    // A count of 0 means entries points at the static spare, which must not be deleted.
    if (entryCount > 0) {
        delete[] entries;
    }
    entries = nullptr;
}

// Takes the pointer by reference so that it is null afterwards; the mouse handlers read a non-null
// pointer as a running timer. A null pointer is accepted and left alone.
void CControlVs::stopTimer(CVSTGUITimer*& timer) {
    if (timer) {
        timer->stop();
        timer->forget();
        timer = nullptr;
    }
}

bool CControlVs::isTypeOf(const char* name) const {
    static const char* const names[] = {"CControlVs", "CControl", "CView"};
    return kitTypeIs(name, names, 3);
}

// Copies settings, texts and the whole of entry 0, including its tag and drag values. Press state,
// timers and the open gesture stay behind, so the copy starts idle.
void CControlVs::copyStateTo(CControlVs& copy) const {
    copy.stepDown = stepDown;
    copy.stepUp = stepUp;
    copy.textFlag = textFlag;
    copy.moveClick = moveClick;
    copy.buttonFlag = buttonFlag;
    copy.transparentDraw = transparentDraw;
    copy.inverted = inverted;
    copy.circular = circular;
    copy.modeLocked = modeLocked;
    copy.doubleClickEnabled = doubleClickEnabled;
    copy.text = text;
    copy.displayText = displayText;
    copy.colour = colour;
    copy.kind = kind;
    if (copy.entryCount > 0) {
        copy.entries[0] = entries[0];
    }
}

CView* CControlVs::newCopy() const {
    // A copy has its own value entry and no running timers.
    CControlVs* copy = new (std::nothrow) CControlVs(size, listenerVs, entries[0].tag);
    if (copy) {
        copyStateTo(*copy);
    }
    return copy;
}

// Stores v mirrored when inverted (0.25 becomes 0.75) and, unlike setValueByTag, does not clamp
// it. The comparison is with what was last drawn, not with the previous value.
void CControlVs::setValue(float v) {
    ValueEntry_c& e = entries[0];
    e.value = inverted ? 1.0f - v : v;
    if (e.value != e.drawnValue) {
        CControl::setDirty(true);
    }
}

// Reading has a side effect: the reference catches up, so a following takeChangedEntry no longer
// reports entry 0. It returns the drag value, not the shown one.
float CControlVs::getValue() const {
    entries[0].referenceValue = entries[0].dragValue;
    return entries[0].dragValue;
}

void CControlVs::setDefaultValue(float v) { entries[0].defaultValue = clampUnit(v); }

int32_t CControlVs::getTag() const { return entries[0].tag; }

// Clearing the view's flag is not enough to make this false: an entry whose value still differs
// from drawnValue keeps the control dirty until draw levels the two.
bool CControlVs::isDirty() const {
    if (CView::isDirty()) {
        return true;
    }
    for (int32_t i = 0; i < entryCount; ++i) {
        if (entries[i].value != entries[i].drawnValue) {
            return true;
        }
    }
    return false;
}

void CControlVs::setDirty(bool dirty) { CView::setDirty(dirty); }

void CControlVs::setValueByTag(int32_t tag, float x) {
    for (int32_t i = 0; i < entryCount; ++i) {
        ValueEntry_c& e = entries[i];
        if (e.tag == tag) {
            x = clampUnit(x);
            e.value = inverted ? 1.0f - x : x;
            if (e.value != e.drawnValue) {
                CView::setDirty(true);
            }
            return;
        }
    }
}

// Hands out one entry per call, so a caller with several entries repeats it until it returns
// false. The outputs are left untouched in that case.
bool CControlVs::takeChangedEntry(int32_t* tag, float* value) {
    for (int32_t i = 0; i < entryCount; ++i) {
        ValueEntry_c& e = entries[i];
        if (e.dragValue != e.referenceValue) {
            *tag = e.tag;
            *value = e.dragValue;
            e.referenceValue = e.dragValue;
            return true;
        }
    }
    return false;
}

void CControlVs::setEntryTag(int32_t i, int32_t tag) {
    if (i >= 0 && i < entryCount) {
        entries[i].tag = tag;
    }
}

void CControlVs::setDefaultByTag(int32_t tag, float x) {
    for (int32_t i = 0; i < entryCount; ++i) {
        if (entries[i].tag == tag) {
            entries[i].defaultValue = clampUnit(x);
            return;
        }
    }
}

void CControlVs::setText(const std::string& newText) {
    if ((buttonFlag || textFlag) && newText != displayText) {
        displayText = newText;
        CView::setDirty(true);
    }
}

void CControlVs::setColour(const CColor& c) {
    if (c != colour) {
        colour = c;
        CView::setDirty(true);
    }
}

// The reference value is left alone, so takeChangedEntry can find the new value when the listener
// is called. x is not clamped here.
void CControlVs::setDragValue(int32_t i, float x) {
    if (i >= 0 && i < entryCount) {
        entries[i].dragValue = x;
        notifyListener();
    }
}

// Paints nothing itself. An override has to level drawnValue as well, or isDirty stays true after
// the redraw.
void CControlVs::draw(CDrawContext* /*context*/) {
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i].drawnValue = entries[i].value;
    }
    CView::setDirty(false);
}

void CControlVs::notifyListener() {
    if (listenerVs) {
        listenerVs->valueChanged(this);
    }
}

void CControlVs::redrawWhenDirty() {
    if (isDirty()) {
        invalid();
    }
}

// One gesture is open at a time: a begin while one is open adds nothing, and the end goes
// to the editor that heard the begin (the control may have left the frame since).
bool CControlVs::beginEditGesture() {
    if (gestureEditor) {
        return false;
    }
    CFrame* frame = getFrame();
    if (!frame) {
        return false;
    }
    frame->setFocusView(this);
    if (VSTGUIEditorInterface* editor = frame->getEditor()) {
        // Recorded before beginEdit, so a nested begin finds the gesture open. The tag is kept
        // too, so that the end names the same parameter even if the entry's tag changes meanwhile.
        gestureEditor = editor;
        gestureTag = getTag();
        editor->beginEdit(gestureTag);
        return true;
    }
    return false;
}

void CControlVs::endEditGesture() {
    if (VSTGUIEditorInterface* editor = gestureEditor) {
        // Cleared before the call, so a nested end does nothing.
        gestureEditor = nullptr;
        editor->endEdit(gestureTag);
    }
}

CMouseEventResult CControlVs::onMouseDown(CPoint& where, const int32_t& buttons) {
    // 1. A press still tracked ends first.
    if (tracking) {
        CPoint p = where;
        onMouseUp(p, 0);
    }
    tracking = true;
    const bool right = (buttons & kRButton) != 0;
    const bool anyButton = (buttons & (kLButton | kRButton)) != 0;
    if (listenerVs) {
        listenerVs->controlTouched(this, right);
    }
    // 2. The press starts from the shown values.
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i].referenceValue = entries[i].value;
    }
    bool doubleClick = doubleClickEnabled && (buttons & kDoubleClick) != 0;
    lastPoint = where;
    ValueEntry_c& e = entries[0];
    // When inverted, value is stored mirrored while drag values keep the listener's scale: 0.3
    // pushed in is held as 0.7 and becomes 0.3 again here. Drag and reference start equal, so a
    // press alone counts as no change.
    const float shown = inverted ? 1.0f - e.value : e.value;
    e.dragValue = shown;
    e.referenceValue = shown;
    startValue = shown;
    stepUp = stepDown = rightButton = noData = false;
    releasedWhileWaiting = false;
    // 3.
    if (!textFlag) {
        beginEditGesture();
    }
    // 4. Double-click detection: a single click waits for the double-click time.
    if (doubleClickEnabled && !(buttons & (kControl | kAlt)) && anyButton) {
        // A running timer means that an earlier press is still waiting, so this one is the second
        // click even without the kDoubleClick flag. Ctrl and Alt presses skip the wait.
        if (!doubleClick && !doubleClickTimer) {
            savedPoint = where;
            savedButtons = buttons;
            doubleClickTimer = new (std::nothrow) CVSTGUITimer(this, getDoubleClickMs());
            if (doubleClickTimer) {
                doubleClickTimer->start();
            }
            // Leaves tracking set and the gesture open; the timer, a move or a second press
            // decides what the click becomes.
            return kMouseEventHandled;
        }
        doubleClick = true;
        stopTimer(doubleClickTimer);
    }
    if (textFlag) {
        // 5. Text controls.
        if (moveClick && anyButton) {
            return onMouseMoved(where, buttons);
        }
        if (handleClick(where)) {
            rightButton = right;
            notifyListener();
        }
    } else if (buttons & kControl) {
        // 6. Ctrl: the default.
        e.dragValue = e.defaultValue;
        noData = true;
        rightButton = right;
        notifyListener();
    } else if ((buttons & kAlt) && anyButton) {
        // y grows downwards: with top 100 and bottom 140 the middle is 120, so 119 steps up and
        // 120 steps down.
        stepUp = where.y < (size.top + size.bottom) / 2;
        stepDown = !stepUp;
        rightButton = right;
        // The first step goes out at once, and the timer adds the later ones. The drag value does
        // not change here, so the step flags carry the message.
        notifyListener();
        stopTimer(repeatTimer);
        repeatTimer = new (std::nothrow) CVSTGUITimer(this, kAltRepeatMs);
        if (repeatTimer) {
            repeatTimer->start();
        }
        redrawWhenDirty();
        // Returns with the gesture open; onMouseUp stops the repeat and closes it.
        return kMouseEventHandled;
    } else if (doubleClick) {
        onDoubleClick();
        notifyListener();
    } else if (anyButton) {
        // An ordinary press is the first point of a drag, so the value is set immediately and
        // tracking goes on until the release.
        return onMouseMoved(where, buttons);
    }
    // 7.
    redrawWhenDirty();
    // The branches that reach this point are complete, and the result returned below asks for no
    // further move or up events, so the gesture must close here.
    if (!textFlag) {
        endEditGesture();
    }
    tracking = false;
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CControlVs::onMouseMoved(CPoint& where, const int32_t& buttons) {
    if (!tracking) {
        return kMouseEventNotHandled;
    }
    if (doubleClickTimer) {
        // The deferred single click starts now, as a move from the saved press.
        stopTimer(doubleClickTimer);
        CPoint saved = savedPoint;
        const int32_t savedState = savedButtons;
        onMouseMoved(saved, savedState);
    }
    const bool anyButton = (buttons & (kLButton | kRButton)) != 0;
    if (textFlag) {
        if (moveClick && anyButton && handleClick(where)) {
            notifyListener();
        }
    } else if (repeatTimer) {
        // While Alt-repeat runs, moves with a button held are swallowed, so the pointer cannot
        // drag the value.
        if (anyButton) {
            return kMouseEventHandled;
        }
    } else if (anyButton) {
        // Clamping comes before mirroring: a subclass result of 1.2 becomes 1, and 0 when
        // inverted.
        float v = clampUnit(valueFromMouse(where, (buttons & kShift) != 0));
        if (inverted) {
            v = 1.0f - v;
        }
        ValueEntry_c& e = entries[0];
        e.dragValue = v;
        rightButton = (buttons & kRButton) != 0;
        // A move that yields the value already taken is not reported, unless a step flag is set.
        if (e.dragValue != e.referenceValue || stepUp || stepDown) {
            notifyListener();
        }
        lastPoint = where;
    }
    redrawWhenDirty();
    return kMouseEventHandled;
}

CMouseEventResult CControlVs::onMouseUp(CPoint& /*where*/, const int32_t& /*buttons*/) {
    if (!tracking) {
        return kMouseEventNotHandled;
    }
    if (doubleClickTimer) {
        tracking = false;  // the deferred click still comes, and ends the gesture then
        releasedWhileWaiting = true;
        return kMouseEventHandled;
    }
    stopTimer(repeatTimer);
    if (!textFlag) {
        endEditGesture();
    }
    tracking = false;
    return kMouseEventHandled;
}

CMessageResult CControlVs::notify(CBaseObject* sender, const char* message) {
    // The message is compared by address, not by its text.
    if (message != CVSTGUITimer::kMsgTimer) {
        return kMessageUnknown;
    }
    // The null test keeps a null sender from matching a timer that is not running.
    if (sender == doubleClickTimer && doubleClickTimer) {
        stopTimer(doubleClickTimer);
        // A release during the wait cleared tracking, and onMouseMoved would refuse the click
        // without it. If the button is still down, tracking stays set and the drag continues.
        tracking = true;
        CPoint saved = savedPoint;
        const int32_t state = savedButtons;
        onMouseMoved(saved, state);
        if (releasedWhileWaiting) {
            // The button went up before the time ran out: this was a single click.
            releasedWhileWaiting = false;
            redrawWhenDirty();
            if (!textFlag) {
                endEditGesture();
            }
            tracking = false;
        }
        return kMessageNotified;
    }
    if (sender == repeatTimer && repeatTimer) {
        // The step flags still stand from the press, so each tick reports the same direction
        // again.
        notifyListener();
        redrawWhenDirty();
        return kMessageNotified;
    }
    return kMessageUnknown;
}

bool CControlVs::onWheel(const CPoint& /*where*/, const float& distance, const int32_t& /*buttons*/) {
    if (kind == kKindPlain || kind == kKindNoWheel) {
        return false;
    }
    // A distance of 0 clears both flags, yet the listener is still called.
    stepUp = distance > 0.0f;
    stepDown = distance < 0.0f;
    // A turn during a drag belongs to the drag's gesture.
    const bool opened = beginEditGesture();
    notifyListener();
    redrawWhenDirty();
    if (opened) {
        endEditGesture();
    }
    return true;
}

void CControlVs::cancelMouseTracking() {
    // A click waiting for its double-click time ends too.
    if (doubleClickTimer) {
        stopTimer(doubleClickTimer);
        // With the timer gone and tracking set again, onMouseUp takes its full path instead of
        // returning early.
        tracking = true;
    }
    releasedWhileWaiting = false;
    CPoint origin(0, 0);
    onMouseUp(origin, 0);
    // Covers the cases where onMouseUp left the gesture open, because nothing was tracked or
    // textFlag is set; it does nothing when the gesture is already closed.
    endEditGesture();
}

/*
 * Draws and handles two kinds of button, a lamp and a grid of choices, picking the picture by an
 * offset into a bitmap. The touch button does not go through the listener: a press sets
 * pendingPost and marks the view dirty, draw then posts the command to the plug-in, and the repeat
 * timer posts it again during a hold. The grid leaves the mouse to CControlVs and merely turns a
 * point into a value, while the on/off button runs its whole edit gesture inside one press.
 */
#include "editor/controls/SimpleControls.h"

#include <cstdlib>
#include <new>

#include "editor/framework/EditorRules.h"
#include "foundation/runtime/CmdBuffer.h"
#include "host/synth/Synth.h"
#include "platform/gui/CBitmap.h"

using namespace editor_rules;

// --- CTouchAreaVs -------------------------------------------------------------------------

CTouchAreaVs::CTouchAreaVs(const CRect& size, CControlListenerVs* listener, int32_t tag,
                           Synth* plugin, int32_t code, int32_t a, int32_t b, bool repeat,
                           CBitmap* bitmap)
    : CControlVs(size, listener, tag), plugin(plugin), bitmap(bitmap), code(code), cmdA(a),
      cmdB(b), repeat(repeat) {}

// The base destructor stops just its own timers, so these must be stopped here, while the control
// they report to still exists.
CTouchAreaVs::~CTouchAreaVs() {
    stopTimer(clearTimer);
    stopTimer(pressTimer);
}

void CTouchAreaVs::post(bool alternative) {
    if (!plugin) {
        return;
    }
    const int32_t c = alternative ? altCode : code;
    const int32_t a = alternative ? altA : cmdA;
    const int32_t b = alternative ? altB : cmdB;
    // The code is narrowed to one byte below: without this test 256 would go out as 0 and an unset
    // -1 as 255.
    if (c < 0 || c > 255) {
        return;
    }
    plugin->postIdleCommand(static_cast<uint8_t>(c), static_cast<int16_t>(a),
                            static_cast<int16_t>(b), nullptr, nullptr, kPushAppend);
}

CMouseEventResult CTouchAreaVs::onMouseDown(CPoint& /*where*/, const int32_t& buttons) {
    held = true;
    pendingPost = (altCode >= 0 && (buttons & kAlt)) ? 2 : 1;
    latestButtons = buttons;
    pressed = true;
    setDirty(true);
    if (repeat) {
        repeatInterval = kFirstRepeatMs;
        stopTimer(pressTimer);
        pressTimer = new (std::nothrow) CVSTGUITimer(this, repeatInterval);
        if (pressTimer) {
            pressTimer->start();
        }
        return kMouseEventHandled;
    }
    // The return value used here asks the kit for no release, so this timer is what ends the
    // pressed look.
    stopTimer(clearTimer);
    clearTimer = new (std::nothrow) CVSTGUITimer(this, kClearMs);
    if (clearTimer) {
        clearTimer->start();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CTouchAreaVs::onMouseMoved(CPoint& /*where*/, const int32_t& buttons) {
    if (repeat && held) {
        // notify reads Alt from here at the next tick, so pressing or letting go of it during the
        // hold switches commands if an alternative is set.
        latestButtons = buttons;
        return kMouseEventHandled;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CTouchAreaVs::onMouseUp(CPoint& /*where*/, const int32_t& /*buttons*/) {
    held = false;
    stopTimer(pressTimer);
    pressed = false;
    setDirty(true);
    return kMouseEventHandled;
}

CMessageResult CTouchAreaVs::notify(CBaseObject* sender, const char* message) {
    if (message == CVSTGUITimer::kMsgTimer) {
        if (sender == pressTimer && pressTimer) {
            post(altCode >= 0 && (latestButtons & kAlt));
            // The wait shrinks after a post: 600 ms, then 560, 520 and so on, down to 200.
            repeatInterval = nextRepeatInterval(repeatInterval);
            pressTimer->setFireTime(repeatInterval);
            return kMessageNotified;
        }
        if (sender == clearTimer && clearTimer) {
            stopTimer(clearTimer);
            pressed = false;
            setDirty(true);
            return kMessageNotified;
        }
    }
    return CControlVs::notify(sender, message);
}

void CTouchAreaVs::draw(CDrawContext* context) {
    CControlVs::draw(context);
    if (bitmap) {
        bitmap->draw(context, size, CPoint(0, pressed ? size.height() : 0));
    }
    // The command goes out with the first redraw after the press.
    if (pendingPost != 0) {
        const bool alternative = pendingPost == 2;
        // Cleared before posting, so a draw caused by the command cannot send it a second time.
        pendingPost = 0;
        post(alternative);
    }
}

// --- COnLightVs ---------------------------------------------------------------------------

COnLightVs::COnLightVs(const CRect& size, CControlListenerVs* listener, int32_t tag,
                       CBitmap* bitmap, int32_t mode)
    : CControlVs(size, listener, tag), bitmap(bitmap), mode(mode) {
    setKind(kKindOnOff);
}

void COnLightVs::draw(CDrawContext* context) {
    CControlVs::draw(context);
    if (bitmap) {
        const bool lit = lampLit(mode, getShownValue());
        bitmap->draw(context, size, CPoint(0, lit ? size.height() : 0));
    }
}

// Overriding the base keeps a click from starting a drag or opening an edit gesture.
CMouseEventResult COnLightVs::onMouseDown(CPoint& /*where*/, const int32_t& /*buttons*/) {
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// --- CRadioButtonVs -----------------------------------------------------------------------

CRadioButtonVs::CRadioButtonVs(const CRect& size, CControlListenerVs* listener, int32_t tag,
                               int32_t columns, int32_t rows, bool rowMajor, CBitmap* bitmap,
                               bool highlightHidden)
    : CControlVs(size, listener, tag), bitmap(bitmap), columns(columns > 0 ? columns : 1),
      rows(rows < 0 ? -rows : (rows > 0 ? rows : 1)), rowMajor(rowMajor),
      highlightHidden(highlightHidden), strip(rows < 0) {
    // The members are needed here, not the parameters of the same name: a parameter of 0 would
    // divide by zero, and rows of -4 means a strip with 4 rows. The division drops the remainder,
    // so 100 pixels in 3 columns give 33 each.
    cellWidth = size.width() / this->columns;
    cellHeight = size.height() / this->rows;
    setKind(kKindRadio);
}

float CRadioButtonVs::valueFromPoint(const CPoint& where) {
    // A point outside hands back the current drag value, so dragging off the grid picks no new
    // choice.
    if (!size.pointInside(where)) {
        return getDragValue();
    }
    const RadioGrid grid{columns, rows, rowMajor, cellWidth, cellHeight};
    return radioValueAt(grid, where.x - size.left, where.y - size.top);
}

void CRadioButtonVs::draw(CDrawContext* context) {
    CControlVs::draw(context);
    if (!bitmap) {
        return;
    }
    const float v = getShownValue();
    bitmap->draw(context, size, CPoint(0, 0));
    if (highlightHidden) {
        return;
    }
    if (strip) {
        const int32_t index = stripFrame(columns * rows, v);
        bitmap->draw(context, size, CPoint(0, index * size.height()));
        return;
    }
    const RadioGrid grid{columns, rows, rowMajor, cellWidth, cellHeight};
    const StripCell cell = radioCellOfValue(grid, v);
    const CCoord x = size.left + cell.column * cellWidth;
    const CCoord y = size.top + cell.row * cellHeight;
    const CRect r(x, y, x + cellWidth, y + cellHeight);
    // The selected half starts one control height down. For a control 30 high with rows of 10, row
    // 1 is copied from y 30 + 10 = 40.
    bitmap->draw(context, r, CPoint(x - size.left, size.height() + y - size.top));
}

// --- COnOffButtonVs -----------------------------------------------------------------------

COnOffButtonVs::COnOffButtonVs(const CRect& size, CControlListenerVs* listener, int32_t tag,
                               CBitmap* bitmap, int32_t states)
    : CControlVs(size, listener, tag), bitmap(bitmap), states(states) {
    setKind(kKindOnOff);
}

CMouseEventResult COnOffButtonVs::onMouseDown(CPoint& /*where*/, const int32_t& buttons) {
    for (int32_t i = 0; i < entryCount; ++i) {
        // The reference starts at the shown value, so takeChangedEntry reports the click if the
        // next state differs from it.
        entries[i].referenceValue = entries[i].value;
    }
    stepUp = stepDown = false;
    if (states < 2) {
        return kMouseEventNotHandled;
    }
    noData = true;
    rightButton = (buttons & kRButton) != 0;
    beginEditGesture();
    const float next = onOffNextValue(getShownValue(), states, (buttons & kLButton) != 0);
    // This stores the value and calls the listener at once, so it has to stay between the
    // beginning and end of the gesture.
    setDragValue(0, next);
    redrawWhenDirty();
    endEditGesture();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void COnOffButtonVs::draw(CDrawContext* context) {
    CControlVs::draw(context);
    if (!bitmap) {
        return;
    }
    const int32_t frame = stripFrame(states, getShownValue());
    const CPoint offset(0, frame * size.height());
    if (transparentDraw) {
        bitmap->drawTransparent(context, size, offset);
    } else {
        bitmap->draw(context, size, offset);
    }
}

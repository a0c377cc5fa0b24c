/*
 * Runs a file dialog on a press, stores the chosen path as the control's text and tells the
 * listener, showing the pressed frame when a draw finds the flag set.
 */
#include "editor/controls/FileDialog4Vs.h"

#include "editor/framework/ControlListenerVs.h"
#include "host/synth/Synth.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"

CFileDialog4Vs::CFileDialog4Vs(const CRect& size, CControlListenerVs* listener, int32_t tag,
                               Synth* plugin, CBitmap* bitmap)
    : CControlVs(size, listener, tag), dialog(this), plugin(plugin), bitmap(bitmap) {}

void* CFileDialog4Vs::getDialogOwnerWindow() {
    CFrame* frame = getFrame();
    return frame ? frame->getSystemWindow() : nullptr;
}

CMouseEventResult CFileDialog4Vs::onMouseDown(CPoint& /*where*/, const int32_t& buttons) {
    pressed = true;
    // altCode starts at -1, so until setAltCommand supplies a code of 0 or more, Alt+Shift opens
    // the dialog too.
    if (altCode >= 0 && (buttons & kAlt) && (buttons & kShift)) {
        if (plugin) {
            plugin->executeCommand(altCode, altA, altB, nullptr);
        }
    } else {
        setDirty(true);
        const PathName_c chosen = dialog.run();
        // An empty path leaves the old text in place and tells the listener nothing.
        if (!chosen.text().empty()) {
            text = chosen.text();
            notifyListener();
        }
    }
    pressed = false;
    setDirty(true);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CFileDialog4Vs::draw(CDrawContext* context) {
    CControlVs::draw(context);
    if (bitmap) {
        bitmap->drawTransparent(context, size, CPoint(0, pressed ? size.height() : 0));
    }
}

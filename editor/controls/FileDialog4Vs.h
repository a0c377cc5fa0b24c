#pragma once
// CFileDialog4Vs: a button that runs a file dialog and hands the chosen path to the
// plug-in as the control's text (the editor sets it on the button's host parameter). With
// an alternative command, Alt+Shift+click runs that command instead of the dialog. Two
// frames stacked vertically: normal, pressed. GUI thread.

#include "editor/controls/ControlVs.h"
#include "foundation/dialogs/FileDialog.h"

class CBitmap;
class Synth;

class CFileDialog4Vs : public CControlVs, public FileDialogOwner_i {
public:
    CFileDialog4Vs(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                   CBitmap* bitmap);
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    void* getDialogOwnerWindow() override;

    FileDialog_c& getDialog() { return dialog; }
    void setAltCommand(int32_t code, int32_t a, int32_t b) {
        altCode = code;
        altA = a;
        altB = b;
    }

private:
    FileDialog_c dialog;
    Synth* plugin;
    CBitmap* bitmap;
    int32_t altCode = -1, altA = -1, altB = -1;
    bool pressed = false;
};

#pragma once
// CControlListenerVs: the listener of every control the editor creates. Besides the kit's
// value notification it hears that a control was pressed (controller learning names the
// pressed control). GUI thread.

#include "platform/gui/CControl.h"

class CControlListenerVs : public CControlListener {
public:
    ~CControlListenerVs() override = default;
    void valueChanged(CControl* /*control*/) override {}
    int32_t controlModifierClicked(CControl* /*control*/, int32_t /*buttons*/) override { return 0; }
    void controlBeginEdit(CControl* /*control*/) override {}
    void controlEndEdit(CControl* /*control*/) override {}
    // The control was pressed; rightButton: with the right mouse button.
    virtual void controlTouched(CControl* /*control*/, bool /*rightButton*/) {}
};

#pragma once
// Edit: an optional per-tag listener of the editor. It binds one host parameter to a value
// control and a display control: a change of the value control sets the parameter (or
// steps it by one), a press names the parameter for controller learning, and a refresh
// gives both controls the parameter's value and display text. The editor keeps one record
// per tag; a record with index -1 is unused (this product binds none: every control's
// listener is the editor itself). GUI thread.

#include <cstdint>

#include "editor/framework/ControlListenerVs.h"

class CControlVs;
class Synth;

class Edit : public CControlListenerVs {
public:
    Edit() = default;

    // Binds the record: index -1 unbinds it. The controls stay owned by their container.
    void bind(Synth* owner, int32_t parameter, CControlVs* value, CControlVs* display);
    // The controls are gone (the editor closed); the binding stays.
    void clearControls() {
        valueControl = nullptr;
        displayControl = nullptr;
    }

    void valueChanged(CControl* control) override;
    void controlTouched(CControl* control, bool rightButton) override;
    // Shows value (normalised) and the parameter's display text in both controls.
    void refreshDisplay(float value);

    int32_t getIndex() const { return index; }
    CControlVs* getValueControl() const { return valueControl; }
    CControlVs* getDisplayControl() const { return displayControl; }

private:
    // Writes the control's change: one step up or down, or its value.
    void applyValue(CControl* control);

    int32_t index = -1;
    CControlVs* valueControl = nullptr;
    CControlVs* displayControl = nullptr;
    Synth* plugin = nullptr;
};

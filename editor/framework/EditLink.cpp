/*
 * Connects one host parameter with a value control and a display control. Control events come in
 * through valueChanged and controlTouched and reach the plug-in only while the record is bound,
 * that is, has a plug-in and an index of 0 or more. Values come back through refreshDisplay, which
 * also works unbound.
 */
#include "editor/framework/EditLink.h"

#include <string>

#include "editor/controls/ControlVs.h"
#include "editor/framework/EditorRules.h"
#include "host/synth/Synth.h"

void Edit::bind(Synth* owner, int32_t parameter, CControlVs* value, CControlVs* display) {
    plugin = owner;
    index = parameter < 0 ? -1 : parameter;
    valueControl = value;
    displayControl = display;
}

void Edit::applyValue(CControl* control) {
    // A step control gives only a direction and its own value is ignored; other controls write
    // their value clamped, so 1.2 is written as 1.
    CControlVs* vs = control->isTypeOf("CControlVs") ? static_cast<CControlVs*>(control) : nullptr;
    if (vs && vs->isStepUp()) {
        plugin->stepHostParam(index, +1);
    } else if (vs && vs->isStepDown()) {
        plugin->stepHostParam(index, -1);
    } else {
        plugin->setParameterAutomated(index, editor_rules::clampUnit(control->getValue()));
    }
}

void Edit::valueChanged(CControl* control) {
    if (!plugin || index < 0 || !control) {
        return;
    }
    Synth::CallScope call(*plugin);
    applyValue(control);
    // The group operation that a right-button change would reach is empty in this product.
    if (valueControl) valueControl->setDirty(true);
    if (displayControl) displayControl->setDirty(true);
}

void Edit::controlTouched(CControl* /*control*/, bool /*rightButton*/) {
    if (plugin && index >= 0) {
        plugin->setLearnTarget(index);
    }
}

void Edit::refreshDisplay(float value) {
    std::string text = "- - -";
    if (index >= 0 && plugin) {
        plugin->getParamDisplayText(index, text);
    } else {
        // Unbound, both controls show the placeholder and 0, whatever value was passed in.
        value = 0.0f;
    }
    if (displayControl) {
        displayControl->setText(text);
        displayControl->setDirty(true);
    }
    if (valueControl) {
        valueControl->setValue(value);
        valueControl->setText(text);
        valueControl->setDirty(true);
    }
}

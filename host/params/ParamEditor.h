#pragma once
// ParamEditor_i: what the host-parameter table tells the plug-in's editor. The editor
// implements it and attaches itself to Synth (Synth::setParamEditor).

#include <cstdint>

class ParamEditor_i {
public:
    // A host-parameter record changed. fromHost: the change came from a host or editor call
    // in progress (the control may be refreshed at once); otherwise it came from elsewhere
    // (audio thread, idle work) and the editor should pick it up at its next idle.
    // Thread of the change.
    virtual void onParameterChanged(int32_t record, bool fromHost) = 0;
    // Everything may have changed: redraw all controls at the next idle. Thread of the
    // change.
    virtual void requestFullRefresh() = 0;
    // A control's mouse gesture must end now (a dialog or a program change interrupts it).
    // GUI thread.
    virtual void cancelAllMouseTracking() = 0;
    // The edited instrument is now `instrument`. Thread of the change.
    virtual void reservedHookB(int32_t instrument) = 0;
    // The editor's panel commands that come through the idle queue and the editor buttons:
    // swap the main and the back panel; the toggle command on or off. GUI thread.
    virtual void toggleBackFrame() {}
    virtual void onToggleCommand(bool /*on*/) {}

protected:
    ~ParamEditor_i() = default;
};

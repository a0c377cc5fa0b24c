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
    // Everything may have changed: redraw all controls. GUI thread.
    virtual void requestRefresh() = 0;

protected:
    ~ParamEditor_i() = default;
};

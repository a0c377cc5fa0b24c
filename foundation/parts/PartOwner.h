#pragma once
// PartOwner_i: what a part asks of its owning plug-in object. The plug-in class implements it.

#include <cstdint>

class Part_c;

class PartOwner_i {
public:
    // Calls recalc (reason, set, param) on every registered part of `part`'s row whose current
    // set is `set`. Thread of the parameter change.
    virtual void broadcastParamChange(int32_t reason, int32_t set, Part_c* part, int32_t param) = 0;
    // Runs the patch-bay routes that send from `part` for `set`; the bindings come back
    // through Part_c::setOutputsForSet. Audio thread (note start).
    virtual void dispatchRoutesFrom(Part_c* part, int32_t set) = 0;

protected:
    ~PartOwner_i() = default;
};

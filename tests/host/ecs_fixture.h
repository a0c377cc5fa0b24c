#pragma once
// A controller-assignment part on its own, with its set defined, and a way to fill slots.

#include <cstdint>

#include "foundation/params/ParaSet.h"
#include "host/controllers/ECS2.h"

namespace ecs_test {

struct Slot {
    int32_t cc;
    int32_t target;
    int32_t channel = 0;
    int32_t group = 0;
    int32_t instrument = 0;
};

class EcsPart {
public:
    explicit EcsPart(const char* prefix = "EcsTest") : ecs(prefix) {
        ecs.defineGlobalParameters(&set);
        ecs.clearAll();
    }
    void put(int32_t n, const Slot& s) {
        EcsAssignment_c a;
        a.controller = s.cc;
        a.target = s.target;
        a.channel = s.channel;
        a.group = s.group;
        a.instrument = s.instrument;
        a.mode = 1;
        ecs.writeAssignment(n, a);
    }
    void setRanges(int32_t n, int32_t minCc, int32_t maxCc, float minPar, float maxPar) {
        EcsAssignment_c a;
        ecs.readAssignment(n, a);
        a.minCc = minCc;
        a.maxCc = maxCc;
        a.minPar = minPar;
        a.maxPar = maxPar;
        ecs.writeAssignment(n, a);
    }
    // Through the part's own setter, so its reaction runs.
    void setMode(int32_t mode) { ecs.setValue(0, ECS2_c::kRowMode, mode); }
    int32_t row(int32_t r) const { return set->getValue(0, r); }
    EcsAssignment_c slot(int32_t n) const {
        EcsAssignment_c a;
        ecs.readAssignment(n, a);
        return a;
    }

    ParaSet_c* set = nullptr;
    ECS2_c ecs;
};

}  // namespace ecs_test

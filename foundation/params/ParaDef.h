#pragma once
// ParaDef_c: the descriptor of one parameter index of a part type (kind, name, unit, range,
// default, curve, texts). One shared descriptor per index lives in the parameter set; a
// parameter that changes its own range holds a private copy whose `source` is the shared one.

#include <cstdint>

#include "foundation/params/ParaFlags.h"

class ParaDef_c {
public:
    // Sets name, label, kind, min, max, default and width in one call.
    void define(const char* name, const char* label, uint32_t kind, int32_t min, int32_t max,
                int32_t defaultValue, int16_t width);
    // Clamps width to 0..8 and sets divisor := 10^width.
    void updateDivisor();
    // Copies every field from `other` and records it as the source of this copy.
    void copyFrom(const ParaDef_c& other);

    bool isPrivateCopy() const { return source != nullptr; }

    uint32_t kind = kParaUndefined;
    const char* name = nullptr;   // not owned
    const char* label = nullptr;  // unit label, not owned
    int32_t min = 0;
    int32_t max = 0;
    int32_t defaultValue = 0;
    float curve = 0.0f;           // curve constant of the normalised mapping; linear within +-0.01
    const char* list = nullptr;   // enum/switch: item list; text kind: default text (not owned)
    const char* const* altLists = nullptr; // null-terminated alternative item lists (not owned)
    int16_t width = 0;       // decimals (numeric, note), item width (enum, switch), count (array)
    int16_t shownLength = 0; // numeric display: characters kept, minus sign not counted; 0 = all
    int32_t divisor = 1;     // 10^width for numeric, MIDI channel, note and level; 1 otherwise
    ParaFlags_c flags;
    const ParaDef_c* source = nullptr; // null for a shared descriptor
};

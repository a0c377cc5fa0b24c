#pragma once
// PartRow_c: one row of the plug-in's part-row table. A row groups every part of one type
// that shares one parameter set (the filters of all voices, one settings part, ...). The
// row's number in the table is the "version" word of its stored blocks, which tells apart
// several rows of one part type when a chunk is read back.
//
// Rows are built on the thread that runs open and only read afterwards, by every thread;
// they never change while the plug-in runs, so nothing here is locked.

#include <cstdint>

#include "foundation/params/ParaBlock.h"

class Part_c;
class ParaSet_c;

// Row kinds: how many parameter sets the row's shared set holds.
enum : int32_t {
    kRowKindInstrument = 0,  // one set per instrument set
    kRowKindEffect = 1,      // one set per effect set
    kRowKindGlobal = 2,      // one set
};

struct PartRow_c {
    static constexpr int32_t kFreeTypeCode = makeTypeCode(' ', ' ', ' ', ' ');

    Part_c** instances = nullptr;  // count + 1 slots, owned; null slot = not filled yet
    int32_t typeCode = kFreeTypeCode;
    int32_t version = -1;          // registration number written into the row's blocks
    int32_t count = 0;             // instance slots
    int32_t kind = kRowKindInstrument;
    ParaSet_c* paraSet = nullptr;  // shared set, owned by the part in slot 0

    PartRow_c() = default;
    ~PartRow_c() { delete[] instances; }
    PartRow_c(const PartRow_c&) = delete;
    PartRow_c& operator=(const PartRow_c&) = delete;

    // Frees the instance array and returns the row to its free state.
    void release() {
        delete[] instances;
        instances = nullptr;
        typeCode = kFreeTypeCode;
        version = -1;
        count = 0;
        kind = kRowKindInstrument;
        paraSet = nullptr;
    }
    bool isFree() const { return instances == nullptr; }
};

// Cursor of a walk over the parts of one row (see Synth::nextInstanceForHostParam).
struct PartRowCursor_c {
    bool first = true;   // the row is looked up on the first step
    int32_t row = -1;
    int32_t slot = 0;    // next slot to look at
};

// PartRowTable_i: the registered part rows as the patch bay walks them. The plug-in object
// implements it over its row table.
#pragma once

#include <cstdint>

class Part_c;

class PartRowTable_i {
public:
    // Number of instance slots of a row; 0 for a row that is not registered or has no
    // instance array.
    virtual int32_t getRowSlotCount(int32_t row) const = 0;
    // The part in a slot of a row; null for an empty slot or an index out of range.
    virtual Part_c* getRowInstance(int32_t row, int32_t slot) const = 0;

protected:
    ~PartRowTable_i() = default;
};

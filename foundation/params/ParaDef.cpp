/*
 * Fills, scales and copies parameter descriptors; define leaves divisor alone, which updateDivisor
 * derives from width.
 */
#include "foundation/params/ParaDef.h"

void ParaDef_c::define(const char* newName, const char* newLabel, uint32_t newKind, int32_t newMin,
                       int32_t newMax, int32_t newDefault, int16_t newWidth)
{
    name = newName;
    label = newLabel;
    kind = newKind;
    min = newMin;
    max = newMax;
    defaultValue = newDefault;
    width = newWidth;
}

void ParaDef_c::updateDivisor()
{
    if (width < 0)
        width = 0;
    if (width > 8)
        width = 8;
    int32_t d = 1;
    for (int i = 0; i < width; ++i)
        d *= 10;
    divisor = d;
}

void ParaDef_c::copyFrom(const ParaDef_c& other)
{
    *this = other;
    // Must follow the assignment, which has just overwritten source with the one held by other.
    source = &other;
}

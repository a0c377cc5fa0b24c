/*
 * Keeps routes in two fixed arrays and hands their output buffers to the parts of a row. connect
 * picks the array, addEntry stores the route, and deliver walks the row's slots through the row
 * table. An unconditional route reaches its parts at once; a conditional one waits until dispatch
 * or dispatchToSender finds that holdsFor accepts the set. The arrays never grow after
 * construction, and without them or a row table valid stays false, so nothing is added or
 * delivered.
 */
#include "host/patchbay/AudioPatchBay.h"

#include "foundation/parts/Part.h"
#include "host/patchbay/PartRowTable.h"

#include <new>

// The condition and the range are independent tests and both must pass; a test whose marker field
// is -1 is skipped. With range 2 to 4 and no condition, sets 2, 3 and 4 pass and set 5 fails.
bool PatchBayEntry_c::holdsFor(int32_t set) const
{
    if (conditionParam != -1 &&
        (conditionPart == nullptr || conditionPart->getValue(set, conditionParam) != conditionValue))
        return false;
    if (rangeLow != -1 && (set < rangeLow || set > rangeHigh))
        return false;
    return true;
}

AudioPatchBay_c::AudioPatchBay_c(int32_t unconditionalCapacityIn, int32_t conditionalCapacityIn,
                                 PartRowTable_i* rowsIn)
    : unconditionalCapacity(unconditionalCapacityIn > 0 ? unconditionalCapacityIn : 0),
      conditionalCapacity(conditionalCapacityIn > 0 ? conditionalCapacityIn : 0),
      rows(rowsIn)
{
    // One spare record each, as the other fixed tables.
    unconditional =
        new (std::nothrow) PatchBayEntry_c[static_cast<size_t>(unconditionalCapacity) + 1];
    conditional = new (std::nothrow) PatchBayEntry_c[static_cast<size_t>(conditionalCapacity) + 1];
    // A failed allocation gives null instead of an exception, so this flag is the only sign of it.
    // Every later use of the arrays depends on it.
    valid = unconditional != nullptr && conditional != nullptr && rows != nullptr;
}

AudioPatchBay_c::~AudioPatchBay_c()
{
    delete[] unconditional;
    delete[] conditional;
}

const PatchBayEntry_c* AudioPatchBay_c::getUnconditional(int32_t i) const
{
    return (i >= 0 && i < unconditionalCount) ? &unconditional[i] : nullptr;
}

const PatchBayEntry_c* AudioPatchBay_c::getConditional(int32_t i) const
{
    return (i >= 0 && i < conditionalCount) ? &conditional[i] : nullptr;
}

bool AudioPatchBay_c::addEntry(PatchBayEntry_c* list, int32_t& count, const char* name,
                               int16_t targetRow, int16_t rangeLow, int16_t rangeHigh,
                               InBuffer2_c* firstOutput, InBuffer2_c* secondOutput,
                               Part_c* conditionPart, int16_t conditionParam,
                               int16_t conditionValue)
{
    // count is a reference to the member counter of the list passed in, so list and count must
    // belong together.
    if (!valid || list == nullptr)
        return false;
    // The capacity is chosen by comparing the array pointer; a pointer other than unconditional is
    // measured against the conditional capacity.
    const int32_t capacity = list == unconditional ? unconditionalCapacity : conditionalCapacity;
    if (count < 0 || count >= capacity)
        return false;
    // Two ranges overlap when each starts no later than the other ends. Against a stored 0 to 3, a
    // new 3 to 5 is refused because 3 <= 3, while 4 to 5 is accepted. An unranged entry (-1 to -1)
    // does not overlap 0 to 3, so both can stand side by side.
    for (int32_t i = 0; i < count; ++i) {
        const PatchBayEntry_c& e = list[i];
        // The name and the second output do not make a route different.
        if (e.targetRow == targetRow && e.firstOutput == firstOutput &&
            e.conditionPart == conditionPart && e.conditionParam == conditionParam &&
            e.conditionValue == conditionValue && e.rangeLow <= rangeHigh &&
            rangeLow <= e.rangeHigh)
            return false;
    }
    PatchBayEntry_c& e = list[count];
    e.name = name;
    e.targetRow = targetRow;
    e.firstOutput = firstOutput;
    e.secondOutput = secondOutput;
    e.rangeLow = rangeLow;
    e.rangeHigh = rangeHigh;
    e.conditionPart = conditionPart;
    e.conditionParam = conditionParam;
    e.conditionValue = conditionValue;
    // Raised only after all fields are written, since the readers take every record below the
    // count as complete.
    ++count;
    return true;
}

int32_t AudioPatchBay_c::connect(const char* name, int16_t targetRow, int16_t rangeLow,
                                 int16_t rangeHigh, InBuffer2_c* firstOutput,
                                 InBuffer2_c* secondOutput, Part_c* conditionPart,
                                 int16_t conditionParam, int16_t conditionValue)
{
    if (!valid)
        return 0;
    // A condition without its part would be read through a null pointer at note start.
    if (conditionParam != -1 && conditionPart == nullptr)
        return 0;
    // A single range bound or a condition parameter is enough to send the route to the conditional
    // list.
    const bool isUnconditional = rangeLow == -1 && rangeHigh == -1 && conditionParam == -1;
    if (isUnconditional) {
        // Tested before the search for a similar route, so a full list answers with its capacity
        // even for a route it already holds.
        if (unconditionalCount >= unconditionalCapacity)
            return unconditionalCapacity;
        // addEntry has already raised the count, so the new record is at count - 1. The set -1
        // makes deliver call setOutputs, which names no set. A refused duplicate is not delivered
        // again.
        if (addEntry(unconditional, unconditionalCount, name, targetRow, rangeLow, rangeHigh,
                     firstOutput, secondOutput, conditionPart, conditionParam, conditionValue))
            deliver(unconditional, unconditionalCount, -1, unconditionalCount - 1);
        return 0;
    }
    if (conditionalCount >= conditionalCapacity)
        return conditionalCapacity;
    // Nothing is delivered here, because whether the route holds depends on the set and on the
    // condition's value at that time. The result of addEntry is dropped, so a duplicate also
    // returns 0.
    addEntry(conditional, conditionalCount, name, targetRow, rangeLow, rangeHigh, firstOutput,
             secondOutput, conditionPart, conditionParam, conditionValue);
    return 0;
}

int32_t AudioPatchBay_c::connectUnranged(const char* name, int16_t targetRow,
                                         InBuffer2_c* firstOutput, InBuffer2_c* secondOutput,
                                         Part_c* conditionPart, int16_t conditionParam,
                                         int16_t conditionValue)
{
    return connect(name, targetRow, -1, -1, firstOutput, secondOutput, conditionPart,
                   conditionParam, conditionValue);
}

void AudioPatchBay_c::dispatch(int32_t set)
{
    if (!valid)
        return;
    // When two entries hold for one row, its parts get both calls, the later entry's last.
    for (int32_t i = 0; i < conditionalCount; ++i)
        if (conditional[i].holdsFor(set))
            deliver(conditional, conditionalCount, set, i);
}

// Compares pointers slot by slot. A row without slots gives false.
bool AudioPatchBay_c::rowHolds(int32_t row, const Part_c* part) const
{
    const int32_t slots = rows->getRowSlotCount(row);
    for (int32_t s = 0; s < slots; ++s)
        if (rows->getRowInstance(row, s) == part)
            return true;
    return false;
}

void AudioPatchBay_c::dispatchToSender(Part_c* sender, int32_t set)
{
    if (!valid || sender == nullptr)
        return;
    for (int32_t i = 0; i < conditionalCount; ++i) {
        const PatchBayEntry_c& e = conditional[i];
        // holdsFor comes first because it reads at most one parameter, while rowHolds may scan the
        // whole row. If no entry passes both tests, the sender gets no call and keeps its outputs.
        if (e.holdsFor(set) && rowHolds(e.targetRow, sender)) {
            sender->setOutputsForSet(set, e.firstOutput, e.secondOutput);
            return;
        }
    }
}

void AudioPatchBay_c::deliver(const PatchBayEntry_c* list, int32_t count, int32_t set,
                              int32_t index)
{
    if (!valid || list == nullptr || index < 0 || index >= count)
        return;
    const PatchBayEntry_c& e = list[index];
    // For an unregistered row the slot count is 0, so s starts at -1 and the loop does not run.
    for (int32_t s = rows->getRowSlotCount(e.targetRow) - 1; s >= 0; --s) {
        Part_c* part = rows->getRowInstance(e.targetRow, s);
        if (part == nullptr)
            continue;
        if (set == -1)
            part->setOutputs(e.firstOutput, e.secondOutput);
        else
            part->setOutputsForSet(set, e.firstOutput, e.secondOutput);
    }
}

/*
 * Hands each group call to the child parts in index order and skips empty slots. Note calls and
 * quickRelease also skip disabled children, while sample rate, suspend, reset and refresh calls
 * reach them too. Part_c overrides most of these methods and calls back into them, so such a call
 * travels down a tree of parts.
 */
#include "foundation/parts/PartGroup.h"

#include "foundation/params/SafeDiv.h"
#include "foundation/parts/Part.h"

PartGroup_c::PartGroup_c() = default;
PartGroup_c::~PartGroup_c() = default;

void PartGroup_c::setSampleRate(float rate)
{
    sampleRate = rate;
    // A rate of 0 or NaN gives 1e9 here instead of an infinity or NaN.
    sampleRateInv = safeDiv(1.0f, rate);
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr)
            children[i]->setSampleRate(rate);
}

void PartGroup_c::suspend()
{
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr)
            children[i]->suspend();
}

void PartGroup_c::reset()
{
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr)
            children[i]->reset();
}

void PartGroup_c::resetToDefaults()
{
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr)
            children[i]->resetToDefaults();
}

void PartGroup_c::refreshSet(int32_t set)
{
    // Uses parameterChanged rather than refreshSet, so that each child both refreshes its own
    // children and can notify its owner.
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr)
            children[i]->parameterChanged(set, -1);
}

void PartGroup_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr && children[i]->isEnabled())
            children[i]->noteOn(set, note, keepLevel, legato);
}

void PartGroup_c::noteOff(int32_t set, Note_c note)
{
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr && children[i]->isEnabled())
            children[i]->noteOff(set, note);
}

void PartGroup_c::quickRelease()
{
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr && children[i]->isEnabled())
            children[i]->quickRelease();
}

// An index out of range is moved to the nearest valid slot, and a part already there is replaced
// without being deleted. Adding at index 5 to an empty group makes childCount 6, which is why the
// loops test for null.
void PartGroup_c::addChild(int32_t index, Part_c* part)
{
    if (index < 0)
        index = 0;
    if (index > kMaxChildren - 1)
        index = kMaxChildren - 1;
    children[index] = part;
    if (childCount < index + 1)
        childCount = index + 1;
}

Part_c* PartGroup_c::getChild(int32_t index) const
{
    if (index < 0 || index >= childCount)
        return nullptr;
    return children[index];
}

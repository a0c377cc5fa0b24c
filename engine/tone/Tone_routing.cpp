// Tone_c: the modulation router.
//
// How it works. At note start the matrix rows of the note's set become flat lists of
// (source value, slot amount, destination target) pointer triples, one list per timing
// (fast, per block, per step) and kind (add, multiply, bipolar scale). Rendering then
// only walks the lists:
//   - once per block the per-block lists run, and the voice's control values and the slot
//     amounts are snapshotted (savedControls, savedAmounts);
//   - once per control step the snapshot is restored and the per-step lists run on top.
// So per-step modulation always starts from the per-block result and never accumulates
// from step to step, and slowly changing sources cost one multiply-add per block.
//
// A slot can modulate another slot's amount. Such a slot gets a higher depth level than
// the slot it modulates, and levels are appended from the highest down, so within every
// list an amount is modulated before it is used. A slot counts as per block only when its
// source is per block and every slot that modulates its amount is per block too;
// otherwise its amount moves every step and the slot has to be applied every step.
//
// Matrix rows come from stored programs and are outside input: a source id outside the
// 48 sources, a destination id outside the 64 destinations or one that was never
// registered, and a slot without an amount contribute nothing.

#include <cstring>

#include "engine/tone/Tone.h"
#include "foundation/params/Parameter.h"

namespace {
// Whether destination id d is the amount of a slot, and which one (-1 when not).
int32_t amountSlotOf(int32_t d, int32_t firstAmountDest, int32_t amountDestCount)
{
    if (d < 0 || firstAmountDest < 0)
        return -1;
    const int64_t m = static_cast<int64_t>(d) - firstAmountDest;
    return m >= 0 && m < amountDestCount ? static_cast<int32_t>(m) : -1;
}
} // namespace

void Tone_c::registerSource(int32_t id, const float* value, bool perBlock, bool bipolar)
{
    if (id < 0 || id >= kSources || value == nullptr)
        return;
    sources[id] = value;
    sourcePerBlock[id] = perBlock ? 1 : 0;
    sourceBipolar[id] = bipolar ? 1 : 0;
}

void Tone_c::registerDestination(int32_t id, float* target, bool add, bool fast)
{
    if (id < 0 || id >= kDestinations || target == nullptr)
        return;
    destinations[id] = target;
    destAdd[id] = add ? 1 : 0;
    destFast[id] = fast ? 1 : 0;
}

int32_t Tone_c::readGlobalValue(int32_t param) const
{
    if (globalRow == nullptr || param < 0 || param >= globalRowLength)
        return 0;
    return globalRow[param].getValue();
}

bool Tone_c::inGlobalRow(int32_t base, int32_t slot) const
{
    if (globalRow == nullptr || base < 0 || slot < 0)
        return false;
    return static_cast<int64_t>(base) + slot < globalRowLength;
}

int32_t Tone_c::slotSource(int32_t srcBase, int32_t slot) const
{
    if (!inGlobalRow(srcBase, slot))
        return -1;
    const int32_t id = readGlobalValue(srcBase + slot);
    return id >= 0 && id < kSources ? id : -1;
}

int32_t Tone_c::slotDestination(int32_t destBase, int32_t slot) const
{
    if (!inGlobalRow(destBase, slot))
        return -1;
    const int32_t id = readGlobalValue(destBase + slot);
    return id >= 0 && id < kDestinations ? id : -1;
}

void Tone_c::updateStepTargets()
{
    stepTargetMask = 0;
    stepAmountMask = 0;
    for (const ModList_c& list : lists[kPerStep])
        for (int32_t i = 0; i < list.count; ++i)
            for (int32_t j = 0; j < kSlots; ++j)
                if (list.target[i] == &slotAmounts[j])
                    stepAmountMask |= 1u << j;
    if (liveControls == nullptr || controlBytes <= 0)
        return;
    const int32_t floats = controlBytes / static_cast<int32_t>(sizeof(float));
    if (floats > 64) {
        stepTargetMask = ~uint64_t{0};
        return;
    }
    for (const ModList_c& list : lists[kPerStep])
        for (int32_t i = 0; i < list.count; ++i)
            for (int32_t f = 0; f < floats; ++f)
                if (list.target[i] == liveControls + f)
                    stepTargetMask |= uint64_t{1} << f;
}

void Tone_c::clearLists()
{
    stepTargetMask = 0;
    stepAmountMask = 0;
    for (auto& timing : lists) {
        for (ModList_c& list : timing) {
            list.count = 0;
            list.source[0] = nullptr;
            list.amount[0] = nullptr;
            list.target[0] = nullptr;
        }
    }
}

void Tone_c::appendEntry(int32_t slot, int32_t sourceId, int32_t destinationId, bool perBlock)
{
    const float* amount = getSlotAmountPtr(slot);
    float* target = getDestinationPtr(slot, destinationId);
    if (amount == nullptr || target == nullptr)
        return;
    const Timing timing = destFast[destinationId] ? kFast : (perBlock ? kPerBlock : kPerStep);
    Kind kind = kMultiply;
    if (destAdd[destinationId])
        kind = kAdd;
    else if (bipolarScaleLists && sourceBipolar[sourceId])
        kind = kBipolarScale;
    ModList_c& list = lists[timing][kind];
    if (list.count >= kSlots)
        return;
    list.source[list.count] = sources[sourceId];
    list.amount[list.count] = amount;
    list.target[list.count] = target;
    ++list.count;
    list.source[list.count] = nullptr;
    list.amount[list.count] = nullptr;
    list.target[list.count] = nullptr;
}

void Tone_c::buildModRouting(int32_t srcBase, int32_t /*amountBase*/, int32_t destBase,
                             int32_t firstAmountDest, int32_t slotCount, int32_t amountDestCount)
{
    // Lists of an earlier note never survive into this one.
    clearLists();
    if (globalRow == nullptr)
        return;
    if (slotCount > kSlots)
        slotCount = kSlots;
    if (amountDestCount < 0)
        amountDestCount = 0;
    if (amountDestCount > kSlots)
        amountDestCount = kSlots;
    if (slotCount <= 0)
        return;

    int32_t source[kSlots];
    int32_t destination[kSlots];
    int32_t modulated[kSlots];  // the slot whose amount slot j modulates, or -1
    for (int32_t j = 0; j < slotCount; ++j) {
        source[j] = slotSource(srcBase, j);
        destination[j] = slotDestination(destBase, j);
        modulated[j] = amountSlotOf(destination[j], firstAmountDest, amountDestCount);
    }

    // Depth levels: a slot that modulates slot m's amount sits one level above m; cycles
    // stop at the cap. Levels only grow and are capped, so this settles; the bound on the
    // passes is only a safeguard.
    const int32_t cap = amountDestCount + 1;
    int32_t level[kSlots] = {};
    for (int32_t pass = 0; pass <= (cap + 1) * slotCount; ++pass) {
        bool changed = false;
        for (int32_t j = 0; j < slotCount; ++j) {
            const int32_t m = modulated[j];
            if (m < 0)
                continue;
            const int32_t below = m < slotCount ? level[m] : 0;
            const int32_t next = below + 1 < cap ? below + 1 : cap;
            if (level[j] != next) {
                level[j] = next;
                changed = true;
            }
        }
        if (!changed)
            break;
    }

    for (int32_t l = cap; l >= 0; --l) {
        for (int32_t j = 0; j < slotCount; ++j) {
            if (level[j] != l || source[j] < 0 || destination[j] < 0)
                continue;
            const bool perBlock =
                !destFast[destination[j]] &&
                isPerBlockSlot(j, srcBase, destBase, slotCount, firstAmountDest, 0,
                               amountDestCount);
            appendEntry(j, source[j], destination[j], perBlock);
        }
    }
    updateStepTargets();
}

bool Tone_c::isPerBlockSlot(int32_t slot, int32_t srcBase, int32_t destBase, int32_t slotCount,
                            int32_t firstAmountDest, int32_t depth, int32_t amountDestCount)
{
    if (globalRow == nullptr)
        return false;
    if (depth > kMaxPerBlockDepth)
        return true;
    const int32_t s = slotSource(srcBase, slot);
    const bool perBlock = s >= 0 && sourcePerBlock[s] != 0;
    if (!perBlock || firstAmountDest < 0 || slot >= amountDestCount)
        return perBlock;
    if (slotCount > kSlots)
        slotCount = kSlots;
    // Every slot that really modulates this slot's amount must be per block as well; one
    // that is off contributes nothing and does not count.
    for (int32_t i = 0; i < slotCount; ++i) {
        if (i == slot)
            continue;
        const int32_t d = slotDestination(destBase, i);
        if (amountSlotOf(d, firstAmountDest, amountDestCount) != slot)
            continue;
        if (slotSource(srcBase, i) < 0 || getDestinationPtr(i, d) == nullptr)
            continue;
        if (!isPerBlockSlot(i, srcBase, destBase, slotCount, firstAmountDest, depth + 1,
                            amountDestCount))
            return false;
    }
    return true;
}

void Tone_c::applyList(const ModList_c& list, Kind kind)
{
    for (int32_t i = 0; list.source[i] != nullptr; ++i) {
        const float s = *list.source[i];
        const float a = *list.amount[i];
        float& t = *list.target[i];
        switch (kind) {
        case kAdd:
            t = t + s * a;
            break;
        case kMultiply:
            t = t * (s * a + 1.0f);
            break;
        case kBipolarScale:
            t = a > 0.0f ? t * (1.0f - (1.0f - s) * a) : t * (a * s + 1.0f);
            break;
        default:
            break;
        }
    }
}

void Tone_c::applyBlockModulation()
{
    applyBlockLists();
    if (controlBytes > 0)
        std::memcpy(savedControls, liveControls, static_cast<size_t>(controlBytes));
    if (amountBytes > 0)
        std::memcpy(savedAmounts, slotAmounts, static_cast<size_t>(amountBytes));
}

void Tone_c::applyStepModulation()
{
    smoothControllers();
    if (controlBytes > 0)
        std::memcpy(liveControls, savedControls, static_cast<size_t>(controlBytes));
    if (amountBytes > 0)
        std::memcpy(slotAmounts, savedAmounts, static_cast<size_t>(amountBytes));
    applyStepLists();
}

void Tone_c::applyBlockLists()
{
    applyList(lists[kPerBlock][kAdd], kAdd);
    applyList(lists[kPerBlock][kMultiply], kMultiply);
    if (bipolarScaleLists)
        applyList(lists[kPerBlock][kBipolarScale], kBipolarScale);
}

void Tone_c::applyStepLists()
{
    applyList(lists[kPerStep][kAdd], kAdd);
    applyList(lists[kPerStep][kMultiply], kMultiply);
    if (bipolarScaleLists)
        applyList(lists[kPerStep][kBipolarScale], kBipolarScale);
}

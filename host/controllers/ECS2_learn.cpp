// ECS2_c: learning and removing assignments.

#include <cstdlib>

#include "host/controllers/ECS2.h"

void ECS2_c::setLearnTargetPair(int32_t instrument, int32_t target)
{
    // The target is narrowed to 32 unsigned bits first; otherwise a negative one would sign-extend
    // and overwrite the instrument half. Instrument 2 with target 5 gives 0x0000000200000005.
    const uint64_t word = (static_cast<uint64_t>(static_cast<uint32_t>(instrument)) << 32) |
                          static_cast<uint32_t>(target);
    // Pairs with the acquire load in learnTargetPair.
    learnTarget.store(word, std::memory_order_release);
}

void ECS2_c::learnTargetPair(int32_t* instrument, int32_t* target) const
{
    const uint64_t word = learnTarget.load(std::memory_order_acquire);
    *instrument = static_cast<int32_t>(static_cast<uint32_t>(word >> 32));
    *target = static_cast<int32_t>(static_cast<uint32_t>(word));
}

bool ECS2_c::hasLearnTarget() const
{
    int32_t instrument = -1;
    int32_t target = -1;
    learnTargetPair(&instrument, &target);
    return instrument >= 0 && target >= 0;
}

// GUI thread.
bool ECS2_c::setLearnTarget(int32_t instrument, int32_t target)
{
    if (!isOn() || instrument < 0 || target < 0)
        return false;
    if (isClearMode())
        return removeTarget(instrument, target);
    setLearnTargetPair(instrument, target);
    // Arming a target changes no slot yet, hence false; learnFromCC reports the change once a
    // controller arrives.
    return false;
}

// Audio thread.
bool ECS2_c::learnFromCC(int32_t channel, int32_t controller, int32_t value)
{
    int32_t instrument = -1;
    int32_t target = -1;
    learnTargetPair(&instrument, &target);
    if (instrument < 0 || target < 0 || !isOn() || channel < 0 || channel > 15 || controller < 0 ||
        !paraSet)
        return false;
    int32_t type = kTypeNone;
    const int32_t number = decodeCC(controller, value, &type);
    // The learn target stays armed, so after 99 and 98 have selected a number, the following 96 or
    // 97 makes the assignment under it.
    if (type == kTypeNone)
        return false;  // an NRPN selection alone
    // Group 0 is what findMatch accepts whichever group is active.
    const int32_t group =
        groupLearn && lastLearned.load() != target ? rowValue(kRowActiveGroup) : 0;
    const bool wasClearing = isClearMode();
    const int32_t slot = storeAssignment(channel, number, instrument,
                                         invertLearned ? -target : target, false, group);
    lastLearned = target;
    // One controller movement makes one assignment.
    setLearnTargetPair(-1, -1);
    return slot != kNoSlot || wasClearing;
}

int32_t ECS2_c::storeAssignment(int32_t channel, int32_t number, int32_t instrument,
                                int32_t target, bool keep, int32_t group)
{
    if (!paraSet)
        return kNoSlot;
    int32_t slot = kNoSlot;
    bool sameTarget = false;
    // The search ends at the first free slot or the first slot of the same target, whichever comes
    // earlier, so a match behind a free slot is not seen.
    for (int32_t n = 0; n < kAssignments; ++n) {
        if (!slotInUse(n)) {
            slot = n;
            break;
        }
        // Compares the signed value, so an inverted assignment of the same parameter counts as a
        // different target here, unlike in removeTarget.
        if (!keep && rowValue(rowOf(n, kFieldTarget)) == target &&
            rowValue(rowOf(n, kFieldInstrument)) == instrument) {
            slot = n;
            sameTarget = true;
            break;
        }
    }
    // Clear mode stores nothing; the slot found only tells whether there is something to remove.
    if (isClearMode()) {
        if (sameTarget)
            removeTarget(instrument, target);
        return slot;
    }
    if (slot == kNoSlot)
        return slot;
    // Ranges and curve are not written, so relearning a target in its old slot keeps them, while a
    // relative mode falls back to "Normal".
    setRowQuietly(rowOf(slot, kFieldCc), number);
    setRowQuietly(rowOf(slot, kFieldChannel), channel);
    setRowQuietly(rowOf(slot, kFieldTarget), target);
    setRowQuietly(rowOf(slot, kFieldInstrument), instrument);
    setRowQuietly(rowOf(slot, kFieldMode), 1);  // "Normal"
    setRowQuietly(rowOf(slot, kFieldGroup), group);
    return slot;
}

// Compacts in place: slots A B A C become B C and two blanks when A is removed. kept never passes
// n, so each write lands on a slot already read. Remaining slots keep their order, which findMatch
// and findAssignmentOfTarget follow.
bool ECS2_c::removeTarget(int32_t instrument, int32_t target)
{
    if (!paraSet || rowValue(kRowOnOff) == 0)
        return false;
    int32_t kept = 0;
    bool removed = false;
    EcsAssignment_c a;
    for (int32_t n = 0; n < kAssignments; ++n) {
        readAssignment(n, a);
        if (a.instrument == instrument && std::abs(a.target) == target) {
            removed = true;
            continue;
        }
        if (kept != n)
            writeAssignment(kept, a);
        ++kept;
    }
    const EcsAssignment_c blank;
    // Without this the last moved records would also remain at their old places. When nothing was
    // removed, kept is 128 and the loop does not run.
    for (int32_t n = kept; n < kAssignments; ++n)
        writeAssignment(n, blank);
    return removed;
}

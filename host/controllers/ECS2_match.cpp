// ECS2_c: decoding controllers, matching them to slots, and the value mappings in both
// directions.

#include <cmath>
#include <cstdlib>

#include "foundation/params/SafeDiv.h"
#include "foundation/runtime/Clock.h"
#include "host/controllers/ECS2.h"

namespace {
// NaN fails the first comparison and becomes 0.
float clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }
// Controller steps (see valueToCC).
constexpr float kEchoAllowance = 0.001f;
// Keeps the row index inside the assignments: kNoSlot (128) is read as slot 127 and -1 as slot 0,
// so callers must check the slot themselves.
int32_t clampSlot(int32_t n) { return n < 0 ? 0 : (n >= ECS2_c::kAssignments ? ECS2_c::kAssignments - 1 : n); }
}  // namespace

// Audio thread.
int32_t ECS2_c::decodeCC(int32_t controller, int32_t value, int32_t* type)
{
    int32_t t = kTypeAbsolute;
    const int32_t current = currentNumber.load(std::memory_order_relaxed);
    switch (controller) {
    case 99:
        // Replaces the upper part and keeps the low seven bits: value 3 with a current number of 5
        // gives 3 * 128 + 5 = 389.
        currentNumber = value * 128 + current % 128;
        nrpnSelected = true;
        t = kTypeNone;
        break;
    case 98:
        // The counterpart for the low seven bits: value 10 after 389 gives 384 + 10 = 394. The two
        // halves may therefore arrive in either order.
        currentNumber = (current & 0xFF80) + value;
        nrpnSelected = true;
        t = kTypeNone;
        break;
    case 96:
    case 97:
        t = controller == 96 ? kTypeIncrement : kTypeDecrement;
        // With no NRPN selected so far, the data value itself serves as the number to match.
        if (!nrpnSelected.load(std::memory_order_relaxed))
            currentNumber = value;
        break;
    default:
        currentNumber = controller;
        break;
    }
    if (type)
        *type = t;
    return currentNumber.load(std::memory_order_relaxed);
}

// Audio thread.
bool ECS2_c::findMatch(int32_t channel, int32_t controller, int32_t value, int32_t* slot,
                       int32_t* instrument, int32_t* target, int32_t* type, float* acceleration,
                       bool* inverted)
{
    if (!paraSet || !slot)
        return false;
    int32_t t = kTypeNone;
    // Decoding runs again on each call of a caller's loop. Repeating the same message gives the
    // same number, so stepping through the slots does not disturb the selection.
    const int32_t number = decodeCC(controller, value, &t);
    if (type)
        *type = t;
    if (t == kTypeNone)
        return false;
    const int32_t activeGroup = rowValue(kRowActiveGroup);
    int32_t n = *slot < -1 ? 0 : *slot + 1;
    for (; n < kAssignments; ++n) {
        if (!slotInUse(n) || rowValue(rowOf(n, kFieldCc)) != number ||
            rowValue(rowOf(n, kFieldChannel)) != channel)
            continue;
        const int32_t group = rowValue(rowOf(n, kFieldGroup));
        // Group 0 matches whatever group is active; groups 1 to 5 only while selected.
        if (group == 0 || group == activeGroup)
            break;
    }
    *slot = n;
    if (n >= kAssignments)
        return false;
    const int32_t edit = rowValue(rowOf(n, kFieldTarget));
    const int32_t ins = rowValue(rowOf(n, kFieldInstrument));
    if (instrument)
        *instrument = ins;
    if (target)
        *target = std::abs(edit);
    if (inverted)
        *inverted = edit < 0;
    // Called even when the caller wants no acceleration, because the call also records the time
    // and target of a relative message.
    const float a = getRelativeAcceleration(ins, std::abs(edit), t);
    if (acceleration)
        *acceleration = a;
    return true;
}

// Audio thread. Times are wrapping differences of the millisecond clock.
float ECS2_c::getRelativeAcceleration(int32_t instrument, int32_t target, int32_t type)
{
    float acceleration = 0.0f;
    if (type == kTypeIncrement || type == kTypeDecrement) {
        const int32_t now = getTimeMs();
        int32_t dt = clockDiffMs(now, lastTime.load(std::memory_order_relaxed));
        // The lower bound of 1 avoids a division by zero when two messages fall in the same
        // millisecond.
        dt = dt < 1 ? 1 : (dt > 999999999 ? 999999999 : dt);
        if (target == lastTarget.load(std::memory_order_relaxed) &&
            instrument == lastInstrument.load(std::memory_order_relaxed)) {
            // The constants put 500 ms at 0 and 25 ms at 1. Squaring keeps slow turns fine: 50 ms
            // gives about 0.47 and then 0.22, 100 ms about 0.21 and then 0.04.
            const float x = clamp01((25.0f / static_cast<float>(dt) - 0.05f) * 1.0526316f);
            acceleration = x * x;
        }
        // Only one target is remembered, so messages that alternate between two targets get 0.
        lastTarget = target;
        lastInstrument = instrument;
        lastTime = now;
    }
    return acceleration;
}

float ECS2_c::scaleToRange(int32_t slot, float position) const
{
    const int32_t n = clampSlot(slot);
    const float minPar = static_cast<float>(rowValue(rowOf(n, kFieldMinPar))) * 0.001f;
    const float maxPar = static_cast<float>(rowValue(rowOf(n, kFieldMaxPar))) * 0.001f;
    // Min Par may exceed Max Par, and the result then falls as the position rises: 0.8 to 0.2 at
    // position 0.25 gives 0.65.
    return minPar + (maxPar - minPar) * clamp01(position);
}

float ECS2_c::mapCC(int32_t slot, int32_t value) const
{
    const int32_t n = clampSlot(slot);
    int32_t lo = rowValue(rowOf(n, kFieldMinCc));
    int32_t hi = 127 - rowValue(rowOf(n, kFieldMaxCc));
    // A lower limit above the upper one means a reversed range. The limits are swapped for the
    // calculation and the position flipped at the end, so with 100 and 20 a controller value of
    // 100 still gives Min Par.
    const bool invertedRange = lo > hi;
    if (invertedRange) {
        const int32_t t = lo;
        lo = hi;
        hi = t;
    }
    const int32_t v = value < lo ? lo : (value > hi ? hi : value);
    // Kept when both limits are equal, where no position can be derived.
    float position = 0.5f;
    if (lo != hi) {
        const int32_t length = hi - lo + 1;
        // An odd number of steps has a true middle: in 0 to 126, value 63 gives 63 / 126 = 0.5.
        if (length % 2 != 0) {
            position = safeDiv(static_cast<float>(v - lo), static_cast<float>(hi - lo));
        } else {
            // An even count has no middle step, so the range is split into two slopes that meet at
            // 0.5. For 0 to 127 the middle is 64: value 64 gives exactly 0.5, 65 gives (1 / 63 +
            // 1) / 2, about 0.508, and 127 gives 1. One straight line would put 64 at about 0.504
            // and miss a parameter's centre.
            const int32_t middle = lo + length / 2;
            position = v > middle
                           ? (safeDiv(static_cast<float>(v - middle), static_cast<float>(hi - middle)) +
                              1.0f) * 0.5f
                           : safeDiv(static_cast<float>(v - lo), static_cast<float>(middle - lo)) * 0.5f;
        }
        position = clamp01(position);
    }
    if (invertedRange)
        position = 1.0f - position;
    return scaleToRange(n, position);
}

// Reverses mapCC, so the split at the middle and the swapped limits must stay the same in both.
int32_t ECS2_c::valueToCC(int32_t slot, float x) const
{
    const int32_t n = clampSlot(slot);
    const float minPar = static_cast<float>(rowValue(rowOf(n, kFieldMinPar))) * 0.001f;
    const float maxPar = static_cast<float>(rowValue(rowOf(n, kFieldMaxPar))) * 0.001f;
    const float low = minPar < maxPar ? minPar : maxPar;
    const float high = minPar < maxPar ? maxPar : minPar;
    // Also replaces NaN by the lower end, so that the conversions to integer below get a finite
    // number.
    if (!(x >= low))
        x = low;
    if (x > high)
        x = high;
    // Equal limits would divide by zero. For a falling range both differences are negative, so the
    // position still runs from 0 at Min Par to 1 at Max Par.
    const float f = minPar == maxPar ? 1.0f : clamp01((x - minPar) / (maxPar - minPar));
    int32_t g = rowValue(rowOf(n, kFieldMinCc));
    int32_t h = 127 - rowValue(rowOf(n, kFieldMaxCc));
    float position = f;
    if (g > h) {
        // An inverted controller range is the plain range read backwards, as in mapCC, so
        // that a value a controller set echoes as that controller value.
        const int32_t t = g;
        g = h;
        h = t;
        position = 1.0f - f;
    }
    const int32_t l = h - g + 1;
    const int32_t m = g + l / 2;
    int32_t c = 0;
    // For 0 to 127, l is 128 and m is 64. Position 0.5 takes the lower branch and gives 64, and
    // 0.508 gives 64 + 1 = 65. The added 0.25 keeps the lower half from truncating to the value
    // below.
    if (l % 2 == 0) {
        // The upper half's product lands just below a whole controller value for values
        // that controller itself set; the small allowance gives that value back.
        c = position > 0.5f
                ? m + static_cast<int32_t>(static_cast<float>(h - m) * (position - 0.5f) * 2.0f +
                                           kEchoAllowance)
                : g + static_cast<int32_t>(static_cast<float>(l) * position + 0.25f);
    } else {
        // The factor just under 1 keeps the top position inside the range: for 0 to 126, position
        // 1 gives 126.5 and so 126, where the full 127 steps would give 127.
        c = g + static_cast<int32_t>(0.9961f * static_cast<float>(l) * position);
    }
    const int32_t cLow = g;
    const int32_t cHigh = h;
    return c < cLow ? cLow : (c > cHigh ? cHigh : c);
}

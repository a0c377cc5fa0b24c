/*
 * Feeds a voice's glide from the previous note remembered for each slot. defineParameters must
 * have allocated the slot arrays before setPreviousNote can store anything, and setPreviousNote
 * must run before noteOn, which reads the slot of the current set. noteOn publishes one ramp
 * through the output pointers, and nextSegment replaces it with an endless flat segment.
 */
#include "engine/modules/glide/RampGlide.h"

#include <new>

#include "engine/modules/envelope/SegmentMath.h"
#include "foundation/parts/PartTypeCodes.h"

int32_t RampGlide_c::getTypeCode() const
{
    return kTypeGlide;
}

void RampGlide_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (sets > 0 && !previousNotes) {
        std::unique_ptr<int32_t[]> notes(new (std::nothrow) int32_t[static_cast<size_t>(sets)]);
        std::unique_ptr<uint8_t[]> held(new (std::nothrow) uint8_t[static_cast<size_t>(sets)]);
        // Both arrays must exist before either is kept. If one allocation fails, slotCount stays
        // 0, writes are ignored and reads report -1, so the glide behaves as if no note had come
        // before.
        if (notes && held) {
            for (int32_t i = 0; i < sets; ++i) {
                notes[i] = -1;
                held[i] = 0;
            }
            previousNotes = std::move(notes);
            keyHeld = std::move(held);
            slotCount = sets;
        }
    }
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
    defParam(kMode)->defineEnum("Glide Mode", "", 0, 3, 4, 0, "Off HeldOn  Bend");
    defParam(kBend)->defineNumeric("Bend", "semi", 0, -48, 48, 0, 0);
    defParam(kTime)->defineNumeric("Time", "sec", 4, 1, 1200, 3, 30);
    defParam(kConst)->defineEnum("Const", "", 0, 1, 4, 0, "TimeRate");
    paraSet->copyFirstSetToAll();
}

void RampGlide_c::setPreviousNote(int32_t slot, int32_t note, bool held)
{
    if (slotCount <= 0 || !previousNotes)
        return;
    if (slot < 0)
        slot = 0;
    if (slot >= slotCount)
        slot = slotCount - 1;
    previousNotes[slot] = note;
    keyHeld[slot] = held ? 1 : 0;
}

int32_t RampGlide_c::getPreviousNote(int32_t slot) const
{
    // Unlike the setter, which clamps the slot, an out-of-range slot here reads as "no previous
    // note".
    if (slot < 0 || slot >= slotCount || !previousNotes)
        return -1;
    return previousNotes[slot];
}

void RampGlide_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    Modulator_c::noteOn(set, note, keepLevel, legato);
    if (row == nullptr || !connected)
        return;
    velocityGain = 1.0f;
    keyTrackGain = 1.0f;
    finished = 0;
    int32_t previous = -1;
    bool held = false;
    const int32_t slot = getCurrentSet();
    // Without a valid slot previous stays -1, which gives an interval of 0; mode Bend still starts
    // at its own offset.
    if (slot >= 0 && slot < slotCount && previousNotes) {
        previous = previousNotes[slot];
        held = keyHeld[slot] != 0;
    }
    GlideSettings_c s;
    s.mode = row[kMode].getValue();
    s.bendSemitones = row[kBend].getFloat();
    s.timeSeconds = row[kTime].getFloat();
    s.constantRate = row[kConst].getValue() == 1;
    // *valueOut is passed before it is overwritten below, because with keepLevel the running
    // offset is added to the new interval.
    GlideSegment_c g = computeGlideStart(s, previous, held, lastNote.key, *valueOut, keepLevel,
                                         getControlRate());
    *valueOut = g.value;
    *incrementOut = g.increment;
    *stepsOut = g.steps;
}

// Runs when the ramp has ended. The slope must become 0 here, or the output would run on past its
// end value.
void RampGlide_c::nextSegment()
{
    if (!connected)
        return;
    *incrementOut = 0.0f;
    *stepsOut = kForeverSteps;
    if (!isFiniteF(*valueOut))
        *valueOut = 0.0f;
}

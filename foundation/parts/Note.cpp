/*
 * Stores, checks and clamps note values. The setters store the raw numbers and then call
 * limitNoteOff, which ends in the virtual clampNoteOff, so an override limits its extra field too.
 * The isValid methods only test, and they report a cleared note as invalid because -1 is outside
 * the ranges.
 */
#include "foundation/parts/Note.h"

namespace {
int32_t clampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

void Note_c::setWithChannel(int32_t, int32_t, int32_t) {}

void Note_c::set(int32_t k, int32_t v)
{
    key = k;
    velocity = v;
    // The note-off range lets velocity 0 through. A key of -1 becomes 0, and on a NoteC_c an unset
    // channel becomes 0 as well.
    limitNoteOff();
}

void Note_c::clear()
{
    key = -1;
    velocity = -1;
}

bool Note_c::isValidNoteOn() const
{
    return key >= 0 && key <= 127 && velocity >= 1 && velocity <= 127;
}

bool Note_c::isValidNoteOff() const
{
    return key >= 0 && key <= 127 && velocity >= 0 && velocity <= 127;
}

void Note_c::clampNoteOn()
{
    key = clampInt(key, 0, 127);
    velocity = clampInt(velocity, 1, 127);
}

void Note_c::clampNoteOff()
{
    key = clampInt(key, 0, 127);
    velocity = clampInt(velocity, 0, 127);
}

void NoteC_c::setWithChannel(int32_t k, int32_t v, int32_t ch)
{
    key = k;
    velocity = v;
    channel = ch;
    limitNoteOff();
}

void NoteC_c::clear()
{
    Note_c::clear();
    channel = -1;
}

bool NoteC_c::isValidNoteOn() const
{
    return Note_c::isValidNoteOn() && channel >= 0 && channel <= 15;
}

bool NoteC_c::isValidNoteOff() const
{
    return Note_c::isValidNoteOff() && channel >= 0 && channel <= 15;
}

void NoteC_c::clampNoteOn()
{
    Note_c::clampNoteOn();
    channel = clampInt(channel, 0, 15);
}

void NoteC_c::clampNoteOff()
{
    Note_c::clampNoteOff();
    channel = clampInt(channel, 0, 15);
}

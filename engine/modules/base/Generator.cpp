/*
 * Renders a piece of sound as one copy or as several detuned ones, and turns a note into a
 * frequency. render picks the path, both paths go through renderCopy, and renderCopy runs the
 * kernel that renderMode selects. The detune travels in the shared pitchFactor, so it is set
 * before each renderCopy call.
 */
#include "engine/modules/base/Generator.h"

#include <cmath>
#include <cstring>

Generator_c::Generator_c(bool resultMask) : renderResultMask(resultMask ? 1 : 0)
{
    routed = true; // the patch bay binds the output buses at every note start
}

void Generator_c::startNote(int32_t set, Note_c note, bool keepLevel)
{
    Part_c::startNote(set, note, keepLevel);
}

void Generator_c::connect(PartOwner_i* newOwner, uint32_t** syncBitmapArray)
{
    // A null owner leaves the earlier owner and bitmaps in place.
    if (newOwner == nullptr)
        return;
    attach(newOwner, tuning);
    syncBitmaps = syncBitmapArray;
}

bool Generator_c::render(int32_t frames)
{
    bool result;
    if (spread > 0.001f) {
        result = renderUnison(frames, spread);
    } else {
        pitchFactor = 1.0f;
        result = renderCopy(frames, 0);
    }
    return result && renderResultMask != 0;
}

bool Generator_c::renderUnison(int32_t frames, float s)
{
    pitchFactor = 1.0f;
    renderCopy(frames, 0);
    // With s = 1, copy 1 runs at 1.0011 and copy 2 at 0.99883, about 2 cents to either side.
    pitchFactor = 1.0f + 0.0011f * s;
    const bool result = renderCopy(frames, 1);
    pitchFactor = 1.0f - 0.00117f * s;
    renderCopy(frames, 2);
    // Tests for exactly 5: a count of 4 still renders three copies.
    if (unisonCount == 5) {
        pitchFactor = 1.0f - 0.00056f * s;
        renderCopy(frames, 3);
        pitchFactor = 1.0f + 0.0006f * s;
        renderCopy(frames, 4);
    }
    // Back to neutral, so the last copy's detune does not linger after the piece.
    pitchFactor = 1.0f;
    return result;
}

bool Generator_c::renderCopy(int32_t frames, int32_t copy)
{
    // Clears whole bytes: 33 frames clear 5 bytes, bits 0 to 39, and bits beyond keep their old
    // state. The test on frames keeps a negative count from becoming a huge size.
    if (syncEnabled && syncBitmaps != nullptr && copy >= 0 && copy < kMaxCopies &&
        syncBitmaps[copy] != nullptr && frames > 0)
        std::memset(syncBitmaps[copy], 0, static_cast<size_t>((frames - 1) / 8 + 1));
    switch (renderMode) {
    case 0: return renderPlain(frames, copy);
    case 1: return renderFM(frames, copy);
    case 2: return renderAM(frames, copy);
    default: return false;
    }
}

bool Generator_c::renderPlain(int32_t, int32_t) { return false; }
bool Generator_c::renderAM(int32_t, int32_t) { return false; }
bool Generator_c::renderFM(int32_t, int32_t) { return false; }

int32_t Generator_c::getPitch(Note_c note, int32_t trackParam, int32_t octaveParam, int32_t semitoneParam)
{
    if (tuning == nullptr)
        return 60;
    int32_t p = note.key;
    // Only the key is replaced; the octave and semitone shifts below still apply.
    if (trackParam >= 0 && !isOn(currentSet, trackParam))
        p = 24;
    // An octave is as many keys as the tuning has: -1 takes key 60 to 48 with 12 notes, to 41 with
    // 19.
    if (octaveParam >= 0)
        p += getValue(currentSet, octaveParam) * tuning->getNotesPerOctave();
    if (semitoneParam >= 0)
        p += getValue(currentSet, semitoneParam);
    return p;
}

float Generator_c::getFrequency(Note_c note, int32_t trackParam, int32_t octaveParam,
                                int32_t semitoneParam, int32_t centParam)
{
    float x = static_cast<float>(getPitch(note, trackParam, octaveParam, semitoneParam));
    if (centParam >= 0)
        x += getFloat(currentSet, centParam) * 0.01f;
    x = x > 0.0f ? (x < 127.0f ? x : 127.0f) : 0.0f; // below 0 or NaN -> 0
    return getNoteFrequency(x);
}

#pragma once
// The glide ramp: a pitch offset (1.0 = 48 semitones) that jumps at note start and returns to
// 0 in a straight line. Any thread; no state.

#include <cstdint>

enum : int32_t {
    kGlideOff = 0,
    kGlideHeld = 1, // only when a key was still held at the previous note
    kGlideOn = 2,
    kGlideBend = 3, // a fixed start offset, whatever the previous note
};

struct GlideSettings_c {
    int32_t mode = kGlideOff;
    float bendSemitones = 0.0f; // start offset of mode Bend
    float timeSeconds = 0.03f;  // glide time (per 48 semitones with constant rate)
    bool constantRate = false;
};

struct GlideSegment_c {
    float value = 0.0f;     // start offset, -1..1
    float increment = 0.0f; // per control step
    int32_t steps = 1;
};

// The ramp of a note start. previousNote < 0 means none stored. currentValue is the running
// offset, added with keepLevel in modes Held and On.
GlideSegment_c computeGlideStart(const GlideSettings_c& s, int32_t previousNote, bool keyWasHeld,
                                 int32_t note, float currentValue, bool keepLevel,
                                 float controlRate);

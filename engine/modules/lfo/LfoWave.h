#pragma once
// LfoWave_c: the wave of an LFO as a chain of straight control-rate segments.
//
// Four periodic shapes are lists of breakpoints (duration in percent of a cycle, level x 50,
// half of the cycle); a segment runs from the previous breakpoint's level (0 before the
// first) to its own. Noise and Sam&Ho walk a table of 256 random bytes, one byte every
// eighth of a cycle: Noise glides to each new level, Sam&Ho jumps and holds.
//
// The wave keeps its own segment (value, increment, steps); the owning modulator keeps the
// breakpoint index or table position and the segment's target level, passed in by reference
// (`state`, `target`). Segment lengths carry their fractional control step into the next
// segment, so a cycle lasts c.r. / f steps on average.
//
// Audio thread (initShapes: the constructing thread). Fixed-size members, no allocation.

#include <cstdint>

enum : int32_t {
    kLfoSine = 0,
    kLfoTriang = 1,
    kLfoSawtooth = 2,
    kLfoSquare = 3,
    kLfoNoise = 4,
    kLfoSampleHold = 5,
};

// What one segment's length depends on. A cycle lasts controlRate / frequency control steps,
// times rateFactor (2^(-2 x rate modulation)), velocityGain and keyTrackGain.
struct LfoTiming_c {
    float controlRate = 0.0f; // control steps per second
    float frequency = 1.0f;   // Hz
    float rateFactor = 1.0f;
    float velocityGain = 1.0f;
    float keyTrackGain = 1.0f;
    float symmetry = 0.5f;    // 0.04..0.96
    int32_t waveform = kLfoTriang;
};

struct LfoBreakpoint_c {
    int32_t duration = 0; // percent of a cycle
    int32_t level = 0;    // level x 50
    int32_t half = 0;     // 0 first half of the cycle, 1 second half
};

class LfoWave_c {
public:
    static constexpr int32_t kShapeCount = 6;
    static constexpr int32_t kMaxBreakpoints = 16;
    static constexpr int32_t kRandomSize = 256;

    // Fills the breakpoint lists and the random table (the low byte of one random15() per
    // entry, so every build fills it alike for the same seed).
    void initShapes();

    // Next segment of a shape waveform, starting at breakpoint `index`. Breakpoints shorter
    // than one step are skipped (the wave jumps to their level); a cycle of such breakpoints
    // only is held still for 8 steps.
    void nextShapeSegment(int32_t index, const LfoTiming_c& t, int32_t& state, float& target);
    // Next Noise (hold false) or Sam&Ho (hold true) segment.
    void nextRandomSegment(bool hold, const LfoTiming_c& t, int32_t& state, float& target);
    // Places a random waveform at phase x (0..1) of the table walk.
    void setRandomPhase(double x, bool interpolate, const LfoTiming_c& t, int32_t& state,
                        float& target);
    // Places a shape waveform at phase x (0..1) of its cycle.
    void setShapePhase(float x, const LfoTiming_c& t, int32_t& state, float& target);
    // Rescales the running segment for a new rate modulation x, keeping its end level.
    void rescaleWaveRate(float x, float& rateMod);

    // Level -1..1 of random table entry i (0..255).
    float randomLevel(int32_t i) const;
    // Breakpoints used by a waveform (0 for the random ones).
    int32_t breakpointCount(int32_t waveform) const;
    const LfoBreakpoint_c& breakpoint(int32_t waveform, int32_t i) const { return shapes[waveform][i]; }
    uint8_t randomByte(int32_t i) const { return randomTable[i & 255]; }
    void setRandomByte(int32_t i, uint8_t b) { randomTable[i & 255] = b; }

    // Resets a wave segment or carry that is not a finite number.
    void sanitize();

    // The wave segment as the LFO keeps it.
    int32_t waveSteps = 0;
    float waveValue = 0.0f;
    float waveIncrement = 0.0f; // per control step
    float stepCarry = 0.0f;     // fraction of a control step left by the last breakpoint

private:
    // Cycle fraction of breakpoint i of the waveform: duration x 0.01 x symmetry factor.
    float cycleFraction(const LfoTiming_c& t, int32_t i) const;
    // Steps of breakpoint i with the carried fraction; updates stepCarry.
    int32_t breakpointSteps(const LfoTiming_c& t, int32_t i);
    // Steps of one random-table segment (an eighth of a cycle), 1..forever.
    static int32_t randomSegmentSteps(const LfoTiming_c& t, float remaining);

    LfoBreakpoint_c shapes[kShapeCount][kMaxBreakpoints];
    int32_t shapeCounts[kShapeCount] = {};
    uint8_t randomTable[kRandomSize] = {};
};

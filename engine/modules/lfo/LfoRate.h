#pragma once
// LFO rate: a frequency in Hz, or a note value of the host tempo.
//
// Tempo values -13..26 index a table of cycle lengths in beats; -13 is "Off" (the Hz rate
// applies). Any thread; no state.

#include <cstdint>

constexpr int32_t kLfoTempoOff = -13;
constexpr int32_t kLfoTempoMax = 26;

// The item lists of the tempo value (40 items of 5 characters): the simple LFO's begins with
// "Off  ", the voice LFO's with " Off "; the rest is alike.
extern const char* const kLfoSimpTempoList;
extern const char* const kLfoTempoList;

// Cycle length in beats of tempo value v; 1 for a value outside -12..26.
float lfoTempoBeats(int32_t v);

// The LFO frequency in Hz. With a tempo value above Off and (when `needMinTempo`) a host
// tempo of at least 6 beats per minute: tempo / (60 x beats), formed as 1 / (beats x 60) in
// single precision times the tempo in double precision. Otherwise `hz`.
float lfoFrequency(float hz, int32_t tempoValue, double tempoBpm, bool needMinTempo);

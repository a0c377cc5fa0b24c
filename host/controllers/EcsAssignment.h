#pragma once
// EcsAssignment_c: one controller assignment as a plain record, the form in which the
// controller part copies its slots in and out (factory table, slot moves).

#include <cstdint>

struct EcsAssignment_c {
    int32_t controller = 0;  // controller or NRPN number
    int32_t target = 0;      // host-parameter record; negative = inverted target
    float minPar = 0.0f;     // lower end of the parameter range, normalised 0..1
    float maxPar = 1.0f;     // upper end of the parameter range, normalised 0..1
    int32_t minCc = 0;       // controller value that gives minPar
    int32_t maxCc = 127;     // controller value that gives maxPar (the real value)
    int32_t instrument = -1;
    int32_t channel = 0;     // MIDI channel 0..15
    int32_t curve = 0;       // -9..9, kept but applied nowhere
    int32_t mode = 0;        // 0 unused, otherwise in use
    int32_t group = 0;       // 0: every group
};

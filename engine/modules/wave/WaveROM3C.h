#pragma once
// WaveROM3C_c: the product's wave source (type "TM01"): the 30 named waves and the
// parameters that choose two of them, their footages and the balance between them.
//
// The mix carries the wave of the longer footage ("low") at its own octave and the other
// ("high") d octaves above it, read every 2^d-th point from the range 12d semitones higher
// so it stays band-limited at its real pitch; getTable then shifts the note by the lower
// footage and answers the frequency factor 2^s of it.
//
// Threads: parameterChanged/recalc (remix) on the thread that sets a parameter; getTable on
// the audio thread (reads parameters and the note map only).

#include <cstdint>

#include "engine/modules/wave/WaveROM3.h"

class WaveROM3C_c : public WaveROM3_c {
public:
    enum Param : int32_t { kVersion, kWave1, kRange1, kWave2, kRange2, kBalance, kParamCount };

    WaveROM3C_c();
    ~WaveROM3C_c() override = default;

    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    // Remixes the set's tables whatever parameter changed.
    void parameterChanged(int32_t set, int32_t param) override;
    // Parameter changes reported through the part row, and program loads, remix too.
    void recalc(int32_t reason, int32_t set, int32_t param) override;
    // Audio thread: the note table at p + 12 s (clamped to 12..115) and the factor 2^s,
    // s = the lower of the two footage settings (-2..2). Nothing when inactive or without
    // a row for the channel.
    void getTable(int32_t channel, int32_t pitchIndex, const WaveSample** table, float* factor) override;
    // Binds the waves computed for the part's sample rate.
    void generateWaves() override;

    // Mixes wave a (weight weightA) and wave b (weight 1 - weightA) into the channel's range
    // tables; ranges are footage settings -2..2 (32' .. 2'). Nothing while inactive.
    void mixWaves(int32_t channel, int32_t waveA, int32_t rangeA, float weightA, int32_t waveB,
                  int32_t rangeB);

private:
    void remix(int32_t set);
};

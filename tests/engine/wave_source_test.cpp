// The wave source: mixing two waves at their footages, the table and factor it answers,
// and remixing at sample-rate changes.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/modules/wave/WaveBank.h"
#include "engine/modules/wave/WaveROM3C.h"
#include "modbase_support.h"

namespace {

using namespace wavesynth;

struct Source {
    WaveROM3C_c part;
    ParaSet_c* set = nullptr;
    explicit Source(float rate, bool generate = true)
    {
        part.defineParameters(&set, 1);
        part.setSampleRate(rate);
        part.buildTables(generate);
    }
    void setParams(int w1, int r1, int w2, int r2, int balance)
    {
        part.setValue(0, WaveROM3C_c::kWave1, w1);
        part.setValue(0, WaveROM3C_c::kRange1, r1);
        part.setValue(0, WaveROM3C_c::kWave2, w2);
        part.setValue(0, WaveROM3C_c::kRange2, r2);
        part.setValue(0, WaveROM3C_c::kBalance, balance);
    }
    float at(int range, int j) const { return part.getRange(range)[j].load(); }
    const float* wave(int range, int w) const { return part.getWaveBlock() + tableOffset(range, w); }
};

TEST(WaveSource, DefaultsAndNoteMap)
{
    Source s(44100.0f);
    EXPECT_TRUE(s.part.isActive());
    EXPECT_EQ(s.part.getTypeCode(), 0x544d3031); // "TM01"
    EXPECT_EQ(s.part.getValue(0, WaveROM3C_c::kWave1), 2);
    EXPECT_EQ(s.part.getValue(0, WaveROM3C_c::kWave2), 3);
    EXPECT_EQ(s.part.getParameter(0, WaveROM3C_c::kRange1)->getItemText(), " 8\"");
    EXPECT_EQ(s.part.getParameter(0, WaveROM3C_c::kWave1)->getItemText(), "Sawtooth");
    // Note k maps to range ceil((k - 41) / 3), clamped.
    const struct { int note, range; } cases[] = {{0, 0}, {41, 0}, {42, 1}, {44, 1}, {45, 2}, {113, 24}, {127, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(s.part.getRangeTable(0, c.note), s.part.getRange(c.range)) << c.note;
    // Default mix: half sawtooth, half square.
    for (int j : {0, 100, 700})
        EXPECT_FLOAT_EQ(s.at(5, j), 0.5f * s.wave(5, 2)[j] + 0.5f * s.wave(5, 3)[j]);
}

TEST(WaveSource, BalanceAndFootagesChooseWhatIsMixed)
{
    Source s(44100.0f);
    // Balance 0: only "Wave 1"; 100: only "Wave 2".
    s.setParams(2, 0, 0, 0, 0);
    for (int j = 0; j < kTableLength; j += 97)
        EXPECT_EQ(s.at(3, j), s.wave(3, 2)[j]);
    s.setParams(2, 0, 0, 0, 100);
    for (int j = 0; j < kTableLength; j += 97)
        EXPECT_EQ(s.at(3, j), s.wave(3, 0)[j]);

    // 8' and 2': the second wave two octaves up, every 4th point from 24 semitones higher.
    s.setParams(0, 0, 2, 2, 100);
    for (int r : {0, 10, 20}) {
        const int high = r + 8 < kRanges ? r + 8 : kRanges - 1;
        for (int j = 0; j < kTableLength; j += 61)
            EXPECT_EQ(s.at(r, j), s.wave(high, 2)[(4 * j) & 1023]) << r << " " << j;
    }
    // The pair is ordered by footage: "Wave 1" at 2', "Wave 2" at 8' with balance 0 plays
    // only "Wave 1", which is now the high wave.
    s.setParams(2, 2, 0, 0, 0);
    for (int j = 0; j < kTableLength; j += 61)
        EXPECT_EQ(s.at(4, j), s.wave(12, 2)[(4 * j) & 1023]);
}

TEST(WaveSource, TableAndFactorFollowTheLowerFootage)
{
    Source s(44100.0f);
    const WaveSample* t = nullptr;
    float factor = 0.0f;
    s.setParams(2, 0, 3, 2, 50); // 8' and 2'
    s.part.getTable(0, 60, &t, &factor);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(t, s.part.getRangeTable(0, 60));

    s.setParams(2, -1, 3, -2, 50); // 16' and 32': two octaves down
    s.part.getTable(0, 30, &t, &factor);
    EXPECT_EQ(factor, 0.25f);
    EXPECT_EQ(t, s.part.getRangeTable(0, 12)); // 30 - 24 clamped to 12
    s.part.getTable(0, 70, &t, &factor);
    EXPECT_EQ(t, s.part.getRangeTable(0, 46));

    s.setParams(2, 2, 3, 2, 50); // 2' and 2': two octaves up, clamped at 115
    s.part.getTable(0, 100, &t, &factor);
    EXPECT_EQ(factor, 4.0f);
    EXPECT_EQ(t, s.part.getRangeTable(0, 115));

    // No row for another channel: nothing is answered.
    t = nullptr;
    s.part.getTable(3, 60, &t, &factor);
    EXPECT_EQ(t, nullptr);
}

// Every source follows a sample-rate change, not only the first one told, and sources at
// different rates never share tables.
TEST(WaveSource, EverySourceRemixesAtItsOwnRate)
{
    Source a(44100.0f, true);
    Source b(44100.0f, false);
    EXPECT_EQ(a.part.getWaveBlock(), b.part.getWaveBlock());
    const float before = b.at(0, 11);

    a.part.setSampleRate(96000.0f);
    b.part.setSampleRate(96000.0f);
    EXPECT_EQ(a.part.getWaveRate(), 96000.0f);
    EXPECT_EQ(b.part.getWaveRate(), 96000.0f);
    EXPECT_EQ(a.part.getWaveBlock(), b.part.getWaveBlock());
    EXPECT_NE(b.at(0, 11), before); // range 0 holds more harmonics at 96 kHz
    for (int j = 0; j < kTableLength; j += 101)
        EXPECT_FLOAT_EQ(b.at(0, j), 0.5f * b.wave(0, 2)[j] + 0.5f * b.wave(0, 3)[j]);

    Source c(48000.0f);
    EXPECT_NE(c.part.getWaveBlock(), a.part.getWaveBlock());
    EXPECT_EQ(wavebank::rateOf(c.part.getWaveBlock()), 48000.0f);
    EXPECT_EQ(wavebank::rateOf(a.part.getWaveBlock()), 96000.0f);
}

TEST(WaveSource, InactiveSourceIgnoresMixingAndRequests)
{
    WaveROM3C_c part; // never built
    ParaSet_c* set = nullptr;
    part.defineParameters(&set, 1);
    part.mixWaves(0, 2, 0, 1.0f, 3, 0);
    EXPECT_EQ(part.getRange(0)[5].load(), 0.0f);
    const WaveSample* t = nullptr;
    float f = 0.0f;
    part.getTable(0, 60, &t, &f);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(part.getWaveBlock(), nullptr);
}

} // namespace

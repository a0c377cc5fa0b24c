/*
 * Turns the two wave, two footage and balance settings into the 25 range tables. Parameter changes
 * and program loads arrive through parameterChanged or recalc, and both end in remix, which reads
 * the row and hands its values to mixWaves. getTable reads the same footages to pick the table and
 * factor, so its choice of the lower footage must match the one in mixWaves.
 */
#include "engine/modules/wave/WaveROM3C.h"

#include <cmath>
#include <new>

#include "foundation/parts/PartTypeCodes.h"

namespace {
// Footage marks of the range items, three characters each.
const char* const kRangeItems = "32\"16\" 8\" 4\" 2\"";

int32_t clampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

WaveROM3C_c::WaveROM3C_c()
{
    mixBuffers[0].reset(new (std::nothrow) float[static_cast<size_t>(wavesynth::kTableLength) + 1]);
}

int32_t WaveROM3C_c::getTypeCode() const
{
    return kTypeWaveRom;
}

void WaveROM3C_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 300);
    defParam(kWave1)->defineEnum("Wave 1", "", 0, 29, 8, 2, wavesynth::kWaveNames);
    defParam(kRange1)->defineEnum("Range 1", "", -2, 2, 3, 0, kRangeItems);
    defParam(kWave2)->defineEnum("Wave 2", "", 0, 29, 8, 3, wavesynth::kWaveNames);
    defParam(kRange2)->defineEnum("Range 2", "", -2, 2, 3, 0, kRangeItems);
    defParam(kBalance)->defineNumeric("Balance", "0..100", 0.0f, 0, 100, 0, 50);
    paraSet->copyFirstSetToAll();
}

void WaveROM3C_c::generateWaves()
{
    std::lock_guard<std::mutex> hold(mixLock);
    bindWaves(sampleRate);
}

void WaveROM3C_c::parameterChanged(int32_t set, int32_t)
{
    remix(set);
}

void WaveROM3C_c::recalc(int32_t reason, int32_t set, int32_t)
{
    if (reason == kRecalcParamChanged || reason == kRecalcProgramLoaded)
        remix(set < 0 ? 0 : set);
}

void WaveROM3C_c::remix(int32_t set)
{
    if (paraSet == nullptr || set < 0 || set >= channelCount)
        return;
    Parameter_c* r = getRow(set);
    if (r == nullptr)
        return;
    // mixWaves wants the weight of wave 1, so a normalised balance of 0.25 is passed as 0.75.
    mixWaves(set, r[kWave1].getValue(), r[kRange1].getValue(), 1.0f - r[kBalance].getNormalised(),
             r[kWave2].getValue(), r[kRange2].getValue());
}

void WaveROM3C_c::mixWaves(int32_t channel, int32_t waveA, int32_t rangeA, float weightA, int32_t waveB,
                           int32_t rangeB)
{
    if (!active || channel < 0 || channel >= channelCount || !rangeTables || !mixBuffers[channel])
        return;
    // Held until the last table is stored, because bindWaves could otherwise release the block
    // while it is being read.
    std::lock_guard<std::mutex> hold(mixLock);
    if (waveBlock == nullptr)
        return;
    waveA = clampInt(waveA, 0, waveCount - 1);
    waveB = clampInt(waveB, 0, waveCount - 1);
    rangeA = clampInt(rangeA, -2, 2);
    rangeB = clampInt(rangeB, -2, 2);
    if (!std::isfinite(weightA))
        weightA = 0.5f;
    // "Low" is the wave of the smaller range value (the longer footage).
    int32_t low = waveA, high = waveB, rangeLow = rangeA, rangeHigh = rangeB;
    float wLow = weightA;
    // With wave A at 1, wave B at -1 and weightA 0.75, B becomes low with wLow 0.25, and d is 2.
    if (rangeA > rangeB) {
        low = waveB;
        high = waveA;
        rangeLow = rangeB;
        rangeHigh = rangeA;
        wLow = 1.0f - weightA;
    }
    const float wHigh = 1.0f - wLow;
    const int32_t d = rangeHigh - rangeLow; // octaves, 0..4
    const int32_t stride = 1 << d;
    float* mix = mixBuffers[channel].get();
    for (int32_t r = 0; r < rangeCount; ++r) {
        // An octave is four ranges of three semitones: with d = 2, range 3 reads range 11, while
        // range 20 would need 28 and takes 24.
        const int32_t rh = r + 4 * d < rangeCount ? r + 4 * d : rangeCount - 1;
        const float* lt = waveBlock + wavesynth::tableOffset(r, low);
        const float* ht = waveBlock + wavesynth::tableOffset(rh, high);
        // The mask wraps the faster read, which needs a power-of-two table length: with stride 4,
        // point 300 reads 1200 & 1023 = 176.
        for (int32_t j = 0; j < tableLength; ++j)
            mix[j] = wLow * lt[j] + wHigh * ht[(j * stride) & (wavesynth::kTableLength - 1)];
        storeRange(r, mix);
    }
}

void WaveROM3C_c::getTable(int32_t channel, int32_t pitchIndex, const WaveSample** table, float* factor)
{
    if (!active || paraSet == nullptr || table == nullptr || factor == nullptr)
        return;
    if (channel < 0 || channel >= channelCount)
        return;
    const Parameter_c* r = getRow(channel);
    if (r == nullptr)
        return;
    const int32_t r1 = clampInt(r[kRange1].getValue(), -2, 2);
    const int32_t r2 = clampInt(r[kRange2].getValue(), -2, 2);
    // Footages 1 and -1 give s = -1, so pitch 60 uses note 48 and factor 0.5; the clamp leaves the
    // factor alone.
    const int32_t s = r1 < r2 ? r1 : r2;
    *factor = std::ldexp(1.0f, s);
    *table = noteTables[channel][clampInt(pitchIndex + 12 * s, 12, 115)];
}

/*
 * Keeps a source's own range tables and its reference on the shared wave block, and leaves the
 * mixing to derived classes. Construction fixes the note map; buildTables then binds the waves
 * through generateWaves, sets the active flag and lastly calls parameterChanged, where a derived
 * source mixes. A later rate change repeats the binding and the mixing.
 */
#include "engine/modules/wave/WaveROM3.h"

#include <new>

#include "engine/modules/wave/WaveBank.h"

WaveROM3_c::WaveROM3_c()
{
    rangeTables.reset(new (std::nothrow) WaveSample[static_cast<size_t>(wavesynth::kRanges) * wavesynth::kTableLength]);
    if (rangeTables) {
        for (int32_t i = 0; i < wavesynth::kRanges * wavesynth::kTableLength; ++i)
            rangeTables[i].store(0.0f, std::memory_order_relaxed);
        for (int32_t c = 0; c < kChannels; ++c)
            for (int32_t k = 0; k < kNotes; ++k)
                noteTables[c][k] = &rangeTables[static_cast<size_t>(rangeOfNote(k)) * wavesynth::kTableLength];
    }
}

WaveROM3_c::~WaveROM3_c()
{
    std::lock_guard<std::mutex> hold(mixLock);
    wavebank::release(waveBlock);
    waveBlock = nullptr;
}

int32_t WaveROM3_c::rangeOfNote(int32_t note)
{
    const int32_t d = note - wavesynth::kLowestNote;
    // Notes 42 to 44 give 1 and note 45 gives (4 + 2) / 3 = 2; note 114 would give 25 and is held
    // at 24.
    int32_t r = d > 0 ? (d + 2) / 3 : 0; // ceil for positive distances
    return r < wavesynth::kRanges ? r : wavesynth::kRanges - 1;
}

void WaveROM3_c::bindWaves(float rate)
{
    const float r = wavesynth::effectiveRate(rate);
    if (waveBlock != nullptr && waveRate == r)
        return;
    // Acquiring before releasing keeps the old block and its rate usable when the new one cannot
    // be had.
    const float* fresh = wavebank::acquire(r);
    if (fresh == nullptr)
        return; // keep what we have
    wavebank::release(waveBlock);
    waveBlock = fresh;
    waveRate = r;
}

void WaveROM3_c::buildTables(bool generate)
{
    if (!(sampleRate > wavesynth::kMinRate))
        Part_c::setSampleRate(wavesynth::kDefaultRate);
    generates = generate ? 1 : 0;
    generateWaves();
    // Must be set before the loop, since mixWaves does nothing while inactive.
    active = rangeTables != nullptr;
    for (int32_t c = 0; c < channelCount; ++c)
        parameterChanged(c, -1);
}

void WaveROM3_c::getTable(int32_t, int32_t, const WaveSample**, float*) {}

void WaveROM3_c::setSampleRate(float rate)
{
    WaveBase_c::setSampleRate(rate);
    if (waveBlock == nullptr || wavesynth::effectiveRate(rate) == waveRate)
        return;
    // An override must drop mixLock before it returns: the remix below takes it again, and the
    // mutex is not recursive.
    generateWaves();
    for (int32_t c = 0; c < channelCount; ++c)
        parameterChanged(c, -1);
}

const WaveSample* WaveROM3_c::getRangeTable(int32_t channel, int32_t note) const
{
    if (channel < 0 || channel >= channelCount)
        return nullptr;
    note = note < 0 ? 0 : (note > kNotes - 1 ? kNotes - 1 : note);
    return noteTables[channel][note];
}

const WaveSample* WaveROM3_c::getRange(int32_t r) const
{
    if (!rangeTables || r < 0 || r >= wavesynth::kRanges)
        return nullptr;
    return &rangeTables[static_cast<size_t>(r) * wavesynth::kTableLength];
}

void WaveROM3_c::storeRange(int32_t r, const float* values)
{
    WaveSample* t = &rangeTables[static_cast<size_t>(r) * wavesynth::kTableLength];
    for (int32_t j = 0; j < wavesynth::kTableLength; ++j)
        t[j].store(values[j], std::memory_order_relaxed);
}

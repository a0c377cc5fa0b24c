#pragma once
// WaveROM3_c: a wave source, the oscillator's supply of band-limited single-cycle tables.
//
// The 30 computed waves (25 pitch ranges each) are shared by the whole process, one block
// per sample rate (wavebank): this source holds a reference to the block of its own rate.
// It mixes two of the waves into its own 25 range tables (WaveROM3C_c::mixWaves) and maps
// every MIDI note to the range table of its three-semitone range: note k uses range
// ceil((k - 41) / 3) clamped to 0..24.
//
// Sample-rate changes: every source, not only the first one told, rebinds to the block of
// the new rate and remixes its tables, so no source reads tables of another rate.
//
// Threads: construction, buildTables and setSampleRate on the thread that opens the
// plug-in or sets the rate; remixing on the thread that sets a parameter (a per-source
// mutex keeps those apart). The audio thread only reads the range tables (whole 32-bit
// values, see WaveSample.h) and the note map, which is fixed after construction.

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/modules/base/WaveBase.h"
#include "engine/modules/wave/WaveSample.h"
#include "engine/modules/wave/WaveSynth.h"

class WaveROM3_c : public WaveBase_c {
public:
    static constexpr int32_t kChannels = 1;
    static constexpr int32_t kNotes = 128;

    WaveROM3_c();
    ~WaveROM3_c() override;

    // Binds the waves of the sample rate and the note map, and makes the source active.
    // `generate`: this source is the one that computes the shared waves at the open (every
    // source gets the waves of its rate either way).
    virtual void buildTables(bool generate);
    // 86: the table and frequency factor for a pitch index; empty here.
    virtual void getTable(int32_t channel, int32_t pitchIndex, const WaveSample** table, float* factor);
    // 87: binds the computed waves; empty here.
    virtual void generateWaves() {}
    // Rebinds and remixes when the rate differs from the rate of the waves in use.
    void setSampleRate(float rate) override;

    // The range table that note `note` maps to (note clamped to 0..127); null for a bad channel.
    const WaveSample* getRangeTable(int32_t channel, int32_t note) const;
    // Range table r (0..24) of this source.
    const WaveSample* getRange(int32_t r) const;
    // The shared waves in use (null before they are bound) and their rate.
    const float* getWaveBlock() const { return waveBlock; }
    float getWaveRate() const { return waveRate; }
    bool isGenerating() const { return generates != 0; }

    // Range index of a note: ceil((note - 41) / 3) clamped to 0..24.
    static int32_t rangeOfNote(int32_t note);

protected:
    // Binds the shared waves of `rate` (its effective rate) and releases the previous
    // ones. Call under mixLock.
    void bindWaves(float rate);
    // Stores one mixed range table.
    void storeRange(int32_t r, const float* values);

    std::unique_ptr<WaveSample[]> rangeTables;   // 25 x 1024, owned
    std::unique_ptr<float[]> mixBuffers[kChannels]; // 1025 floats each
    const WaveSample* noteTables[kChannels][kNotes] = {};
    int32_t lowestNote = wavesynth::kLowestNote;
    int32_t highestNote = wavesynth::kHighestNote;
    int32_t rangeCount = wavesynth::kRanges;
    int32_t tableLength = wavesynth::kTableLength;
    int32_t waveBlockStride = wavesynth::kRangeStride;
    int32_t waveCount = wavesynth::kWaves;
    int32_t channelCount = kChannels;
    uint8_t generates = 0;

    const float* waveBlock = nullptr; // shared, from wavebank
    float waveRate = 0.0f;            // rate of waveBlock
    std::mutex mixLock;               // rebinding and remixing (never the audio thread)
};

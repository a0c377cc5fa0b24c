// The modulation router of one voice: note-start build of seven matrix slots, and one
// 256-frame block of modulation (the per-block lists and 32 control steps).
#include <benchmark/benchmark.h>

#include "engine/tone/Tone.h"
#include "engine/tone/VoiceOwner.h"
#include "foundation/parts/Part.h"

namespace {

// Builds one voice with a fixed-answer owner and a 76-row matrix, then times its modulation
// routing. BenchVoice registers sources and destinations, attaches owner and matrix, fills seven
// slots and starts the voice. benchRouterBuild repeats the build in every iteration;
// benchRouterBlock builds once before its loop and then times only the block and step calls.
class BenchOwner : public VoiceOwner_i {
public:
    Instrument_c* getInstrumentOfSet(int32_t) override { return nullptr; }
    float getVelocityCurve() override { return 0.5f; }
    int32_t getBendUpSemitones(int32_t) override { return 2; }
    int32_t getBendDownSemitones(int32_t) override { return -1; }
    float getTuningStepSize() override { return 1.0f; }
    float getChannelPressure(Instrument_c*) override { return 0.0f; }
    void nextSmoothingStep(Instrument_c*) override {}
};

// Sources in rows 4.., amounts in rows 28.., destinations in rows 52.., as in the product.
class BenchMatrix : public Part_c {
public:
    // Inside the constructor this virtual call reaches the class's own override, which the base
    // constructor could not have done.
    BenchMatrix() { defineParameters(nullptr, 1); }
    int32_t getTypeCode() const override { return 0x424D5458; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override
    {
        if (!beginDefinition(perType, sets, 76))
            return;
        // 76 rows leave room for 24 in each group: 4..27, 28..51 and 52..75.
        for (int32_t p = 0; p < 76; ++p)
            defParam(p)->defineNumeric("Id", "", 0, -10000, 10000, 0, -1);
        paraSet->copyFirstSetToAll();
    }
};

// Registers pointers into its own arrays, so it has to stay where it was constructed.
struct BenchVoice {
    Tone_c voice{false};
    BenchOwner owner;
    BenchMatrix matrix;
    float values[16] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f,
                        0.9f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    float live[15] = {};
    float saved[15] = {};

    BenchVoice()
    {
        for (int32_t i = 0; i < 16; ++i)
            voice.registerSource(i, &values[i], i < 13, i == 3 || i >= 13);
        for (int32_t d = 0; d < 10; ++d)
            voice.registerDestination(d, &live[d], d % 3 != 0, false);
        // Makes the amounts of slots 0 to 2 destinations themselves, so one slot can modulate
        // another's depth.
        for (int32_t m = 0; m < 3; ++m)
            voice.registerDestination(10 + m, voice.getSlotAmountPtr(m), true, false);
        voice.registerDestination(13, &live[10], true, false);
        voice.attach(&owner, &matrix, 0, saved, live, static_cast<int32_t>(sizeof live), 12);
        // Seven busy slots: an LFO on the depth of an envelope slot, and five more.
        const int32_t slots[7][2] = {{13, 1}, {15, 10}, {2, 8}, {14, 6}, {5, 4}, {3, 7}, {16, 9}};
        // Slot 1, for example, puts 15 in row 5 and 10 in row 53. The amount rows from 28 on keep
        // their default.
        for (int32_t j = 0; j < 7; ++j) {
            matrix.setValue(0, 4 + j, slots[j][0]);
            matrix.setValue(0, 52 + j, slots[j][1]);
        }
        voice.startVoice(0, NoteC_c(60, 100, 0), false, false);
    }
    void build() { voice.buildModRouting(4, 28, 52, 10, 7, 3); }
};

void benchRouterBuild(benchmark::State& state)
{
    BenchVoice v;
    for (auto _ : state) {
        v.build();
        // Reads a result of the build so the compiler has to keep it.
        benchmark::DoNotOptimize(v.voice.getList(Tone_c::kPerStep, Tone_c::kAdd).count);
    }
}
BENCHMARK(benchRouterBuild);

void benchRouterBlock(benchmark::State& state)
{
    BenchVoice v;
    v.build();
    for (auto _ : state) {
        // Some amounts are also destinations, so all seven are set again and no block depends on
        // what the last one left.
        for (int32_t j = 0; j < 7; ++j)
            *v.voice.getSlotAmountPtr(j) = 0.25f;
        v.voice.applyBlockModulation();
        for (int32_t step = 0; step < Tone_c::kMaxBlockSteps; ++step) {
            // Moves one source before every step, about 0.032 over the 32 steps of a block.
            v.values[13] += 0.001f;
            v.voice.applyStepModulation();
        }
        benchmark::DoNotOptimize(v.live[1]);
    }
    state.SetLabel("256 frames");
}
BENCHMARK(benchRouterBlock);

} // namespace

// Wavetable oscillator kernel, ns per sample: plain, FM and AM forms, 256-frame pieces at
// 44.1 kHz, pitch and width moving every control step as under modulation; and the plain
// form in 64-frame pieces with steady controls, as a voice plays it without modulation: the
// width factor at 1 (the table read unwarped) and at 0.98 ("PW" 0.49, the default sound).
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/modules/wave/OscKernel.h"

namespace {

// Steady: 0 moving controls, 1 steady and unwarped, 2 steady with u = 0.98.
template <int M, int Steady = 0>
void benchOsc(benchmark::State& state)
{
    constexpr int kFrames = Steady != 0 ? 64 : 256;
    std::unique_ptr<WaveSample[]> table(new WaveSample[osc::kTableLength]);
    for (int j = 0; j < osc::kTableLength; ++j)
        table[j].store(static_cast<float>(j) / osc::kTableLength * 2.0f - 1.0f);
    float amp[32], pitch[32], width[32];
    for (int k = 0; k < 32; ++k) {
        amp[k] = 0.8f;
        pitch[k] = 0.01f * static_cast<float>(k % 5); // stays within one range
        width[k] = 0.9f + 0.01f * static_cast<float>(k % 7);
        if (Steady != 0) {
            pitch[k] = 0.0f;
            width[k] = 1.0f; // u = 1 with the offset of "PW" 0.50, 0.98 with that of 0.49
        }
    }
    std::vector<float> out(kFrames, 0.0f), in(kFrames, 0.5f);
    osc::CopyState st;
    st.table = table.get();
    osc::Controls c;
    c.amp = amp;
    c.pitch = pitch;
    c.width = width;
    c.increment = 5.9f; // about 254 Hz
    c.widthOffset = Steady == 2 ? 0.03f : 0.05f;
    osc::TableLookup lookup;
    lookup.fn = [](void* t, int32_t) { return static_cast<const WaveSample*>(t); };
    lookup.context = table.get();
    for (auto _ : state) {
        osc::render<M, false>(st, c, lookup, out.data(), in.data(), kFrames, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["s_per_sample"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(benchOsc, osc::kPlain);
BENCHMARK_TEMPLATE(benchOsc, osc::kFrequencyModulated);
BENCHMARK_TEMPLATE(benchOsc, osc::kAmplitudeModulated);
BENCHMARK_TEMPLATE(benchOsc, osc::kPlain, 1);
BENCHMARK_TEMPLATE(benchOsc, osc::kPlain, 2);

} // namespace

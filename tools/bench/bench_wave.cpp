// The wave-table build at open: all 30 waves in 25 ranges, per sample rate (ms per build).
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/modules/wave/WaveSynth.h"

namespace {

void benchWaveBuild(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0));
    std::unique_ptr<float[]> block(new float[wavesynth::kBlockFloats]);
    for (auto _ : state) {
        wavesynth::generate(rate, block.get());
        benchmark::DoNotOptimize(block[12345]);
    }
    state.SetLabel(std::to_string(state.range(0)) + " Hz");
}
BENCHMARK(benchWaveBuild)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);

} // namespace

// Noise kernels, ns per sample: white, pink and brown, plain form, 256-frame pieces.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/modules/noise/NoiseKernels.h"
#include "engine/modules/noise/NoiseTable.h"
#include "foundation/runtime/Random.h"

namespace {

// Times one noise kernel per run, chosen by the argument: 0 white, 1 pink, 2 brown. The generator
// is seeded and the noise table filled before the loop, so neither is part of the time, and the
// same state goes into every iteration.
void benchNoise(benchmark::State& state)
{
    constexpr int kFrames = 256;
    seedRandom(1);
    fillNoiseTable();
    const noise::Kernel k = noise::kernelFor(static_cast<int32_t>(state.range(0)), false);
    std::vector<float> out(kFrames, 0.0f);
    float amp[32];
    for (float& a : amp)
        a = 0.7f;
    noise::State st;
    noise::Controls c;
    c.amp = amp;
    c.rateInv = 1.0f / 44100.0f;
    for (auto _ : state) {
        k(st, c, out.data(), nullptr, kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Indexed by the benchmark argument, so the order must match the kernel numbers.
    static const char* const kNames[] = {"white", "pink", "brown"};
    state.SetLabel(kNames[state.range(0)]);
    state.counters["s_per_sample"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(benchNoise)->Arg(0)->Arg(1)->Arg(2);

} // namespace

// Ring modulator and distortion kernels, ns per sample (blocks of 256 frames).
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/modules/ringdist/RingKernel.h"

namespace {

// Times the mono and stereo ring modulators and the distortion block, the latter in place and into
// a second buffer. The inputs are built before each loop, and all four benchmarks finish by
// calling this function, which needs the final iteration count and so has to come after the loop.
void setNsPerSample(benchmark::State& state)
{
    // The 256 here must match the block length in every benchmark. A million iterations in 0.256 s
    // come out as 1 ns per sample.
    state.SetItemsProcessed(state.iterations() * 256);
    // Time per sample, printed in ns.
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 256.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RingModMono(benchmark::State& state)
{
    std::vector<float> a(256), b(256), out(256), gains(32, 0.175f), depths(32, 0.7f);
    for (int i = 0; i < 256; ++i) {
        // A ramp from -0.25 to 0.24 that repeats every 50 samples, while b falls once from 0.3 to
        // -0.21, so both inputs take both signs.
        a[i] = 0.01f * (i % 50) - 0.25f;
        b[i] = 0.3f - 0.002f * i;
    }
    RingState_c st;
    for (auto _ : state) {
        ringModMono(a.data(), b.data(), out.data(), 256, gains.data(), depths.data(), st);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setNsPerSample(state);
}

void BM_RingModStereo(benchmark::State& state)
{
    std::vector<float> a(256), b(256), oL(256), oR(256), gains(32, 0.175f), depths(32, 0.7f);
    for (int i = 0; i < 256; ++i) {
        a[i] = 0.01f * (i % 50) - 0.25f;
        b[i] = 0.3f - 0.002f * i;
    }
    RingState_c st;
    for (auto _ : state) {
        // The second input pair is the first one swapped, so four inputs come from two buffers.
        ringModStereo(a.data(), b.data(), b.data(), a.data(), oL.data(), oR.data(), 256,
                      gains.data(), depths.data(), st);
        benchmark::DoNotOptimize(oL.data());
        benchmark::ClobberMemory();
    }
    setNsPerSample(state);
}

void BM_DistortionInPlace(benchmark::State& state)
{
    std::vector<float> src(256), buf(256);
    for (int i = 0; i < 256; ++i)
        src[i] = 0.01f * (i % 80) - 0.4f;
    // Worked out once, outside the timing.
    float k = distortionK(0.5f);
    buf = src;
    // The cost does not depend on the values, so the block is shaped again and again.
    for (auto _ : state) {
        distortionBlock(buf.data(), buf.data(), 256, k);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    setNsPerSample(state);
}

void BM_DistortionAdding(benchmark::State& state)
{
    std::vector<float> src(256), out(256);
    for (int i = 0; i < 256; ++i)
        src[i] = 0.01f * (i % 80) - 0.4f;
    float k = distortionK(0.5f);
    for (auto _ : state) {
        // Source and destination differ here, so each iteration shapes the same input.
        distortionBlock(src.data(), out.data(), 256, k);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setNsPerSample(state);
}

} // namespace

BENCHMARK(BM_RingModMono);
BENCHMARK(BM_RingModStereo);
BENCHMARK(BM_DistortionInPlace);
BENCHMARK(BM_DistortionAdding);

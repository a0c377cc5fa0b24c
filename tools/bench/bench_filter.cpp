// State-variable filter kernels, ns per sample: every type of the per-step family (the one
// the voices use), the FM family and the fixed-cutoff family, 256-frame pieces; and the
// per-step and FM kernels on several voices at once (ns per sample of one voice).
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/modules/filter/FilterKernels.h"

namespace {

// Times filter kernels on 256-frame pieces, one benchmark giving the kernel a single state and the
// other giving it several states at once. Each looks its kernel up from the benchmark arguments,
// skips when the lookup gives null, and fills its buffers before the timed loop, so that only the
// kernel call is measured. The states are made once per run, and the same objects go into every
// iteration.
void benchFilter(benchmark::State& state)
{
    constexpr int kFrames = 256;
    const auto family = static_cast<svf::Family>(state.range(0));
    const auto type = static_cast<int32_t>(state.range(1));
    const svf::Kernel k = svf::kernelFor(family, type);
    if (k == nullptr) {
        state.SkipWithError("no kernel");
        return;
    }
    std::vector<float> in(kFrames), fm(kFrames), out(kFrames, 0.0f), outR(kFrames, 0.0f);
    uint32_t r = 12345;
    for (int i = 0; i < kFrames; ++i) {
        r = r * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so values run from -0.5 to just
        // under 0.5.
        in[i] = static_cast<float>(r >> 8) / 16777216.0f - 0.5f;
        fm[i] = 0.3f * in[(i * 7) % kFrames];
    }
    float cutoff[32], res[32], level[32];
    for (int c = 0; c < 32; ++c) {
        // Runs from 0.50 to 0.58 and starts over after nine entries, so neighbouring entries
        // differ throughout.
        cutoff[c] = 0.5f + 0.01f * static_cast<float>(c % 9);
        res[c] = 0.4f;
        level[c] = 0.8f;
    }
    svf::State st;
    st.cutoffFactor = 0.1f;
    st.gain = 1.0f;
    svf::IO io;
    io.in = in.data();
    io.inRight = in.data();
    io.fm = fm.data();
    io.out = out.data();
    io.outRight = outR.data();
    io.cutoff = cutoff;
    io.resonance = res;
    io.level = level;
    for (auto _ : state) {
        k(st, io, kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Indexed by the family's number, so the order must follow svf::Family.
    static const char* const kFamilies[] = {"fixed", "per-step", "stereo", "fm"};
    static const char* const kTypes[] = {"", "LP12", "LP24", "HP12", "HP24", "BP12", "BP24", "BR12", "BR24", "LP2+"};
    state.SetLabel(std::string(kFamilies[state.range(0)]) + " " + kTypes[type]);
    // The flags multiply 256 by the iterations, divide by the time and invert: 1000 iterations in
    // 0.256 ms give 1 ns.
    state.counters["s_per_sample"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(benchFilter)
    ->ArgsProduct({{svf::kPerStep}, {1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->ArgsProduct({{svf::kFM}, {1, 2, 4, 9}})
    ->ArgsProduct({{svf::kFixed}, {1, 2}})
    ->ArgsProduct({{svf::kStereo}, {2}});

void benchFilterLanes(benchmark::State& state)
{
    constexpr int kFrames = 256;
    constexpr int kMaxLanes = 8;
    const auto family = static_cast<svf::Family>(state.range(0));
    const auto type = static_cast<int32_t>(state.range(1));
    const auto lanes = static_cast<int32_t>(state.range(2));
    // The lane count is part of the lookup, and k takes arrays of state pointers and IO blocks.
    const svf::LanesKernel k = svf::lanesFor(family, type, lanes);
    if (k == nullptr) {
        state.SkipWithError("no kernel");
        return;
    }
    std::vector<float> in(kFrames * kMaxLanes), fm(kFrames * kMaxLanes), out(kFrames, 0.0f);
    uint32_t r = 12345;
    for (float& x : in) {
        r = r * 1664525u + 1013904223u;
        x = static_cast<float>(r >> 8) / 16777216.0f - 0.5f;
    }
    // 7 and 2048 share no factor, so every input value is used exactly once, in another order.
    for (size_t i = 0; i < fm.size(); ++i)
        fm[i] = 0.3f * in[(i * 7) % in.size()];
    float cutoff[kMaxLanes][32], res[32], level[32];
    for (int c = 0; c < 32; ++c) {
        for (int l = 0; l < kMaxLanes; ++l)
            cutoff[l][c] = 0.45f + 0.02f * static_cast<float>(l) + 0.01f * static_cast<float>(c % 9);
        res[c] = 0.4f;
        level[c] = 0.2f;
    }
    svf::State st[kMaxLanes];
    svf::State* sts[kMaxLanes];
    svf::IO io[kMaxLanes];
    // All eight lanes are set up even when the kernel is for two or four. Lane 3 reads from offset
    // 768; the output buffer is shared by all lanes.
    for (int l = 0; l < kMaxLanes; ++l) {
        st[l].gain = 1.0f;
        sts[l] = &st[l];
        io[l].in = in.data() + l * kFrames;
        io[l].fm = fm.data() + l * kFrames;
        io[l].out = out.data();
        io[l].cutoff = cutoff[l];
        io[l].resonance = res;
        io[l].level = level;
    }
    for (auto _ : state) {
        k(sts, io, kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    static const char* const kTypes[] = {"", "LP12", "LP24", "HP12", "HP24", "BP12", "BP24", "BR12", "BR24", "LP2+"};
    state.SetLabel(std::string(family == svf::kFM ? "fm " : "per-step ") + kTypes[type] + " x" +
                   std::to_string(lanes));
    // Counts the samples of all lanes, so four lanes make 1024 per iteration.
    state.counters["s_per_sample"] = benchmark::Counter(
        kFrames * lanes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Eight lanes are run for the per-step family only.
BENCHMARK(benchFilterLanes)
    ->ArgsProduct({{svf::kPerStep}, {1, 2, 4, 9}, {2, 4, 8}})
    ->ArgsProduct({{svf::kFM}, {1, 2, 4, 9}, {2, 4}});

} // namespace

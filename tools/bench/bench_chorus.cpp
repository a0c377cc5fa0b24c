// Chorus kernels, ns per sample: two and four taps, mono and stereo input, 44.1 kHz, moving
// LFO segments as in use.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/modules/chorus/ChorusCore.h"

namespace {

// Triangle-like segments: each LFO ramps between -1 and +1 over 2000 control steps.
struct RampLfos : ChorusLfoDriver_i {
    ChorusTapSegments_c seg;
    RampLfos()
    {
        // The starts are staggered at -1, -0.7 and -0.4 with 2000, 1700 and 1400 steps, so each
        // ramp still ends at +1: -0.7 + 1700 * 0.001 = 1.
        for (int i = 0; i < 3; ++i) {
            seg.value[i] = -1.0f + 0.3f * i;
            seg.increment[i] = 0.001f;
            seg.steps[i] = 2000 - 300 * i;
        }
    }
    void nextTapSegment(int32_t lfo) override
    {
        // The sign of the value picks the direction, so rounding that leaves a ramp slightly off
        // +1 or -1 does no harm. 2000 steps of 0.001 then cover the full span of 2.
        seg.increment[lfo] = seg.value[lfo] > 0.0f ? -0.001f : 0.001f;
        seg.steps[lfo] = 2000;
    }
};

// The two flags select one of four kernels. Setup stays outside the timed loop, while the chorus
// and LFO objects live on across iterations.
void benchChorus(benchmark::State& state, bool stereo, bool four)
{
    ChorusCore_c c;
    c.allocate(44100.0);
    c.setDelay(2.0f, 0.3f, 44100.0f);
    c.setMix(0.6f, false, 1.0f, 1.0f);
    RampLfos lfo;
    std::vector<float> inL(256), inR(256), outL(256), outR(256);
    for (int i = 0; i < 256; ++i) {
        // A repeating ramp from -0.05 to 0.046, inverted on the right so that the stereo channels
        // differ.
        inL[i] = 0.001f * (i % 97) - 0.05f;
        inR[i] = -inL[i];
    }
    for (auto _ : state) {
        if (stereo && four)
            c.renderStereoFourTap(inL.data(), inR.data(), outL.data(), outR.data(), 256, lfo.seg, &lfo);
        else if (stereo)
            c.renderStereoTwoTap(inL.data(), inR.data(), outL.data(), outR.data(), 256, lfo.seg, &lfo);
        else if (four)
            c.renderMonoFourTap(inL.data(), outL.data(), outR.data(), 256, lfo.seg, &lfo);
        else
            c.renderMonoTwoTap(inL.data(), outL.data(), outR.data(), 256, lfo.seg, &lfo);
        // Exposing the output pointer and clobbering memory keeps the compiler from dropping the
        // rendered samples as unused.
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    // One iteration renders a block of 256 samples, so items are samples.
    state.SetItemsProcessed(state.iterations() * 256);
    // Time per sample, printed in ns.
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 256.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ChorusMonoTwoTap(benchmark::State& s) { benchChorus(s, false, false); }
void BM_ChorusMonoFourTap(benchmark::State& s) { benchChorus(s, false, true); }
void BM_ChorusStereoTwoTap(benchmark::State& s) { benchChorus(s, true, false); }
void BM_ChorusStereoFourTap(benchmark::State& s) { benchChorus(s, true, true); }

} // namespace

BENCHMARK(BM_ChorusMonoTwoTap);
BENCHMARK(BM_ChorusMonoFourTap);
BENCHMARK(BM_ChorusStereoTwoTap);
BENCHMARK(BM_ChorusStereoFourTap);

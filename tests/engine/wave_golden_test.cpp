// The wave block is computed without the C library's sin and pow, so the Linux, x64 and x86
// builds produce it bit for bit alike. These checksums were taken on one build; every
// build must reproduce them. A deliberate change of the synthesis updates them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/modules/wave/WaveSynth.h"

namespace {

uint64_t fnv1a(const float* x, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &x[i], sizeof bits);
        for (int b = 0; b < 4; ++b) {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

TEST(WaveGolden, BlocksAreTheSameOnEveryBuild)
{
    std::unique_ptr<float[]> block(new float[wavesynth::kBlockFloats]);
    struct Case {
        float rate;
        uint64_t hash;
    };
    for (const Case c : {Case{44100.0f, 0x80a2a470ddfd82f3ull}, Case{96000.0f, 0x347fbbf7cd177afbull}}) {
        ASSERT_TRUE(wavesynth::generate(c.rate, block.get()));
        const uint64_t h = fnv1a(block.get(), wavesynth::kBlockFloats);
        EXPECT_EQ(h, c.hash) << c.rate << " gives 0x" << std::hex << h;
    }
}

} // namespace

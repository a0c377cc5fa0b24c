#include "host/synth/AudioGlobals.h"

namespace {
struct SilencePattern {
    float v[kSubBlockFrames];
};

constexpr SilencePattern makeSilencePattern() {
    SilencePattern p{};
    for (int i = 0; i < kSubBlockFrames; ++i) {
        p.v[i] = (i % 2 == 0) ? -1e-7f : 1e-7f;
    }
    return p;
}

// Built at compile time, so no thread ever sees it half filled.
constexpr SilencePattern kSilence = makeSilencePattern();
}  // namespace

const float (&gSilenceBlock)[kSubBlockFrames] = kSilence.v;

std::atomic<double> gHostTempo{120.0};
std::atomic<double> gHostTempoInv{1.0 / 120.0};

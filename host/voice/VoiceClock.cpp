#include "host/voice/VoiceClock.h"

namespace {
constexpr double kWrapMs = 4294967296.0;

// t (ms, 0 or more) as the wrapping 32-bit millisecond count.
int32_t wrapMs(double t) {
    const int64_t whole = static_cast<int64_t>(t);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}
}  // namespace

void VoiceClock_c::setRate(float r) {
    if (!(r > 0.0f)) {
        return;
    }
    // Fold the time reached so far into the base, so stamps stay in order across the change.
    double t = msAtRate + static_cast<double>(framesAtRate) * 1000.0 / rate;
    while (t >= kWrapMs) {
        t -= kWrapMs;
    }
    msAtRate = t;
    framesAtRate = 0;
    rate = static_cast<double>(r);
}

void VoiceClock_c::endBlock(int32_t frames) {
    if (frames > 0) {
        framesAtRate += frames;
    }
    offset = 0;
    // Counting whole frames keeps the time exact however the blocks are cut; only after
    // 2^32 ms at one rate is the count folded into the base.
    const double t = msAtRate + static_cast<double>(framesAtRate) * 1000.0 / rate;
    if (t >= kWrapMs) {
        msAtRate = t - kWrapMs;
        framesAtRate = 0;
    }
}

int32_t VoiceClock_c::nowMs() const {
    return wrapMs(msAtRate + static_cast<double>(framesAtRate + offset) * 1000.0 / rate);
}

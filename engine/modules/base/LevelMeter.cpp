/*
 * Turns a decaying peak into an LED value and posts it at intervals counted in frames. tick posts
 * before it decays, so the value shown is the peak as the call found it.
 */
#include "engine/modules/base/LevelMeter.h"

double LevelMeter_c::getLedValue(float p) const
{
    static constexpr float kThreshold[8] = {1.0f, 0.71f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f};
    const int32_t n = ledCount;
    const int32_t tries = n < 8 ? n : 8;
    // With 5 LEDs, a peak of 0.3 first reaches 0.25 at i = 3 and gives 2 x ledScale.
    for (int32_t i = 0; i < tries; ++i)
        if (p >= kThreshold[i])
            return static_cast<double>(n - i) * ledScale;
    return 0.0;
}

void LevelMeter_c::tick(int32_t frames)
{
    if (owner == nullptr)
        return;
    if (periodFrames <= 0) {
        shownValue = getLedValue(peak);
        // The pointer is read later, when the queue drains, so the value lives in a member.
        owner->postMeterValue(target, 0, targetParam, &shownValue);
        periodFrames = static_cast<int32_t>(owner->getMeterSampleRate() * 0.2f);
    }
    if (holdFrames <= 0)
        peak *= 0.9f;
    periodFrames -= frames;
    holdFrames -= frames;
}

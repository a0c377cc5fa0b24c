#pragma once
// LevelMeter_c: the peak meter an instrument-level processor may own. It decays its peak,
// and five times a second hands the LED value it shows to the GUI side through the owner's
// idle queue (MeterSink_i). No processor of this product creates one.

#include <cstdint>

class Part_c;

// What a meter needs of its owner: the sample rate and a post to the idle queue that sets
// the target parameter's normalised value to *value (read when the queue drains).
class MeterSink_i {
public:
    virtual float getMeterSampleRate() const = 0;
    // Audio thread; never blocks.
    virtual void postMeterValue(Part_c* target, int32_t set, int32_t param, const double* value) = 0;

protected:
    ~MeterSink_i() = default;
};

struct LevelMeter_c {
    MeterSink_i* owner = nullptr;
    Part_c* target = nullptr;
    int32_t targetParam = 0;
    float peak = 0.0f;
    double shownValue = 0.0;
    int32_t holdFrames = 0;   // frames the peak is held before it decays
    int32_t periodFrames = 0; // frames to the next post
    int32_t ledCount = 0;
    double ledScale = 0.0;

    // (ledCount - i) x ledScale for the first threshold i that the peak reaches; 0 below all.
    double getLedValue(float p) const;
    // Audio thread.
    void tick(int32_t frames);
};

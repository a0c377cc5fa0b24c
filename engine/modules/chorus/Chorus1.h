#pragma once
// Chorus1_c: the instrument's stereo chorus on the sum of the voices ("EffBuf0" into
// "OutBuf"). Owns the delay ring and taps (ChorusCore_c) and four LFOSimp_c, of which the
// first three drive the taps through segments the chorus advances itself; the fourth is
// neither connected nor started. Keeps rendering 0.01 s (getTailSeconds) after its input
// falls silent: the product's instrument counts that tail on its sample clock and calls
// render for exactly the frames that remain (processWithTail would count whole pieces).
//
// Threads: setSampleRate allocates the ring while the plug-in is not processing; render,
// reset and the LFO segments run on the audio thread; recalc with reason 1 runs on the
// thread that changes a parameter: it hands delays, gains and the tap alignment to the
// audio thread through relaxed atomics, which the next control step takes over.

#include <cstdint>

#include "engine/modules/base/VariatorBase.h"
#include "engine/modules/chorus/ChorusCore.h"
#include "engine/modules/lfo/LFOSimp.h"

class Chorus1_c : public VariatorInst_c, private ChorusLfoDriver_i {
public:
    enum : int32_t {
        kVersion = 0,
        kOnOff,
        kTime,
        kTimeSpread,
        kSpeed,
        kSpeedSpread,
        kWet,
        kMode,
        kInvert,
        kDry,
        kStereo,
        kParamCount
    };
    static constexpr int32_t kLfoCount = 4;
    static constexpr float kMinSampleRate = 22000.0f; // Hz; at or below it the chorus is off

    Chorus1_c();
    ~Chorus1_c() override = default;

    void setSampleRate(float rate) override;
    void reset() override;
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    void clearState() override;
    int32_t getTypeCode() const override;
    void recalc(int32_t reason, int32_t set, int32_t param) override;
    // Active only above 22 kHz and with a ring.
    void checkReady() override;
    void render(int32_t frames) override;
    float getTailSeconds() override { return 0.01f; }

    bool hasBuffer() const { return core.hasBuffer(); }
    // Audio thread: takes over the settings that recalc handed over (every control step of
    // the render does this first).
    void applyPendingSettings() { core.applyPending(); }
    LFOSimp_c& lfo(int32_t i) { return delayLfos[i & 3]; }
    const ChorusCore_c& getCore() const { return core; }
    const ChorusTapSegments_c& getTapSegments() const { return tapSegments; }

private:
    void nextTapSegment(int32_t lfo) override;
    int32_t lfoSet() const { return getCurrentSet() < 0 ? 0 : getCurrentSet(); }

    LFOSimp_c delayLfos[kLfoCount];
    ChorusTapSegments_c tapSegments;
    ChorusCore_c core;
};

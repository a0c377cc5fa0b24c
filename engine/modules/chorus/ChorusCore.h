#pragma once
// ChorusCore_c: the delay ring, read taps and mix of the stereo chorus.
//
// How it works. Every sample the input enters a power-of-two ring at the write count W.
// Two (or four) read taps follow targets behind W that three LFO segments move around:
//   tap 1 at W - (1 + m) x delay,  tap 2 at W - (1 - m) x delay,  m = 0.66666 x LFO 1,
//   tap 3 at W - (1 - 0.75 x LFO 2) x spreadUp,  tap 4 at W - (1 + 0.75 x LFO 3) x spreadDown.
// Once per control step (8 samples) each tap gets a per-sample advance that brings it to its
// target by the end of the step, clamped to 0.7937..1.26 samples per sample, so the pitch of a
// tap never bends by more than about four semitones. A tap reads by linear interpolation.
//
// Bounds. A target never lies ahead of W (large TimeSpread makes spreadDown negative) nor
// farther back than the ring allows; each tap position is kept within the same window, so a
// read never touches a slot that is not yet written or already overwritten. The ring is sized
// at each sample-rate change for the longest tap distance the parameters allow (6 ms delay,
// spread 0.9, LFO at -1: about 22.1 ms) plus the control-step lag of 8 samples, 2 samples of
// catch-up within a step and 2 of interpolation. Nothing is allocated anywhere else.
//
// Control steps follow the chorus's own sample count, not the start of each call: a call
// that ends inside a step leaves the rest of the step to the next call (`stepPhase`), so any
// cutting of the same input gives the same output. The write count is renormalised once past
// 1,000,000 (at a control step, so that this too falls on the same sample however the calls
// are cut) and the double positions stay exact. A NaN or infinite input sample is written as
// 0 and a broken tap position is placed back on its target, so a fault never stays in the
// ring.
//
// Settings cross threads: setDelay, setMix and alignSpreadTaps may run on any thread (a
// parameter change) while the audio thread renders. They only store into relaxed atomics
// and raise a flag; the audio thread takes them over at its next control step
// (applyPending), so a step always works with one consistent set and the tap alignment is
// never overwritten by positions the step holds in locals.
//
// allocate: GUI/host side while not processing. render*, applyPending: audio thread.

#include <atomic>
#include <cstdint>
#include <memory>

// The three connected LFO segments, advanced by the chorus itself.
struct ChorusTapSegments_c {
    float value[3] = {0.0f, 0.0f, 0.0f};
    float increment[3] = {0.0f, 0.0f, 0.0f}; // per control step
    int32_t steps[3] = {0, 0, 0};
};

// Asked for the next segment of LFO i (0..2) when its steps run out (audio thread).
class ChorusLfoDriver_i {
public:
    virtual void nextTapSegment(int32_t lfo) = 0;

protected:
    ~ChorusLfoDriver_i() = default;
};

class ChorusCore_c {
public:
    // Longest settings of the parameters.
    static constexpr double kMaxDelayMs = 6.0;
    static constexpr double kMaxTimeSpread = 0.9;
    // Samples of slack in the ring beyond the longest target distance (see above).
    static constexpr int32_t kRingSlack = 12;
    static constexpr int32_t kRenormaliseAt = 1000000;

    // The longest target distance in samples the parameters allow at a sample rate.
    static double maxTargetDistance(double sampleRate);
    // The ring length for a sample rate: a power of two.
    static int32_t ringSizeFor(double sampleRate);

    // Allocates a zeroed ring for the sample rate and clears the state. False (and no ring)
    // when the allocation fails or the rate is not positive.
    bool allocate(double sampleRate);
    bool hasBuffer() const { return delayBuffer != nullptr; }

    // Write count 100, taps at 0, ring cleared.
    void clearState();
    // Only the ring's contents to silence; taps and write count stay.
    void clearRing();

    // Any thread. Delay and spreads in samples, from the settings (delay in milliseconds,
    // spread 0..0.9); in use from the next control step.
    void setDelay(float delayMs, float timeSpread, float sampleRate);
    // Any thread. Mix gains from wet (negated with invert), stereo width, dry; in use from the
    // next control step.
    void setMix(float wet, bool invert, float stereo, float dry);
    // Any thread. Places taps 3 and 4 on tap 1 (when four-tap mode begins) at the next
    // control step.
    void alignSpreadTaps();
    // Audio thread: takes over what the calls above handed over (every control step does).
    void applyPending();
    // Audio thread: the next sample starts a control step (a fresh start).
    void restartSteps() { stepPhase = 0; }

    // The kernels. `seg` is advanced once per control step; `lfos` is asked for new segments.
    void renderMonoTwoTap(const float* in, float* outL, float* outR, int32_t frames,
                          ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos);
    void renderMonoFourTap(const float* in, float* outL, float* outR, int32_t frames,
                           ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos);
    void renderStereoTwoTap(const float* inL, const float* inR, float* outL, float* outR,
                            int32_t frames, ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos);
    void renderStereoFourTap(const float* inL, const float* inR, float* outL, float* outR,
                             int32_t frames, ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos);

    float delaySamples = 0.0f; // base delay, samples
    float spreadUp = 0.0f;     // base delay of tap 3, samples
    float spreadDown = 0.0f;   // base delay of tap 4, samples (negative at large spreads)
    float wetA = 0.0f;
    float wetB = 0.0f;
    float dryGain = 0.0f;
    double tapPos[4] = {0.0, 0.0, 0.0, 0.0};     // samples since the start of the write count
    double tapAdvance[4] = {1.0, 1.0, 1.0, 1.0}; // samples per sample
    int32_t bufferSize = 0;
    int32_t bufferMask = 0;
    int32_t writeCount = 100;
    int32_t stepPhase = 0;    // samples of the current control step already rendered, 0..7
    double maxDistance = 0.0; // longest target distance the ring holds, samples

    // The ring: bufferSize samples, then a copy of the first one (for reads at the end).
    const float* buffer() const { return delayBuffer.get(); }

private:
    template <bool kStereo, bool kFourTaps>
    void renderKernel(const float* inL, const float* inR, float* outL, float* outR,
                      int32_t frames, ChorusTapSegments_c& seg, ChorusLfoDriver_i* lfos);
    // Sets tap i's advance towards target t (write count W at the step).
    void aimTap(int32_t i, double W, float target);
    void renormalise();

    // Settings handed over by other threads, taken over at a control step.
    struct Handover {
        std::atomic<float> delaySamples{0.0f};
        std::atomic<float> spreadUp{0.0f};
        std::atomic<float> spreadDown{0.0f};
        std::atomic<float> wetA{0.0f};
        std::atomic<float> wetB{0.0f};
        std::atomic<float> dryGain{0.0f};
        std::atomic<bool> delayPending{false};
        std::atomic<bool> mixPending{false};
        std::atomic<bool> alignPending{false};
    };
    Handover handover;
    std::unique_ptr<float[]> delayBuffer;
};

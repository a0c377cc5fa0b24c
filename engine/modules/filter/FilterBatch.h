#pragma once
// FilterBatch_c: the voices' filter calls of one piece, run side by side.
//
// The voices of a piece render one after another through shared buses, and each voice's
// filter adds into the same output bus. One filter's sample loop is bound by the latency
// of its dependency chain, so a voice's mono per-step or FM filter call is held here
// instead (its input, FM input and control entries copied, the output pointer and bus
// state taken as the immediate call would) and run at the flush, two, four or eight voices
// of one type and family interleaved in one loop. The lanes add into the output in voice order per
// sample, so the sum is bit for bit that of the immediate calls. Any other write of a
// filter (stereo, fixed cutoff) flushes the batch first; the instrument flushes it after
// the voices of the piece.
//
// Threads: audio thread.

#include <cstdint>

#include "engine/modules/filter/FilterKernels.h"

class FilterBatch_c {
public:
    static constexpr int32_t kCapacity = 16;
    static constexpr int32_t kMaxLanes = 8; // widest joint kernel
    static constexpr int32_t kMaxFrames = 256;
    static constexpr int32_t kMaxSteps = kMaxFrames / svf::kControlStep;

    // Calls between begin and flush may be held; outside, take refuses.
    void begin() { open = true; }
    // Runs every held call in order; the batch stays open (a piece may have several flushes).
    void flush();
    // Runs what is held and refuses further calls until the next begin.
    void finish();
    bool isOpen() const { return open; }
    int32_t getHeld() const { return count; }

    // Holds one call of the per-step or FM family, type 1..9 (frames 1..kMaxFrames): copies
    // frames input samples (and FM input samples, fm non-null for the FM family only) and
    // the entries of the steps the call covers. False (nothing held) when the batch is
    // closed or the call cannot join (the caller renders it at once, after a flush).
    bool take(svf::State& state, svf::Family family, int32_t type, const float* in, const float* fm,
              const float* cutoff, const float* resonance, const float* level, float* out, int32_t frames);

private:
    struct Held {
        svf::State* state;
        svf::Family family;
        int32_t type;
        float in[kMaxFrames];
        float fm[kMaxFrames];  // FM family only
        float cutoff[kMaxSteps];
        float resonance[kMaxSteps];
        float level[kMaxSteps];
    };
    void runGroup(int32_t first, int32_t lanes);

    Held held[kCapacity];
    float* out = nullptr; // shared by every held call
    int32_t frames = 0;
    int32_t count = 0;
    bool open = false;
};

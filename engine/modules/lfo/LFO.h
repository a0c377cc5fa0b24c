#pragma once
// LFO_c: the voice LFO. LFOSimp_c's wave with a start phase and a delay / attack / decay
// envelope that fades the wave in and out; the published segment is their product, cut at
// whichever of the two segments ends first. The default settings (no delay, no attack,
// infinite decay) hold the envelope at 1.
//
// Audio thread: note-on, segments, phase and rate changes.

#include <cstdint>

#include "engine/modules/lfo/LFOSimp.h"

class LFO_c : public LFOSimp_c {
public:
    // Parameter indexes of the "ML01" rows beyond the shared ones (row 9 is not defined).
    enum : int32_t {
        kDelay = 6,
        kAttackTime = 7,
        kDecayTime = 8,
        kPhase = 11,
        kKeyTrack = 12,
        kParamCount = 13,
    };
    static constexpr int32_t kDecayInfinite = 10001; // stored "Decay" that holds for ever

    LFO_c() = default;
    ~LFO_c() override = default;

    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    void nextSegment() override;
    // Places the wave at phase x with the envelope at full level, no fade.
    void setPhase(float x) override;

    // Starts envelope stage 0 delay, 1 attack, 2 decay; stages shorter than a step are
    // skipped; past the decay the envelope rests at 0.
    void startEnvelopeStage(int32_t stage);
    // Publishes wave x envelope up to the end of the shorter segment and moves both on.
    void applyEnvelope();
    // The voice's rate modulation while a segment runs: the remainder is rescaled.
    void modulateRate(float x);

    float getEnvLevel() const { return envLevel; }
    int32_t getEnvStage() const { return envStage; }
    int32_t getEnvSteps() const { return envSteps; }

private:
    float envLevel = 0.0f;
    int32_t envStage = 0;
    float envTarget = 0.0f;
    float envSlope = 0.0f; // per control step
    int32_t envSteps = 0;
};

#pragma once
// EnvADSFR_c: the attack / decay / fade / release envelope of a voice.
//
// Stages: 0 attack to full level, 1 decay to "S Level", 2 fade (towards full level, towards
// silence, or holding "S Level", by the sign of the fade value), 3 release to 0, 4 ended,
// 99 quick release. With "Log Decay" each stage follows its curve as up to 32 straight pieces
// (Envelope_c); otherwise it is one straight segment. Stage times come from the time rows,
// scaled per note by key and velocity, or with "Sync" from the tempo rows in sixteenths of
// the host tempo. A release during the attack or the decay keeps the slope of a full release
// and lasts in proportion to the level it starts from.
//
// Audio thread: note calls and segments. Parameter changes take effect at the next stage.

#include <cstdint>

#include "engine/modules/envelope/Envelope.h"

class EnvADSFR_c : public Envelope_c {
public:
    // Parameter indexes of the "ME03" rows.
    enum : int32_t {
        kVersion = 0,
        kATime,
        kDTime,
        kSLevel,
        kFTime,
        kRTime,
        kPitchScale,
        kVelocityScale,
        kVelocityAttack,
        kLogDecay,
        kACurve,
        kDCurve,
        kFCurve,
        kRCurve,
        kSync,
        kASync,
        kDSync,
        kFSync,
        kRSync,
        kParamCount
    };
    enum : int32_t { kAttack = 0, kDecay = 1, kFade = 2, kRelease = 3, kEnded = 4 };

    EnvADSFR_c() = default;
    ~EnvADSFR_c() override = default;

    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;
    void noteOff(int32_t set, Note_c note) override;
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    void nextSegment() override;

    // Starts a stage from the published value (0..3; anything else holds for ever).
    void startStage(int32_t stage);

    // Length of a stage in seconds for the current note (times are read from the row).
    float stageSeconds(int32_t stage);

    float getKeyTrackGain() const { return keyTrackGain; }
    float getVelocityGain() const { return velocityGain; }

private:
    float param(int32_t i) const { return row[i].getFloat(); }
    bool on(int32_t i) const { return row[i].getValue() != 0; }
    void end();
};

/*
 * Moves a voice's level through attack, decay, fade and release by publishing a value, an
 * increment per control step and a step count. noteOn works out the key and velocity gains and
 * enters the attack, and noteOff enters the release. nextSegment hands out the next curve piece
 * or, when none is left, goes on to the following stage. startStage does the work common to the
 * stages and takes their length from stageSeconds, so the gains must be set before it runs.
 */
#include "engine/modules/envelope/EnvADSFR.h"

#include "engine/modules/base/ModSegment.h"
#include "engine/modules/envelope/SegmentMath.h"
#include "engine/modules/lfo/HostTempo.h"
#include "foundation/params/SafeDiv.h"
#include "foundation/parts/PartTypeCodes.h"

namespace {
constexpr float kHoldSeconds = 99999.0f; // "F Time" 0: hold the sustain level
// Levels closer to zero than this count as silence, both when a fade starts and when it finishes.
constexpr float kSilent = 0.0001f;
} // namespace

int32_t EnvADSFR_c::getTypeCode() const
{
    return kTypeEnvelope;
}

void EnvADSFR_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
    defParam(kATime)->defineNumeric("A Time", "sec", 4, 1, 10000, 3, 1);
    defParam(kDTime)->defineNumeric("D Time", "sec", 4, 1, 10000, 3, 1);
    defParam(kSLevel)->defineNumeric("S Level", "", 2, 0, 1000, 3, 1000);
    defParam(kFTime)->defineNumeric("F Time", "", 0, -1000, 1000, 2, 0);
    defParam(kRTime)->defineNumeric("R Time", "sec", 4, 1, 10000, 3, 1);
    defParam(kPitchScale)->defineNumeric("Pitch Scal", "%", 0, -100, 100, 0, 0);
    defParam(kVelocityScale)->defineNumeric("Veloc.Scal", "%", 0, -100, 100, 0, 0);
    defParam(kVelocityAttack)->defineSwitch("Velocity Attack", 1);
    defParam(kLogDecay)->defineSwitch("Log Decay", 1);
    // The range 0.15..1.85 also keeps the curve exponents finite: EnvCurveTable_c::build divides
    // by the curve or by 2 minus the curve, and neither falls below 0.15.
    defParam(kACurve)->defineNumeric("A c", "", 0, 15, 185, 2, 71);
    defParam(kDCurve)->defineNumeric("D c", "", 0, 15, 185, 2, 33);
    defParam(kFCurve)->defineNumeric("F c", "", 0, 15, 185, 2, 90);
    defParam(kRCurve)->defineNumeric("R c", "", 0, 15, 185, 2, 33);
    defParam(kSync)->defineSwitch("Sync", 0);
    defParam(kASync)->defineNumeric("ASync", "16th", 0, 0, 9600, 2, 100);
    defParam(kDSync)->defineNumeric("DSync", "16th", 0, 0, 9600, 2, 100);
    defParam(kFSync)->defineNumeric("FSync", "16th", 0, -9600, 9600, 2, 0);
    defParam(kRSync)->defineNumeric("RSync", "16th", 0, 0, 9600, 2, 100);
    paraSet->copyFirstSetToAll();
}

// With legato no stage is restarted: the new gains count from the next stage that starts.
void EnvADSFR_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    Envelope_c::noteOn(set, note, keepLevel, legato);
    if (row == nullptr || !connected)
        return;
    keyTrackGain = applyKeyTracking(1.0f, -0.01f * param(kPitchScale));
    velocityGain = applyVelocityScaling(1.0f, 0.01f * param(kVelocityScale));
    // The attack time is divided by this gain, so it must stay above zero.
    velocityGain = clampF(velocityGain, 0.0000001f, 1000000.0f);
    if (!isFiniteF(velocityGain))
        velocityGain = 1.0f;
    // With keepLevel the attack climbs from the present level over its full time: from 0.6 in 1000
    // straight steps it rises 0.0004 per step.
    if (!keepLevel)
        *valueOut = 0.0f;
    if (!legato) {
        finished = 0;
        startStage(kAttack);
    }
}

void EnvADSFR_c::noteOff(int32_t set, Note_c note)
{
    Envelope_c::noteOff(set, note);
    if (row == nullptr || !connected)
        return;
    // An ended envelope stays silent; starting a release here would set it running again.
    if (finished) {
        *stepsOut = kForeverSteps;
        return;
    }
    // Must come before startStage, which overwrites segmentState and reads this flag.
    releasedEarly = segmentState < kFade ? 1 : 0;
    startStage(kRelease);
}

float EnvADSFR_c::stageSeconds(int32_t stage)
{
    static const int32_t kSyncRow[4] = {kASync, kDSync, kFSync, kRSync};
    if (stage < 0 || stage > 3 || row == nullptr)
        return 0.0f;
    // Tempo times ignore the key and velocity gains. The sign of FSync gives only the fade's
    // direction, so its length uses the absolute value. FSync 0 gives zero seconds, not the long
    // hold of F Time 0; nextSegment then holds S Level.
    if (on(kSync)) {
        float v = param(kSyncRow[stage]);
        float sixteenths = (v < 0.0f ? -v : v) * 30.0f;
        return static_cast<float>(static_cast<double>(sixteenths) * hostTempoInv());
    }
    float t;
    switch (stage) {
    case kAttack:
        // Velocity works the opposite way here: a larger gain shortens the attack but lengthens
        // the other stages.
        t = param(kATime) / velocityGain * keyTrackGain;
        scaleStageTime(&t, 0);
        return t;
    case kDecay:
        // Limits velocity to the attack. The gain itself is overwritten, so the fade and release
        // that follow use 1 as well, until noteOn computes it again.
        if (on(kVelocityAttack))
            velocityGain = 1.0f;
        t = param(kDTime) * velocityGain * keyTrackGain;
        scaleStageTime(&t, 1);
        return t;
    case kFade: {
        if (row[kFTime].getValue() == 0)
            return kHoldSeconds;
        float f = param(kFTime);
        // A larger F Time means a faster fade: 1 lasts 9.01 s and 10 lasts 0.01 s, before the
        // gains. The extra 0.01 keeps the time above zero at full setting.
        return (10.01f - (f < 0.0f ? -f : f)) * velocityGain * keyTrackGain;
    }
    default:
        t = param(kRTime) * velocityGain * keyTrackGain;
        scaleStageTime(&t, 2);
        return t;
    }
}

// Computes a straight segment first, then lets the curve replace its increment and steps if pieces
// can be built.
void EnvADSFR_c::startStage(int32_t stage)
{
    if (!connected || row == nullptr)
        return;
    if (!isFiniteF(*valueOut))
        *valueOut = 0.0f;
    const float entry = *valueOut;
    segmentState = stage;
    // An early release is laid out as if it fell from full level, then entered at the real level.
    // The 1.0 written here is temporary; the block at the end continues from entry.
    const bool fromFull = stage == kRelease && releasedEarly;
    if (fromFull)
        *valueOut = 1.0f;
    const float value = *valueOut;

    float target = 0.0f;
    int32_t curveRow = kRCurve;
    switch (stage) {
    case kAttack:
        target = 1.0f;
        curveRow = kACurve;
        break;
    case kDecay:
        target = param(kSLevel);
        curveRow = kDCurve;
        break;
    case kFade: {
        float direction = on(kSync) ? param(kFSync) : param(kFTime);
        target = direction > 0.0f ? 1.0f : (direction < 0.0f ? 0.0f : param(kSLevel));
        curveRow = kFCurve;
        break;
    }
    default:
        break;
    }
    // Kept for nextSegment, which puts the level exactly on this target when a fade runs out.
    setSegmentSubFloat(target);

    int32_t steps = kForeverSteps;
    if (stage >= kAttack && stage <= kRelease)
        steps = clampSteps(stageSeconds(stage) * getControlRate());
    float increment = safeDiv(target - value, static_cast<float>(steps));

    // A silent fade that does not rise ends the envelope; the direction is the row in use
    // ("FSync" under sync, else "F Time").
    const int32_t fadeDirection = on(kSync) ? row[kFSync].getValue() : row[kFTime].getValue();
    // This also catches a hold at S Level 0: after the decay reaches silence the envelope ends
    // instead of holding.
    if (stage == kFade && (value < kSilent && value > -kSilent) && fadeDirection <= 0) {
        end();
        return;
    }

    bool curved = false;
    // A straight stage must empty the table, or nextSegment would go on with pieces of an earlier
    // stage.
    if (on(kLogDecay) && stage <= kRelease)
        curved = buildCurvePieces(target, steps, param(curveRow), increment, steps);
    else
        curve.clear();
    *incrementOut = increment;
    *stepsOut = steps;

    if (fromFull) {
        if (curved) {
            // Skips the part of the curve above the entry level.
            resumeAtLevel(entry);
        } else {
            *valueOut = entry;
            *stepsOut = clampSteps(static_cast<double>(steps) * entry);
        }
    }
}

// Can be called again without harm, as it sets the same ended state each time.
void EnvADSFR_c::end()
{
    if (!connected)
        return;
    segmentState = kEnded;
    *valueOut = 0.0f;
    *incrementOut = 0.0f;
    *stepsOut = kForeverSteps;
    finished = 1;
    curve.clear();
}

void EnvADSFR_c::nextSegment()
{
    if (row == nullptr || !connected)
        return;
    if (!isFiniteF(*valueOut))
        *valueOut = 0.0f;
    // Tested before the curve, so that pieces still in the table cannot prolong a quick release.
    if (segmentState == kQuickReleaseState) {
        end();
        return;
    }
    if (on(kLogDecay)) {
        float increment;
        int32_t steps;
        if (curve.next(increment, steps)) {
            *incrementOut = increment;
            *stepsOut = steps;
            return;
        }
    }
    if (segmentState == kFade) {
        // The voice sums thousands of float increments; a long fade to silence would stop a
        // little above the level that ends the envelope and hold there for ever. The end of
        // the fade is its target.
        *valueOut = getSegmentSubFloat();
        *incrementOut = 0.0f;
        *stepsOut = kForeverSteps;
        if (*valueOut < kSilent && *valueOut > -kSilent)
            end();
        return;
    }
    // A finished release ends the envelope. Only attack and decay get past this test, so the step
    // below leads to decay or fade.
    if (segmentState >= kRelease || segmentState < kAttack) {
        end();
        return;
    }
    startStage(segmentState + 1);
}

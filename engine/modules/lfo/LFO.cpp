/*
 * Combines a wave and a delay / attack / decay envelope, each with its own level, slope and
 * remaining step count, into straight output segments. noteOn restarts both; nextSegment renews
 * whichever count has run out, and applyEnvelope publishes the product and moves both on by the
 * published length. The stored state therefore stands at the end of the published segment, and
 * modulateRate has to wind it back before it can change the rate in mid-segment.
 */
#include "engine/modules/lfo/LFO.h"

#include "engine/modules/envelope/SegmentMath.h"
#include "engine/modules/lfo/LfoRate.h"
#include "foundation/parts/PartTypeCodes.h"

namespace {

// a + b for step counts, kept within 0..forever.
int32_t addSteps(int32_t a, int32_t b)
{
    // Summed in 64 bits, since adding to a count near kForeverSteps could overflow 32 bits.
    int64_t s = static_cast<int64_t>(a) + b;
    if (s < 0)
        return 0;
    return s > kForeverSteps ? kForeverSteps : static_cast<int32_t>(s);
}

} // namespace

int32_t LFO_c::getTypeCode() const
{
    return kTypeLfo;
}

void LFO_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
    defParam(kOnOff)->defineSwitch("S0 On/Off", 1);
    defParam(kWaveform)->defineEnum("Waveform", "", 0, 5, 6, 1, kWaveformItems);
    defParam(kFrequency)->defineNumeric("Frequency", "Hz", 4, 1, 3200, 2, 100);
    defParam(kSync)->defineSwitch("Sync", 1);
    defParam(kTempo)->defineEnum("Frequency", "Notes", kLfoTempoOff, kLfoTempoMax, 5, 7, kLfoTempoList);
    defParam(kDelay)->defineNumeric("Delay", "sec", 4, 0, 10000, 3, 0);
    defParam(kAttackTime)->defineNumeric("Attack", "sec", 4, 0, 10000, 3, 0);
    Parameter_c* decay = defParam(kDecayTime);
    decay->defineNumeric("Decay", "sec", 4, 0, kDecayInfinite, 3, kDecayInfinite);
    decay->setMaxInfinite(true);
    defParam(kSymmetry)->defineNumeric("Symmetry", "%", 0, 4, 96, 2, 50);
    defParam(kPhase)->defineNumeric("Phase", "%", 0, 0, 99, 2, 0);
    defParam(kKeyTrack)->defineNumeric("KeyTrack", "%", 0, -100, 100, 0, 0);
    paraSet->copyFirstSetToAll();
}

// Looks for the first stage from `stage` on that lasts at least one step. Skipped stages still set
// their end level: with delay 0, attack 0 and infinite decay the level goes to 0, then to 1, and
// is held there.
void LFO_c::startEnvelopeStage(int32_t stage)
{
    float cr = getControlRate();
    if (row == nullptr || !(cr > 1.0f))
        return;
    if (!isFiniteF(envLevel))
        envLevel = 0.0f;
    while (stage >= 0 && stage <= 2) {
        float target = stage == 1 ? 1.0f : 0.0f;
        // Delay, attack and decay times are consecutive parameters, so kDelay + stage selects the
        // right one.
        int32_t steps = clampStepsOrZero(param(kDelay + stage) * cr);
        if (stage == 2 && row[kDecayTime].getValue() >= kDecayInfinite) {
            steps = kForeverSteps;
            target = envLevel; // hold
        } else if (steps < 1) {
            envLevel = target;
            ++stage;
            continue;
        }
        envStage = stage;
        envTarget = target;
        envSlope = (target - envLevel) / static_cast<float>(steps);
        envSteps = steps;
        return;
    }
    envStage = 3;
    envLevel = 0.0f;
    envSlope = 0.0f;
    envSteps = kForeverSteps;
}

// The output is a straight line between the products at both ends. Wave 0.5 rising by 0.01 and
// envelope 0.5 rising by 0.01 over 50 steps both reach 1.0, so the output starts at 0.25 with
// increment 0.75 / 50 = 0.015.
void LFO_c::applyEnvelope()
{
    if (!connected)
        return;
    wave.sanitize();
    if (!isFiniteF(envLevel))
        envLevel = 0.0f;
    if (!isFiniteF(envSlope))
        envSlope = 0.0f;
    wave.waveIncrement = clampF(wave.waveIncrement, -2.0f, 2.0f);
    envSlope = clampF(envSlope, -1.01f, 1.01f);
    int32_t n = wave.waveSteps < envSteps ? wave.waveSteps : envSteps;
    if (n < 0)
        n = 0;
    float value = wave.waveValue * envLevel;
    float fn = static_cast<float>(n);
    float w = clampF(wave.waveValue + fn * wave.waveIncrement, -1.0f, 1.0f);
    float e = clampF(envLevel + fn * envSlope, 0.000001f, 1.0f);
    *valueOut = value;
    *incrementOut = n > 0 ? (w * e - value) / fn : 0.0f;
    *stepsOut = n;
    wave.waveSteps -= n;
    envSteps -= n;
    wave.waveValue = clampF(wave.waveValue + fn * wave.waveIncrement, -1.01f, 1.01f);
    envLevel = clampF(envLevel + fn * envSlope, -0.01f, 1.01f);
}

void LFO_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    if (!connected)
        return;
    restartWave(set, note, keepLevel, legato);
    if (row == nullptr)
        return;
    // A legato note that keeps its level leaves the envelope and the published segment running.
    if (keepLevel && legato)
        return;
    if (!keepLevel) {
        // Only the breakpoint shapes take the start phase; Noise and Sam&Ho already got a random
        // table position in restartWave. The base version is named because this class's setPhase
        // would open the envelope fully.
        if (getWaveform() <= kLfoSquare)
            LFOSimp_c::setPhase(param(kPhase));
        envLevel = 0.0f;
    }
    startEnvelopeStage(0);
    applyEnvelope();
}

void LFO_c::nextSegment()
{
    if (row == nullptr || !connected)
        return;
    if (envSteps <= 0)
        startEnvelopeStage(envStage + 1);
    if (wave.waveSteps <= 0)
        advanceWave();
    applyEnvelope();
}

void LFO_c::setPhase(float x)
{
    positionWave(x);
    envLevel = 1.0f;
    envSlope = 0.0f;
    envSteps = kForeverSteps;
    applyEnvelope();
}

void LFO_c::modulateRate(float x)
{
    if (!connected || !isFiniteF(x))
        return;
    float d = rateModulation - x;
    // Compared with the last applied value, so slow changes add up until they pass the threshold.
    if (d < 0.001f && d > -0.001f)
        return;
    wave.sanitize();
    wave.waveIncrement = clampF(wave.waveIncrement, -1.0f, 1.0f);
    envSlope = clampF(isFiniteF(envSlope) ? envSlope : 0.0f, -1.0f, 1.0f);
    int32_t c = *stepsOut; // published steps not yet consumed
    // x is not stored on this path, so a later call with the same x still sees the difference.
    if (c <= 0)
        return;
    float fc = static_cast<float>(c);
    // Winds wave and envelope back by the c steps still to play, so that they match the present
    // output. With 40 steps unplayed and 10 left in the wave, the wave again has 50.
    wave.waveSteps = addSteps(wave.waveSteps, c);
    envSteps = addSteps(envSteps, c);
    envLevel = clampF(envLevel - fc * envSlope, -2.05f, 2.05f);
    wave.waveValue = clampF(wave.waveValue - fc * wave.waveIncrement, -2.05f, 2.05f);
    // This publishes the bare wave; applyEnvelope must follow to replace it with the product.
    rescaleWaveRate(x);
    applyEnvelope();
}

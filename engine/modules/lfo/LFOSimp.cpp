/*
 * Generates a low-frequency wave as straight segments, each published as a value, an increment per
 * step and a step count. Every operation builds a fresh timing record from the current row, the
 * host tempo and the modulation, lets the wave object compute a segment, and publishes it. Between
 * calls the published outputs hold the running segment, so nextSegment reads them back before
 * moving on. The wave steps are separate from publishing, which lets a derived class combine the
 * wave with something else first.
 */
#include "engine/modules/lfo/LFOSimp.h"

#include "engine/modules/envelope/SegmentMath.h"
#include "engine/modules/lfo/HostTempo.h"
#include "engine/modules/lfo/LfoRate.h"
#include "foundation/params/SafeDiv.h"
#include "foundation/parts/PartTypeCodes.h"
#include "foundation/runtime/Random.h"

// Six names padded to six characters each, matching the width and the range 0 to 5 given to
// defineEnum; dropping a padding space would shift the names after it.
const char* const LFOSimp_c::kWaveformItems = "Sine  TriangSawtooSquareNoise Sam&Ho";

LFOSimp_c::LFOSimp_c()
{
    wave.initShapes();
}

int32_t LFOSimp_c::getTypeCode() const
{
    return kTypeLfoSimple;
}

void LFOSimp_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kSimpleParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
    defParam(kOnOff)->defineSwitch("S0 On/Off", 1);
    defParam(kWaveform)->defineEnum("Waveform", "", 0, 5, 6, 1, kWaveformItems);
    defParam(kFrequency)->defineNumeric("Frequency", "Hz", 4, 1, 3200, 2, 100);
    defParam(kSync)->defineSwitch("Sync", 1);
    defParam(kTempo)->defineEnum("Frequency", "Notes", kLfoTempoOff, kLfoTempoMax, 5, kLfoTempoOff,
                                 kLfoSimpTempoList);
    // LFO_c uses rows 6 to 8 for delay, attack and decay. The placeholders keep the shared rows at
    // the same indexes in both classes.
    defParam(6)->defineNumeric("Unused", "", 0, 0, 96, 0, 0);
    defParam(7)->defineNumeric("Reserve", "", 0, 0, 1, 0, 0);
    defParam(8)->defineNumeric("Reserve", "", 0, 0, 1, 0, 0);
    defParam(9)->defineNumeric("Unused", "", 0, 0, 1, 0, 0);
    defParam(kSymmetry)->defineNumeric("Symmetry", "%", 0, 4, 96, 2, 50);
    paraSet->copyFirstSetToAll();
}

int32_t LFOSimp_c::getWaveform() const
{
    if (row == nullptr)
        return kLfoTriang;
    int32_t w = row[kWaveform].getValue();
    return w < 0 || w > kLfoSampleHold ? kLfoTriang : w;
}

LfoTiming_c LFOSimp_c::currentTiming() const
{
    LfoTiming_c t;
    t.controlRate = getControlRate();
    if (row != nullptr) {
        t.frequency = lfoFrequency(param(kFrequency), row[kTempo].getValue(), hostTempoBpm(), true);
        t.symmetry = param(kSymmetry);
    }
    if (rateModulation == 0.0f) {
        t.rateFactor = 1.0f;
    } else {
        // The series of exp2Exact costs a few hundred cycles, and a voice's rate modulation
        // mostly holds from segment to segment: the factor of the last one is kept.
        if (!(rateModulation == factorRateModulation)) {
            // The factor is 2^(-2m): a modulation of 0.5 gives 0.5, and -1 gives 4. The key is
            // stored together with the factor; since this const method updates both, it must not
            // run on two threads at once for one object.
            factorRateModulation = rateModulation;
            rateFactor = static_cast<float>(exp2Exact(-2.0 * static_cast<double>(rateModulation)));
        }
        t.rateFactor = rateFactor;
    }
    t.velocityGain = velocityGain;
    t.keyTrackGain = keyTrackGain;
    t.waveform = getWaveform();
    return t;
}

void LFOSimp_c::publishWave()
{
    if (!connected)
        return;
    // Runs before the copy so that the outputs receive the sanitised values. A step count below 1
    // is published as 1, so a segment always has a length.
    wave.sanitize();
    *valueOut = wave.waveValue;
    *incrementOut = wave.waveIncrement;
    *stepsOut = wave.waveSteps < 1 ? 1 : wave.waveSteps;
}

void LFOSimp_c::advanceWave()
{
    LfoTiming_c t = currentTiming();
    // The sub-step value is loaded before and stored after each segment computation, so it carries
    // over from one segment to the next.
    float target = getSegmentSubFloat();
    switch (t.waveform) {
    case kLfoNoise:
        wave.nextRandomSegment(false, t, segmentState, target);
        break;
    case kLfoSampleHold:
        wave.nextRandomSegment(true, t, segmentState, target);
        break;
    default:
        wave.nextShapeSegment(segmentState + 1, t, segmentState, target);
        break;
    }
    setSegmentSubFloat(target);
}

// Starts the wave for a note but leaves publishing to the caller. With legato the segment position
// and gains run on; only waveValue is set.
void LFOSimp_c::restartWave(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    Modulator_c::noteOn(set, note, keepLevel, legato);
    if (row == nullptr || !connected)
        return;
    wave.waveValue = keepLevel ? *valueOut : 0.0f;
    if (legato)
        return;
    // Both gains must be reset before currentTiming, which copies them into the record.
    keyTrackGain = 1.0f;
    velocityGain = 1.0f;
    wave.waveSteps = 0;
    wave.waveIncrement = 0.0f;
    LfoTiming_c t = currentTiming();
    float target = getSegmentSubFloat();
    switch (t.waveform) {
    case kLfoNoise:
        // A random start index from 0 to 255 lets notes begin at different places in the random
        // sequence.
        segmentState = random15() % 256;
        wave.nextRandomSegment(false, t, segmentState, target);
        break;
    case kLfoSampleHold:
        segmentState = random15() % 256;
        wave.nextRandomSegment(true, t, segmentState, target);
        break;
    default:
        wave.nextShapeSegment(0, t, segmentState, target);
        break;
    }
    setSegmentSubFloat(target);
}

void LFOSimp_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    restartWave(set, note, keepLevel, legato);
    // With keepLevel the outputs are left as they are, and the running segment continues until
    // nextSegment.
    if (!keepLevel && row != nullptr)
        publishWave();
}

void LFOSimp_c::nextSegment()
{
    if (row == nullptr || !connected)
        return;
    wave.waveSteps = *stepsOut;
    wave.waveValue = *valueOut;
    wave.waveIncrement = *incrementOut;
    advanceWave();
    publishWave();
}

void LFOSimp_c::positionWave(float x)
{
    // Tested before the clamp, so positive infinity gives phase 0 and not 1.
    if (!isFiniteF(x))
        x = 0.0f;
    x = clampF(x, 0.0f, 1.0f);
    if (row == nullptr)
        return;
    LfoTiming_c t = currentTiming();
    float target = getSegmentSubFloat();
    switch (t.waveform) {
    case kLfoNoise:
        // The flag is true for noise here, the reverse of nextRandomSegment, where true selects
        // sample and hold.
        wave.setRandomPhase(x, true, t, segmentState, target);
        break;
    case kLfoSampleHold:
        wave.setRandomPhase(x, false, t, segmentState, target);
        break;
    default:
        wave.setShapePhase(x, t, segmentState, target);
        break;
    }
    setSegmentSubFloat(target);
}

void LFOSimp_c::setPhase(float x)
{
    positionWave(x);
    if (row != nullptr)
        publishWave();
}

void LFOSimp_c::rescaleWaveRate(float x)
{
    if (!isFiniteF(x))
        return;
    wave.rescaleWaveRate(x, rateModulation);
    publishWave();
}

// Returns cycles per control step for any set, leaving out rate modulation. The random waves count
// at 1/32 of the rate: 4 Hz at a control rate of 5000 gives 0.0008, or 0.000025 for noise.
double LFOSimp_c::getPhaseIncrement(int32_t set)
{
    float cr = getControlRate();
    Parameter_c* r = getRow(set);
    if (!(cr > 0.0f) || r == nullptr)
        return 0.0;
    float f = lfoFrequency(r[kFrequency].getFloat(), r[kTempo].getValue(), hostTempoBpm(), false);
    int32_t w = r[kWaveform].getValue();
    if (w == kLfoNoise || w == kLfoSampleHold)
        f *= 0.03125f;
    return static_cast<double>(f) * (1.0 / static_cast<double>(cr));
}

void LFOSimp_c::parameterChanged(int32_t set, int32_t param)
{
    Modulator_c::parameterChanged(set, param);
    if (param != -1 && param != kSync)
        return;
    if (paraSet == nullptr || paraSet->getRow(set) == nullptr)
        return;
    // "Sync" is a command: switching it off returns the rate to Hz.
    if (!paraSet->isOn(set, kSync)) {
        // Setting the switch back on at once re-arms the command, so the next switch-off is
        // noticed too. A param of -1 takes the same path as a change of kSync.
        paraSet->setValue(set, kTempo, kLfoTempoOff);
        paraSet->setSwitch(set, kSync, true);
    }
}

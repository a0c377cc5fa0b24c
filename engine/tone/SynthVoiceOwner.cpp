/*
 * Forwards a voice's questions to the bound plug-in, or to the instrument the voice passes in.
 * Nothing is cached here, so each call asks for the current setting. Without a plug-in or
 * instrument the answers are neutral: no instrument, a linear velocity curve, no bend, a step size
 * of 1 and no pressure.
 */
#include "engine/tone/SynthVoiceOwner.h"

#include "host/instrument/Instrument.h"
#include "host/settings/SynGlo.h"
#include "host/synth/Synth.h"

Instrument_c* SynthVoiceOwner_c::getInstrumentOfSet(int32_t set)
{
    // The plug-in clamps an instrument index; a voice must not play a set that has no
    // instrument on the neighbouring instrument.
    if (synth == nullptr || set < 0 || set >= synth->getInstrumentCount())
        return nullptr;
    return synth->getInstrument(set);
}

float SynthVoiceOwner_c::getVelocityCurve()
{
    return synth != nullptr ? synth->getSynGlo().getNormalised(0, SynGlo_c::kRowVelCurve) : 0.0f;
}

int32_t SynthVoiceOwner_c::getBendUpSemitones(int32_t set)
{
    return synth != nullptr ? synth->getInstrumentSetting(set, Synth::kInsRowBendUp) : 0;
}

int32_t SynthVoiceOwner_c::getBendDownSemitones(int32_t set)
{
    // The voice takes -1 as linked and copies the up range, which is 0 here too.
    return synth != nullptr ? synth->getInstrumentSetting(set, Synth::kInsRowBendDown) : -1;
}

float SynthVoiceOwner_c::getTuningStepSize()
{
    return synth != nullptr ? synth->getTuning().getStepSize() : 1.0f;
}

float SynthVoiceOwner_c::getChannelPressure(Instrument_c* instrument)
{
    return instrument != nullptr ? instrument->getAppliedPressure() : 0.0f;
}

void SynthVoiceOwner_c::nextSmoothingStep(Instrument_c* instrument)
{
    if (instrument != nullptr)
        instrument->nextSmoothingStep();
}

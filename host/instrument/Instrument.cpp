#include "host/instrument/Instrument.h"

Instrument_c::Instrument_c(int32_t outputChannels) {
    if (outputChannels < 1) {
        outputChannels = 1;
    }
    if (outputChannels > kMaxOutputChannels) {
        outputChannels = kMaxOutputChannels;
    }
    outputChannelCount = outputChannels;
    endOutputChannel = firstOutputChannel + outputChannelCount;
}

void Instrument_c::init(Synth* owner, int32_t index, int32_t maxNotes_, bool chokeMode_) {
    synth = owner;
    instrumentIndex = index;
    maxNotes = maxNotes_ < 0 ? 0 : maxNotes_;
    chokeMode = chokeMode_;
}

void Instrument_c::setSampleRate(float rate) { sampleRate = rate; }

void Instrument_c::reset() {}

void Instrument_c::process(int32_t /*frames*/) {
    // Nothing renders yet: the outputs keep the silence pattern of the processing block.
}

void Instrument_c::setOutputChannel(int32_t first) {
    firstOutputChannel = first < 0 ? 0 : first;
    endOutputChannel = firstOutputChannel + outputChannelCount;
}

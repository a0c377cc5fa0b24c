// Synth: reading and writing the settings rows that the MIDI routing and the note dispatch
// use. Until the settings parts are registered, reads answer each row's default and writes
// are not kept.

#include "host/synth/Synth.h"

namespace {
int32_t instrumentRowDefault(int32_t row) {
    switch (row) {
    case Synth::kInsRowChannel:
        return 16;  // all channels
    case Synth::kInsRowBendUp:
        return 2;
    case Synth::kInsRowNoteHi:
        return 127;
    case Synth::kInsRowVeloLo:
        return 1;
    case Synth::kInsRowVeloHi:
        return 127;
    case Synth::kInsRowBendDown:
        return -1;
    case 2:
    case 26:
    case 27:
    case 28:
    case 29:
        return 1;  // switches that are on by default
    case 17:
        return 36;
    default:
        return 0;
    }
}
}  // namespace

int32_t Synth::getInstrumentSetting(int32_t /*instrument*/, int32_t row) { return instrumentRowDefault(row); }

void Synth::setInstrumentSetting(int32_t /*instrument*/, int32_t /*row*/, int32_t /*value*/) {}

int32_t Synth::getSystemSetting(int32_t row) {
    switch (row) {
    case 2:
    case kSysRowPadVelocity:
    case 5:
    case 6:
        return 1;
    default:
        return 0;
    }
}

// Tarvo_c: how some global sound settings act on the modules. The global part's filter
// type, pulse-width offset and voice count are set on voice 0's modules and the
// instrument (the part rows carry voice 0's rows to all voices); the LFO mono switches and
// rates decide the instrument's synchronised LFO phases; two switches are one-shot
// commands.
//
// Threads: onSettingChanged runs on the thread of the change (GUI, host or the audio
// thread for controllers), under the instrument's parameter lock; it only sets values.

#include "engine/product/Tarvo.h"
#include "foundation/params/Parameter.h"

namespace {
// Filter type rows of the filter module for "Fil Type" 0..4: LP12, LP24, LP2+, BP12, HP12.
constexpr int32_t kFilterTypeOf[5] = {1, 2, 9, 5, 3};
constexpr int32_t kFilterTypeRow = 2;
constexpr int32_t kPulseWidthRow = 7;
constexpr int32_t kPulseWidthWithOffset = 49;
constexpr int32_t kPulseWidthPlain = 50;
constexpr int32_t kLfoFrequencyRow = 3;
constexpr int32_t kLfoTempoRow = 5;
constexpr int32_t kLfoTempoOffBelow = -12;  // tempo values from here on synchronise
constexpr double kControlStepsPerSample = 0.125;

bool concerns(int32_t param, int32_t row) { return param == -1 || param == row; }
}  // namespace

void Tarvo_c::onSettingChanged(int32_t set, Part_c* part, int32_t param) {
    Synth::onSettingChanged(set, part, param);
    if (!getInstrumentOfSet(set)) {
        return;
    }
    applySettingReactions(set, part, param);
}

void Tarvo_c::applySettingReactions(int32_t set, Part_c* part, int32_t param) {
    Parameter_c* row = globalPart.getRow(set);
    if (!row) {
        return;
    }
    const bool glo = part == nullptr || part == &globalPart;
    const int32_t p = glo ? param : -2;  // -2: no row of the global part changed
    TarvoTone_c& v0 = voices[0];
    Instrument_c* ins = getInstrumentOfSet(set);

    // One-shot switches.
    if ((p == -1 || p == TarvoGlo_c::kFilInv) && row[TarvoGlo_c::kFilInv].getValue() != 0) {
        globalPart.setNormalised(set, TarvoGlo_c::kEnvDepth, 0.5f - 0.5f * row[TarvoGlo_c::kEnvDepth].getFloat());
        globalPart.setValue(set, TarvoGlo_c::kFilInv, 0);
    }
    if ((p == -1 || p == TarvoGlo_c::kDmVel) && row[TarvoGlo_c::kDmVel].getValue() == 0) {
        globalPart.setNormalised(set, TarvoGlo_c::kVelToVol, 0.0f);
        globalPart.setValue(set, TarvoGlo_c::kDmVel, 1);
    }

    // Synchronised LFO phases.
    for (int32_t n = 0; n < 3; ++n) {
        LFO_c& lfo = v0.lfo(n);
        const bool monoChanged = concerns(p, TarvoGlo_c::kLfoMono + n);
        const bool lfoChanged =
            param == -1 || (part == &lfo && (param == kLfoFrequencyRow || param == kLfoTempoRow));
        if (!monoChanged && !lfoChanged) {
            continue;
        }
        updateTransport();
        const bool mono = row[TarvoGlo_c::kLfoMono + n].getValue() != 0;
        const double rate = mono ? lfo.getPhaseIncrement(set) * kControlStepsPerSample : 0.0;
        if (monoChanged) {
            if (TarvoInst_c* product = getTarvoInstrument(ins)) {
                product->resetSyncPhase(n);
            }
        }
        ins->setSyncRate(n, rate);
        if (lfoChanged) {
            ins->setSyncEnabled(n, lfo.getValue(set, kLfoTempoRow) >= kLfoTempoOffBelow);
        }
    }

    if (concerns(p, TarvoGlo_c::kFilType)) {
        int32_t t = row[TarvoGlo_c::kFilType].getValue();
        t = t < 0 ? 0 : (t > 4 ? 4 : t);
        v0.filterModule().setValue(set, kFilterTypeRow, kFilterTypeOf[t]);
        broadcastParamChange(kRecalcParamChanged, set, &v0.filterModule(), kFilterTypeRow);
    }
    if (concerns(p, TarvoGlo_c::kOscPwOffset)) {
        const int32_t width = row[TarvoGlo_c::kOscPwOffset].getValue() != 0 ? kPulseWidthWithOffset : kPulseWidthPlain;
        for (int32_t o = 0; o < 2; ++o) {
            v0.oscillator(o).setValue(set, kPulseWidthRow, width);
            broadcastParamChange(kRecalcParamChanged, set, &v0.oscillator(o), kPulseWidthRow);
        }
    }
    if (concerns(p, TarvoGlo_c::kVoices)) {
        const Parameter_c& voicesRow = row[TarvoGlo_c::kVoices];
        ins->setPolyphony(voicesRow.isAtInfiniteEnd() ? kVoices : voicesRow.getValue());
    }
}

// Sample rate or tempo changed: the synchronised LFO rates of instrument 0.
void Tarvo_c::onTimingChanged() {
    Instrument_c* ins = getInstrumentOfSet(0);
    Parameter_c* row = globalPart.getRow(0);
    if (!ins || !row) {
        return;
    }
    for (int32_t n = 0; n < 3; ++n) {
        const bool mono = row[TarvoGlo_c::kLfoMono + n].getValue() != 0;
        ins->setSyncRate(n, mono ? voices[0].lfo(n).getPhaseIncrement(0) * kControlStepsPerSample : 0.0);
    }
}

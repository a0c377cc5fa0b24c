// Synth: services on the host-parameter table: the randomiser and the program name.

#include <string>

#include "foundation/parts/Part.h"
#include "foundation/runtime/Random.h"
#include "host/settings/SynGlo.h"
#include "host/synth/Synth.h"

namespace {
// The product's first row (after the two settings rows) holds the program name here.
constexpr int32_t kProgramNameRow = 2;
constexpr int32_t kProgramNameParam = 1;

float random01() { return static_cast<float>(random15()) / static_cast<float>(kRandomMax); }
}  // namespace

// GUI thread.
void Synth::randomizeParams(int32_t instrument, const int32_t* records) {
    if (!records) {
        return;
    }
    // "Generation Range": 0..100, the share of the whole range a parameter may move.
    const float amount =
        globalSettings
            ? static_cast<float>(globalSettings->getValue(0, SynGlo_c::kRowGenerationRange)) * 0.01f
            : 0.0f;
    for (const int32_t* r = records; *r >= 0; ++r) {
        Part_c* part = nullptr;
        int32_t param = -1;
        int32_t set = -1;
        if (!resolveHostParamEntry(*r, &part, &param, &set) || !part || set != instrument) {
            return;  // stops without the refresh
        }
        Parameter_c* p = part->getParameter(set, param);
        if (!p) {
            return;
        }
        if (random01() < amount * 0.666f) {
            p->setNormalised(random01());
            continue;
        }
        // Otherwise a move toward one end by a random share of the distance to it.
        const float h = p->getNormalised();
        const float m = random01();
        const float x = m < 0.5f ? h - (0.5f - m) * amount * 2.0f * h
                                 : h + (m - 0.5f) * amount * 2.0f * (1.0f - h);
        p->setNormalised(x);
        part->parameterChanged(set, param);
    }
    refreshInstrument(instrument);
}

// GUI thread (the host).
void Synth::setProgramName(char* name) {
    CallScope call(*this);
    setInstrumentProgramName(currentInstrument, name);
}

// GUI thread.
void Synth::setInstrumentProgramName(int32_t instrument, const char* name) {
    if (!name || rowCount <= kProgramNameRow || !rowTable[kProgramNameRow].paraSet ||
        !rowTable[kProgramNameRow].instances) {
        return;
    }
    rowTable[kProgramNameRow].paraSet->setText(instrument, kProgramNameParam, name);
    notifyPartParamChanged(rowTable[kProgramNameRow].instances[0], kProgramNameParam, instrument,
                           true);
}

// TarvoTone_c: construction, binding and note start.

#include "engine/product/TarvoTone.h"

#include <cmath>

#include "engine/modules/noise/NoiseTable.h"
#include "engine/product/Tarvo.h"
#include "engine/product/TarvoGlo.h"
#include "engine/product/TarvoInst.h"
#include "foundation/params/Parameter.h"

namespace {
// Amount destinations 10..12 are the amounts of matrix slots 0..2.
constexpr int32_t kFirstAmountDest = 10;
// Ties the destination ids to the header's slot count. Ids 10 to 12 are taken by three slots, so a
// fourth would collide with id 13, the LFO 1 speed.
constexpr int32_t kAmountDests = TarvoTone_c::kAmountSlots;
// Bytes of the router's control blocks and of the snapshotted slot amounts.
constexpr int32_t kControlBytes = TarvoTone_c::kControls * static_cast<int32_t>(sizeof(float));
constexpr int32_t kAmountBytes = kAmountDests * static_cast<int32_t>(sizeof(float));
} // namespace

// Wires the voice to itself: the registered destinations, sources and segments are addresses
// inside this object, so a voice must stay where it was built. What depends on the plug-in follows
// in bindToPlugin.
TarvoTone_c::TarvoTone_c() : Tone_c(false)
{
    // Each voice's construction refills the shared noise table.
    fillNoiseTable();
    // The noise level comes from a per-step array, which bindToPlugin supplies.
    noise.setAmpFromArray(true);

    // The position here becomes the child index and so fixes the order in which notes reach the
    // modules.
    Part_c* const modules[kModules] = {&lfos[0], &lfos[1], &lfos[2], &ampEnv, &filterEnv, &glide,
                                       &osc1,    &osc2,    &noise,   &ringMod, &dist,     &filter};
    for (int32_t i = 0; i < kModules; ++i)
        addChild(i, modules[i]);

    // Destinations (add or scale); ids 10..12 are the amounts of slots 0..2.
    registerDestination(0, &live.osc1Amp, false, false);
    // Ids follow the matrix destination list, not the field order of Controls: id 1 is the third
    // float there. Pitch, symmetry and cutoff add; amplitudes and resonance scale.
    registerDestination(1, &live.osc1Pitch, true, false);
    registerDestination(2, &live.osc1Symmetry, true, false);
    registerDestination(3, &live.osc2Amp, false, false);
    registerDestination(4, &live.osc2Pitch, true, false);
    registerDestination(5, &live.osc2Symmetry, true, false);
    registerDestination(6, &live.cutoff, true, false);
    registerDestination(7, &live.resonance, false, false);
    registerDestination(8, &live.mainAmp, false, false);
    registerDestination(9, &live.mainPitch, true, false);
    for (int32_t j = 0; j < kAmountDests; ++j)
        registerDestination(kFirstAmountDest + j, getSlotAmountPtr(j), true, false);
    registerDestination(13, &live.lfo1Speed, true, false);

    // Sources of the voice itself (id: value, per block, bipolar).
    registerSource(0, keyScalePtr(), true, false);
    registerSource(1, keyPositionPtr(), true, false);
    registerSource(2, velocityBipolarPtr(), true, false);
    registerSource(3, pressureSmoothedPtr(), true, true);
    // Envelopes and LFO move within a block, hence false for the per-block flag. Ids 4 to 12
    // belong to the instrument and are registered at note start.
    registerSource(13, &segments[kSegAmpEnv].value, false, true);
    registerSource(14, &segments[kSegFilEnv].value, false, true);
    registerSource(15, &segments[kSegLfo1].value, false, false);

    ampEnv.connect(&segments[kSegAmpEnv]);
    glide.connect(&segments[kSegGlide]);
    filterEnv.connect(&segments[kSegFilEnv]);
    for (int32_t i = 0; i < 3; ++i)
        lfos[i].connect(&segments[kSegLfo1 + i]);
}

TarvoTone_c::~TarvoTone_c() = default;

// GUI thread (open).
void TarvoTone_c::bindToPlugin(Tarvo_c* owner, TarvoGlo_c* globalPart, int32_t index,
                               float* const* stepArrays)
{
    // Leaves plugin null, which makes startVoice return at once.
    if (owner == nullptr)
        return;
    // The router sees both control blocks as plain float arrays, which the size assertion on
    // Controls permits. The byte counts cover 15 controls and 3 slot amounts.
    attach(owner, globalPart, index, reinterpret_cast<float*>(&saved), reinterpret_cast<float*>(&live),
           kControlBytes, kAmountBytes);
    plugin = owner;
    glo = globalPart;
    if (stepArrays != nullptr)
        for (int32_t i = 0; i < kStepArrays; ++i)
            steps[i] = stepArrays[i];

    osc1.connect(owner, nullptr);
    osc1.setWaveSource(&owner->getWaveSource(0));
    osc1.setControlArrays(steps[kOsc1AmpSteps], steps[kOsc1PitchSteps], steps[kOsc1SymmetrySteps]);
    osc2.connect(owner, nullptr);
    osc2.setWaveSource(&owner->getWaveSource(1));
    osc2.setControlArrays(steps[kOsc2AmpSteps], steps[kOsc2PitchSteps], steps[kOsc2SymmetrySteps]);
    filter.setControlArrays(steps[kCutoffSteps], steps[kResonanceSteps], steps[kLevelSteps], steps[kPanSteps]);
    noise.connect(owner, nullptr);
    noise.setAmpSteps(steps[kNoiseLevelSteps]);
    // The ring modulator takes its two arrays as a pair or not at all.
    if (steps[kRingGainSteps] != nullptr && steps[kRingDepthSteps] != nullptr)
        ringMod.setArrays(steps[kRingGainSteps], steps[kRingDepthSteps]);
    // Preparation comes after the owner, wave sources and step arrays have been handed over.
    osc1.prepare(kRecalcEnabled);
    osc2.prepare(kRecalcEnabled);
    noise.prepare(kRecalcEnabled);
    filter.prepare(kRecalcEnabled);
}

float TarvoTone_c::globalFloat(int32_t r) const
{
    // Without a bound row, or with a row number out of range, the value reads as 0.
    return globalRow != nullptr && r >= 0 && r < globalRowLength ? globalRow[r].getFloat() : 0.0f;
}

int32_t TarvoTone_c::globalValue(int32_t r) const
{
    return readGlobalValue(r);
}

// Audio thread.
void TarvoTone_c::startVoice(int set, const NoteC_c& newNote, bool keepLevel, bool legato)
{
    if (plugin == nullptr || glo == nullptr)
        return;
    Instrument_c* ins = plugin->getInstrumentOfSet(set);
    if (ins == nullptr)
        return;

    // 1. Glide from the last note of the channel.
    const int32_t channel = newNote.channel < 0 ? 0 : (newNote.channel > 15 ? 15 : newNote.channel);
    // A negative value means the channel has no earlier note to glide from. The glide must learn
    // the note before step 3 starts the modules.
    const int32_t previous = ins->getChannelValue(channel);
    if (previous >= 0)
        glide.setPreviousNote(set, previous, !ins->getChannelFlag(channel));

    // 2. The instrument's smoothed controllers and controllers 16..19.
    if (TarvoInst_c* product = plugin->getTarvoInstrument(ins)) {
        // Registered again for each note because the instrument is known only now, and before step
        // 5 builds the routing.
        registerSource(4, product->smoothedPtr(Instrument_c::kBend), true, false);
        registerSource(5, product->smoothedPtr(Instrument_c::kModulation), true, true);
        registerSource(6, product->smoothedPtr(Instrument_c::kBreath), true, true);
        registerSource(7, product->smoothedPtr(Instrument_c::kFoot), true, true);
        registerSource(8, product->smoothedPtr(Instrument_c::kExpression), true, true);
        for (int32_t i = 0; i < 4; ++i)
            registerSource(9 + i, product->generalPurposePtr(i), true, false);
    }

    // 3. The base voice starts the note on every module.
    Tone_c::startVoice(set, newNote, keepLevel, legato);

    // 4. Mono LFOs follow the instrument's shared phase.
    if (globalRow != nullptr) {
        // Comes after step 3, so the shared phase replaces whatever phase the note start gave the
        // LFO.
        for (int32_t n = 0; n < 3; ++n)
            if (globalValue(TarvoGlo_c::kLfoMono + n) != 0)
                lfos[n].setPhase(static_cast<float>(ins->getSyncPhase(n)));
    }

    // 5. Seven matrix slots.
    buildModRouting(TarvoGlo_c::kModSource, TarvoGlo_c::kModAmount, TarvoGlo_c::kModDest,
                    kFirstAmountDest, kMatrixSlots, kAmountDests);

    // 6. Per-note constants.
    pitchOffset = 0.0f;
    symmetryOffset = 0.0f;
    oscLevel = 0.7f;
    cutoffOffset = 0.0f;
    resonanceOffset = 0.0f;
    // Smoothing continues from the filter's own output value instead of jumping from 0.
    cutoffSmoothed = filter.getOutputValue(0);
    const float depth = globalFloat(TarvoGlo_c::kEnvDepth);
    // Sign and size are kept apart: a stored -25 reads as -0.25 and gives envInvert 1 and envDepth
    // 0.25.
    envInvert = depth < 0.0f ? 1 : 0;
    envDepth = std::fabs(depth);
    // Maps bipolar velocity to a factor around 0.5. At the default depth 0.90, velocity 1 gives
    // 0.95 and -1 gives 0.05; at depth 0 the factor is 0.5 for any velocity.
    velocityLevel = (globalFloat(TarvoGlo_c::kVelToVol) * getVelocityBipolar() + 1.0f) * 0.5f;
    fmSourceIsNoise = globalValue(TarvoGlo_c::kFilterFmSource) == TarvoGlo_c::kFmNoise ? 1 : 0;
}

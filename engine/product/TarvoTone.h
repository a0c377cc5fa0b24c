#pragma once
// TarvoTone_c: one voice of the synthesizer (the plug-in holds 16). It owns the twelve
// sound modules of a voice, registers the router's modulation sources and destinations,
// computes its modules' control values once per block and once per 8-sample control step,
// and renders the modules in a fixed order through the plug-in's voice buses.
//
// Module order (children 0..11, the order in which note-on, note-off and quick release
// reach them): LFO 1..3, amplitude envelope, filter envelope, glide, oscillator 1 and 2,
// noise, ring modulator, distortion, filter.
//
// Pitch values are in units of 48 semitones (1.0 = 4 octaves), the oscillators' unit.
//
// The per-step control arrays (one float per control step of a block, at most 32) belong
// to the plug-in object and are shared by all voices: the instrument renders its voices
// one after another.
//
// Threads: construction and bindToPlugin on the GUI thread at the open; startVoice and
// render on the audio thread.

#include <cstdint>

#include "engine/modules/base/ModSegment.h"
#include "engine/modules/envelope/EnvADSFR.h"
#include "engine/modules/filter/FilterSV3.h"
#include "engine/modules/glide/RampGlide.h"
#include "engine/modules/lfo/LFO.h"
#include "engine/modules/noise/OscNoiseWPB.h"
#include "engine/modules/ringdist/DistSimp2.h"
#include "engine/modules/ringdist/RingMod.h"
#include "engine/modules/wave/OscDigital3.h"
#include "engine/tone/Tone.h"

class Tarvo_c;
class TarvoGlo_c;

class TarvoTone_c : public Tone_c {
public:
    static constexpr int32_t kModules = 12;
    static constexpr int32_t kControls = 15;     // control values of the router blocks
    static constexpr int32_t kStepArrays = 15;   // per-step arrays handed to the modules
    static constexpr int32_t kMatrixSlots = 7;   // matrix slots the voice routes
    static constexpr int32_t kAmountSlots = 3;   // slots whose amounts modulation can reach
    // Order of the modulator segments.
    enum Segment : int32_t { kSegAmpEnv = 0, kSegGlide, kSegFilEnv, kSegLfo1, kSegLfo2, kSegLfo3, kSegments };
    // The per-step arrays, in the order of the plug-in's control blocks.
    enum StepArray : int32_t {
        kOsc1AmpSteps = 0,
        kOsc1PitchSteps,
        kOsc1SymmetrySteps,
        kOsc2AmpSteps,
        kOsc2PitchSteps,
        kOsc2SymmetrySteps,
        kCutoffSteps,
        kResonanceSteps,
        kLevelSteps,
        kPanSteps,
        kNoiseLevelSteps,
        kRingGainSteps,
        kRingDepthSteps,
        kOsc1LevelSteps,
        kFilterFmDepthSteps
    };
    // The control values of the router blocks.
    struct Controls {
        float osc1Amp = 0.0f;
        float osc2Amp = 0.0f;
        float osc1Pitch = 0.0f;
        float osc2Pitch = 0.0f;
        float osc1Symmetry = 0.0f;
        float osc2Symmetry = 0.0f;
        float cutoff = 0.0f;       // normalised log cutoff offset
        float resonance = 0.0f;
        float mainAmp = 0.0f;
        float mainPitch = 0.0f;
        float lfo1Speed = 0.0f;
        float lfo2Speed = 0.0f;
        float noiseLevel = 0.0f;
        float ringModMix = 0.0f;
        float filterFmDepth = 0.0f;
    };
    static_assert(sizeof(Controls) == kControls * sizeof(float), "control block layout");

    TarvoTone_c();
    ~TarvoTone_c() override;

    // GUI thread (open). Nothing without a plug-in. stepArrays: the plug-in's kStepArrays
    // blocks of at least kMaxBlockSteps floats each.
    void bindToPlugin(Tarvo_c* plugin, TarvoGlo_c* globalPart, int32_t voiceIndex,
                      float* const* stepArrays);

    // Audio thread.
    void startVoice(int set, const NoteC_c& note, bool keepLevel, bool legato) override;
    // Audio thread: frames 1..256 (longer calls are cut to 256); true when the voice has
    // ended (its amplitude envelope has come to rest).
    bool render(int frames) override;

    // --- modules --------------------------------------------------------------------------
    LFO_c& lfo(int32_t i) { return lfos[i < 0 ? 0 : (i > 2 ? 2 : i)]; }
    EnvADSFR_c& ampEnvelope() { return ampEnv; }
    EnvADSFR_c& filterEnvelope() { return filterEnv; }
    RampGlide_c& glideModule() { return glide; }
    OscDigital3_c& oscillator(int32_t i) { return i == 1 ? osc2 : osc1; }
    OscNoiseWPB_c& noiseModule() { return noise; }
    RingMod_c& ringModulator() { return ringMod; }
    DistSimp2_c& distortion() { return dist; }
    FilterSV3_c& filterModule() { return filter; }

    // --- state for tests and the editor -----------------------------------------------------
    const Controls& getLiveControls() const { return live; }
    const ModSegment_c& getSegment(int32_t i) const { return segments[i < 0 ? 0 : (i >= kSegments ? kSegments - 1 : i)]; }
    float getVelocityLevel() const { return velocityLevel; }
    float getEnvRange() const { return envRange; }
    float getCutoffSmoothed() const { return cutoffSmoothed; }
    bool isRingModOn() const { return ringModOn != 0; }
    bool isFmSourceNoise() const { return fmSourceIsNoise != 0; }
    const float* getStepArray(int32_t i) const { return i >= 0 && i < kStepArrays ? steps[i] : nullptr; }

private:
    void setupBlock();
    // The router works on this voice's own control blocks (bound at the open), of their
    // full sizes.
    bool ownControlBlocks() const;
    // Both return the steps run: all of them, or up to the one in which the amplitude
    // envelope came to rest.
    int32_t runSteps(int32_t stepCount);
    int32_t stretchLength(int32_t stepsLeft) const;
    int32_t runPlainSteps(int32_t stepCount, float bendPitch);
    int32_t runModulatedSteps(int32_t stepCount, float bendPitch);
    void writeStep(int32_t k, float bendPitch);
    void advanceModulators(int32_t used, bool followSpeeds);
    void renderModules(int32_t frames);
    float globalFloat(int32_t row) const;
    int32_t globalValue(int32_t row) const;

    // Modules, in child order.
    LFO_c lfos[3];
    EnvADSFR_c ampEnv;
    EnvADSFR_c filterEnv;
    RampGlide_c glide;
    OscDigital3_c osc1;
    OscDigital3_c osc2;
    OscNoiseWPB_c noise;
    RingMod_c ringMod;
    DistSimp2_c dist;
    FilterSV3_c filter;

    float* steps[kStepArrays] = {};          // borrowed from the plug-in
    ModSegment_c segments[kSegments];        // in Segment order
    Controls saved;                          // the router's control blocks
    Controls live;
    float envRange = 0.0f;                   // filter envelope reach in the current step
    float blockBendPitch = 0.0f;             // the bend's pitch, taken with the block's values
    uint32_t setupMessages = 0;              // the instrument's message count at that time
    Tarvo_c* plugin = nullptr;
    TarvoGlo_c* glo = nullptr;
    // Per-voice constants, set at every note start.
    float pitchOffset = 0.0f;
    float symmetryOffset = 0.0f;
    float oscLevel = 0.7f;
    float cutoffOffset = 0.0f;
    float resonanceOffset = 0.0f;
    float cutoffSmoothed = 0.0f;             // the filter's own cutoff, smoothed per step
    uint8_t envInvert = 0;                   // the filter envelope depth is negative
    uint8_t ringModOn = 0;                   // "RingMod OOL"
    float envDepth = 0.0f;                   // |"EnvDepth0"|
    float velocityLevel = 0.0f;              // velocity factor of the amplitude
    uint8_t fmSourceIsNoise = 0;             // "Filter FM Source" is "Noise"
};

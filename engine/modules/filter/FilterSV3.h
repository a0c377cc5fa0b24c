#pragma once
// FilterSV3_c: the per-voice state-variable filter (type "VFS0") in nine types
// (FilterKernels.h).
//
// The voice binds four control arrays of one value per 8-sample control step (cutoff as a
// normalised log value 0..1, resonance 0..1, level, pan); with a cutoff array bound the
// filter is "modulated" and uses the per-step kernels (or the FM kernels when the voice has
// filled the FM input for the piece and set render mode 1, or the stereo kernels for stereo
// input content). Without control arrays the fixed-cutoff kernels use "Cutoff" directly.
// The voice reads back the normalised log cutoff and the resonance factor
// (getOutputValue 0 and 1) as the base of the matrix's cutoff and resonance destinations.
//
// Threads: render and startNote on the audio thread. recalc with a parameter change runs on
// the thread that sets it, possibly while the audio thread renders: it writes cutoffFactor,
// logCutoff, resonanceFactor and filterType, each one atomic 32-bit value the renderer
// reads whole (filterType once per call).

#include <atomic>
#include <cstdint>

#include "engine/modules/base/VariatorBase.h"
#include "engine/modules/filter/FilterKernels.h"

class FilterBatch_c;

class FilterSV3_c : public VariatorTone_c {
public:
    enum Param : int32_t { kVersion, kOnOff, kType, kCutoff, kResonance, kRoutBal, kCutKeyF, kParamCount };
    static constexpr int32_t kMaxFrames = 256;

    FilterSV3_c() = default;
    ~FilterSV3_c() override = default;

    void setSampleRate(float rate) override;
    void defineParameters(ParaSet_c** perType, int32_t sets) override;
    int32_t getTypeCode() const override;
    // 0: normalised log cutoff (1.0 at 20000 Hz, 0 eight octaves lower); 1: resonance 0..1.
    float getOutputValue(int32_t index) override;
    void recalc(int32_t reason, int32_t set, int32_t param) override;
    void startNote(int32_t set, Note_c note, bool keepLevel) override;
    void checkReady() override;
    // The dispatcher: picks the family and the type's kernel once per call.
    void render(int32_t frames) override;
    // As render, but a mono per-step call adding into mono content is handed to the batch
    // (when it is open and takes it), which runs it at its flush; any other call flushes
    // the batch first, so the adds reach the output in voice order.
    void renderInto(FilterBatch_c* batch, int32_t frames);
    void renderOutputStage(int32_t frames) override;

    // Binding by the voice; a non-null cutoff array makes the filter modulated.
    void setControlArrays(const float* cutoff, const float* resonance, const float* level, const float* pan);

    bool isModulated() const { return modulated != 0; }
    float getCutoffFactor() const { return cutoffFactor.load(std::memory_order_relaxed); }
    int32_t getFilterType() const { return filterType.load(std::memory_order_relaxed); }
    const svf::State& getState() const { return state; }
    svf::State& editState() { return state; }

private:
    std::atomic<float> cutoffFactor{1.0f};   // "Cutoff" x 0.00005, key follow applied
    std::atomic<float> logCutoff{1.0f};      // 1 + log2(cutoffFactor) / 8
    std::atomic<float> resonanceFactor{0.0f}; // 0..1
    const float* cutoffArray = nullptr;
    const float* resonanceArray = nullptr;
    const float* levelArray = nullptr;
    const float* panArray = nullptr;
    uint8_t modulated = 0;
    svf::State state;                        // coefficients, gains and the four sections
    std::atomic<int32_t> filterType{0};
};

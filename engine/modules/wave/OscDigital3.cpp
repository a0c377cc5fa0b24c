/*
 * Plays wave tables into a mono output bus; the plain, frequency-modulated and amplitude-modulated
 * forms share renderKernel. checkReady accepts notes only once the control arrays and wave source
 * are bound, and startNote then sets the table and base increment that rendering relies on. Each
 * copy keeps its own phase and range offset, which renderKernel loads before the sample loop and
 * stores after it. render takes a short path for copy 0 when spread is negligible and otherwise
 * hands over to the base class.
 */
#include "engine/modules/wave/OscDigital3.h"

#include <cstring>

#include "engine/buses/InBuffer2.h"
#include "foundation/parts/PartTypeCodes.h"
#include "foundation/runtime/Random.h"

OscDigital3_c::OscDigital3_c() : Generator_c(false)
{
    unisonCount = 3;
}

void OscDigital3_c::setSampleRate(float rate)
{
    Part_c::setSampleRate(rate);
}

int32_t OscDigital3_c::getTypeCode() const
{
    return kTypeOscDigital;
}

void OscDigital3_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    if (!beginDefinition(perType, sets, kParamCount))
        return;
    defParam(kVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
    defParam(kOnOff)->defineSwitch("S0 On/Off", 1);
    defParam(kCent)->defineNumeric("Cent", "cent", 0.0f, -100, 100, 0, 0);
    defParam(kOctave)->defineNumeric("Octave", "", 0.0f, -2, 7, 0, 0);
    defParam(kSemitone)->defineNumeric("Semitone", "", 0.0f, -11, 11, 0, 0);
    defParam(kTrack)->defineSwitch("Track", 1);
    defParam(kFreeRun)->defineSwitch("FreeRun", 0);
    defParam(kPulseWidth)->defineNumeric("PW", "", 0.0f, 1, 99, 2, 50);
    defParam(kPhase)->defineNumeric("Phase", "", 0.0f, 0, 100, 2, 0);
    paraSet->copyFirstSetToAll();
}

void OscDigital3_c::setControlArrays(const float* amp, const float* pitch, const float* width)
{
    ampSteps = amp;
    pitchSteps = pitch;
    widthSteps = width;
}

void OscDigital3_c::checkReady()
{
    Part_c::checkReady();
    // All three control arrays are required, since renderKernel has no fallback for a null one.
    active = ampSteps != nullptr && pitchSteps != nullptr && widthSteps != nullptr && paraSet != nullptr &&
             waveSource != nullptr && sampleRate > 1000.0f;
}

void OscDigital3_c::startNote(int32_t set, Note_c note, bool keepLevel)
{
    if (!active)
        return;
    Generator_c::startNote(set, note, keepLevel);
    if (row == nullptr)
        return;
    const Note_c n = lastNote;
    // In 1024ths of a cycle per sample: 440 Hz at a rate of 44100 gives about 10.22.
    baseIncrement = getFrequency(n, kTrack, kOctave, kSemitone, kCent) * sampleRateInv * 1024.0f;
    const int32_t p = getPitch(n, kTrack, kOctave, kSemitone);
    // Replaces the key, which n still holds; renderKernel passes this index to the kernel.
    lastNote.key = p; // the pitch index of this note
    const WaveSample* t = nullptr;
    float factor = 1.0f;
    waveSource->getTable(currentSet, p, &t, &factor);
    table = t; // no answer: silence for this note
    baseIncrement = factor * baseIncrement;
    // Reset even with keepLevel, because the table was just chosen for the new pitch and an old
    // offset would not belong to it.
    for (int32_t c = 0; c < unisonCount; ++c)
        copyRanges[c] = 0;
    if (!keepLevel) {
        const bool freeRun = row[kFreeRun].isOn();
        // With free run each copy draws its own start in 0..1023; otherwise all copies start
        // together, a Phase value of 0.25 being position 256.
        for (int32_t c = 0; c < unisonCount; ++c)
            copyPhases[c] = freeRun ? static_cast<double>(random15() % 1024) : row[kPhase].getFloat() * 1024.0f;
        // A width value of 0.5 gives 0.05, and 0.01 gives -0.93. Under keepLevel the previous
        // offset stays.
        widthOffset = row[kPulseWidth].getFloat() * 2.0f - 0.95f;
    }
}

const WaveSample* OscDigital3_c::lookupTable(void* self, int32_t pitchIndex)
{
    // self is the context pointer that renderKernel puts into the lookup.
    auto* o = static_cast<OscDigital3_c*>(self);
    const WaveSample* t = nullptr;
    float factor = 1.0f; // not used on a range change
    o->waveSource->getTable(o->currentSet, pitchIndex, &t, &factor);
    return t;
}

template <int M>
bool OscDigital3_c::renderKernel(int32_t frames, int32_t copy)
{
    // copy indexes the phase, range, cache and sync arrays, so its range is checked before any of
    // them is touched.
    if (copy < 0 || copy >= kMaxCopies || frames <= 0 || output == nullptr || table == nullptr ||
        waveSource == nullptr || ampSteps == nullptr || pitchSteps == nullptr || widthSteps == nullptr)
        return false;
    if (frames > kMaxFrames)
        frames = kMaxFrames;
    const float* in = nullptr;
    if (M != osc::kPlain && (input == nullptr || !input->getMonoRead(&in, false)))
        return false;
    float* out = nullptr;
    if (!output->beginMonoWrite(&out, false))
        return false;
    // baseIncrement itself stays unchanged, so every render applies pitchFactor to the note's own
    // value and factors do not pile up.
    copyIncrement = baseIncrement * pitchFactor;
    phase = copyPhases[copy];
    rangeOffset = copyRanges[copy];

    osc::CopyState st;
    st.phase = phase;
    st.rangeOffset = rangeOffset;
    st.table = table;
    st.cache = &stepCaches[copy];
    osc::Controls c;
    c.amp = ampSteps;
    c.pitch = pitchSteps;
    c.width = widthSteps;
    c.increment = copyIncrement;
    c.widthOffset = widthOffset;
    c.pitchIndex = lastNote.key;
    osc::TableLookup lookup;
    lookup.fn = &OscDigital3_c::lookupTable;
    lookup.context = this;
    // Only the plain form passes a sync bitmap; the modulated forms run without one.
    uint32_t* bits = (M == osc::kPlain && syncEnabled && syncBitmaps != nullptr) ? syncBitmaps[copy] : nullptr;
    if (bits != nullptr)
        osc::render<M, true>(st, c, lookup, out, in, frames, bits);
    else
        osc::render<M, false>(st, c, lookup, out, in, frames, nullptr);

    phase = st.phase;
    rangeOffset = st.rangeOffset;
    table = st.table;
    // Without this the copy's next block would start again from the old phase.
    copyPhases[copy] = phase;
    copyRanges[copy] = rangeOffset;
    output->endMonoWrite();
    return false;
}

bool OscDigital3_c::render(int32_t frames)
{
    if (spread > 0.001f)
        return Generator_c::render(frames);
    // Generator_c::render and renderCopy for copy 0, with the kernel called directly.
    pitchFactor = 1.0f;
    // One byte per 8 frames, rounded up: 9 frames clear 2 bytes. This comes before the kernel so
    // that marks of the previous block do not remain.
    if (syncEnabled && syncBitmaps != nullptr && syncBitmaps[0] != nullptr && frames > 0)
        std::memset(syncBitmaps[0], 0, static_cast<size_t>((frames - 1) / 8 + 1));
    bool result = false;
    // Modes other than 0, 1 and 2 render nothing and give false.
    switch (renderMode) {
    case 0: result = renderKernel<osc::kPlain>(frames, 0); break;
    case 1: result = renderKernel<osc::kFrequencyModulated>(frames, 0); break;
    case 2: result = renderKernel<osc::kAmplitudeModulated>(frames, 0); break;
    default: break;
    }
    return result && renderResultMask != 0;
}

bool OscDigital3_c::renderPlain(int32_t frames, int32_t copy)
{
    return renderKernel<osc::kPlain>(frames, copy);
}

bool OscDigital3_c::renderAM(int32_t frames, int32_t copy)
{
    return renderKernel<osc::kAmplitudeModulated>(frames, copy);
}

bool OscDigital3_c::renderFM(int32_t frames, int32_t copy)
{
    return renderKernel<osc::kFrequencyModulated>(frames, copy);
}

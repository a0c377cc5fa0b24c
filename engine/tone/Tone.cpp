// Tone_c: construction, attach, note start and the voice interface.

#include "engine/tone/Tone.h"

#include <cmath>

#include "engine/tone/VoiceOwner.h"
#include "foundation/params/ParaSet.h"
#include "foundation/params/SafeDiv.h"
#include "foundation/parts/Part.h"

namespace {
// The limits take over only at extreme rates: 44100 Hz gives about 0.032, while rates below 5600
// Hz are held at 0.25 and rates above 560000 Hz at 0.0025.
constexpr float kPressureCoefficientMin = 0.0025f;
constexpr float kPressureCoefficientMax = 0.25f;
constexpr float kPressureCoefficientHz = 1400.0f;  // coefficient = 1400 / sample rate
constexpr float kLinkedBend = -0.0000001f;         // a down amount below this is "link"

float clampFloat(float x, float lo, float hi)
{
    if (!(x >= lo))  // also a NaN
        return lo;
    return x > hi ? hi : x;
}

int32_t clampInt(int32_t x, int32_t lo, int32_t hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}
} // namespace

Tone_c::Tone_c(bool bipolarScale) : bipolarScaleLists(bipolarScale ? 1 : 0)
{
    for (int32_t i = 0; i < kSources; ++i)
        sources[i] = &constantOne;
    // Ids from kDefaultTargets up keep their null pointer until registered, so whoever takes a
    // pointer from getDestinationPtr must check it.
    for (int32_t i = 0; i < kDefaultTargets; ++i)
        destinations[i] = &defaultTarget;
    clearLists();
}

Tone_c::~Tone_c() = default;

void Tone_c::setSampleRate(float rate)
{
    PartGroup_c::setSampleRate(rate);
    pressureCoefficient = clampFloat(safeDiv(kPressureCoefficientHz, rate), kPressureCoefficientMin,
                                     kPressureCoefficientMax);
}

void Tone_c::attach(VoiceOwner_i* newOwner, Part_c* newGlobalPart, int32_t index, float* saved,
                    float* live, int32_t bytes, int32_t amounts)
{
    // Both checks come before the first assignment, so a rejected call leaves an earlier
    // attachment whole.
    if (newOwner == nullptr || newGlobalPart == nullptr)
        return;
    if (bytes != 0 && (saved == nullptr || live == nullptr))
        return;
    voiceOwner = newOwner;
    globalPart = newGlobalPart;
    voiceIndex = index;
    savedControls = saved;
    liveControls = live;
    controlBytes = bytes < 0 ? 0 : bytes;
    // The snapshot size can never exceed the slotAmounts array, whatever the caller passes.
    amountBytes = clampInt(amounts, 0, static_cast<int32_t>(sizeof slotAmounts));
}

void Tone_c::startVoice(int set, const NoteC_c& newNote, bool keepLevel, bool legato)
{
    if (voiceOwner == nullptr)
        return;

    voiceSet = set;
    instrument = voiceOwner->getInstrumentOfSet(set);
    // The key and velocity are clamped once here, so every factor and every module sees
    // the same note (a note from outside may carry anything).
    note.key = clampInt(newNote.key, 0, 127);
    note.velocity = clampInt(newNote.velocity, 0, 127);
    note.channel = newNote.channel;
    // Cleared first so that a set without a row leaves length 0 rather than the previous note's
    // row and length.
    globalRow = nullptr;
    globalRowLength = 0;
    if (globalPart != nullptr && globalPart->getParaSet() != nullptr) {
        globalRow = globalPart->getRow(set);
        if (globalRow != nullptr)
            globalRowLength = globalPart->getParaSet()->getParamsPerSet();
    }
    smoothCounter = 0;
    frameSurplus = 0;
    freshNote = true;

    // Key factors.
    const double k = static_cast<double>(note.key) * (1.0 / 127.0) * 2.0 - 1.0;
    keyPosition = static_cast<float>(k);
    // The sign of k survives because only one factor is absolute. Key 100 gives k = 0.575 and a
    // scale of 0.66; the clamp holds the ends from |k| of about 0.71 outwards.
    keyScale = clampFloat(static_cast<float>(2.0 * std::fabs(k) * k), -1.0f, 1.0f);
    keyFollow = static_cast<float>(note.key - 60) * 0.020833334f;

    // Velocity curve: u = 0 linear, u = 1 exponential (a factor e per 20 steps below 127).
    const float u = clampFloat(voiceOwner->getVelocityCurve(), 0.0f, 1.0f);
    const float v = static_cast<float>(note.velocity);
    // Both curves meet at 1 for velocity 127. Velocity 64 gives 0.50 with u = 0 but 0.043 with u =
    // 1, and velocity 0 stays slightly above zero on the exponential curve.
    const float w = u * std::exp((v - 127.0f) * 0.05f) + (1.0f - u) * v / 127.0f;
    velocityUnipolar = w;
    velocityBipolar = 2.0f * w - 1.0f;

    // Pressure starts at the instrument's channel pressure, without gliding into it.
    setChannelPressure(instrument != nullptr ? voiceOwner->getChannelPressure(instrument) : 0.0f);
    // Also drops the last note's aftertouch from the sum, so pressureTarget is final before it is
    // copied to the smoothed value.
    setPolyPressure(0.0f);
    pressureSmoothed = pressureTarget;

    // Runs after the key, velocity and pressure values are set, so modules started here find those
    // of the new note.
    PartGroup_c::noteOn(set, Note_c(note.key, note.velocity), keepLevel, legato);

    // Bend ranges in pitch units, scaled by the tuning's step size.
    bendUp = static_cast<float>(voiceOwner->getBendUpSemitones(set)) * kSemitone;
    bendDown = static_cast<float>(voiceOwner->getBendDownSemitones(set)) * kSemitone;
    // Any negative down amount mirrors the up range: up 2 and down -1 bend 2 semitones both ways,
    // while down 0 stays 0. This precedes the tuning scale, so each range is scaled once.
    if (bendDown < kLinkedBend)
        bendDown = bendUp;
    float step = voiceOwner->getTuningStepSize();
    if (!std::isfinite(step))
        step = 1.0f;
    bendUp *= step;
    bendDown *= step;
}

bool Tone_c::render(int /*frames*/)
{
    return true;
}

float* Tone_c::getSlotAmountPtr(int32_t slot)
{
    return slot >= 0 && slot < kSlots ? &slotAmounts[slot] : nullptr;
}

void Tone_c::setPolyPressure(float value)
{
    polyPressure = value;
    // The sum is not clamped, so two full pressures give a target of 2.
    pressureTarget = value + channelPressure;
}

void Tone_c::setChannelPressure(float value)
{
    channelPressure = value;
    pressureTarget = polyPressure + value;
}

float* Tone_c::getDestinationPtr(int32_t /*slot*/, int32_t destination)
{
    return destination >= 0 && destination < kDestinations ? destinations[destination] : nullptr;
}

void Tone_c::voiceNoteOff(int key, int releaseVelocity)
{
    // voiceSet is -1 until the first startVoice and is not cleared on release.
    if (voiceSet < 0)
        return;
    PartGroup_c::noteOff(voiceSet, Note_c(key, releaseVelocity));
}

void Tone_c::setZoneWeight(float weight)
{
    zoneWeight = clampFloat(weight, 0.0f, 1.0f);
}

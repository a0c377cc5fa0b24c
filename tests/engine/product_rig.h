#pragma once
// A plug-in object driven the way a host drives it: created through the entry function,
// opened, given a sample rate and block size, resumed, then fed MIDI and asked for audio
// block by block. Parameters are set through the host's setParameter with the normalised
// position of the wanted stored value.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/product/EntryPoint.h"
#include "engine/product/Tarvo.h"
#include "foundation/params/Parameter.h"
#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/VstEvents.h"

namespace producttest {

// Answers the version and keeps the MIDI messages the plug-in sends (status, data 1,
// data 2; cleared by the tests that read them).
struct RigHost {
    static std::vector<std::array<uint8_t, 3>>& sent()
    {
        static std::vector<std::array<uint8_t, 3>> messages;
        return messages;
    }
    static intptr_t VSTCALL callback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
    {
        if (opcode == audioMasterVersion)
            return 2400;
        if (opcode == audioMasterProcessEvents && ptr != nullptr) {
            const VstEvents* list = static_cast<const VstEvents*>(ptr);
            for (int32_t i = 0; i < list->numEvents; ++i) {
                const VstEvent* e = list->events[i];
                if (e != nullptr && e->type == kVstMidiType) {
                    const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
                    sent().push_back({static_cast<uint8_t>(m->midiData[0]), static_cast<uint8_t>(m->midiData[1]),
                                      static_cast<uint8_t>(m->midiData[2])});
                }
            }
            return 1;
        }
        return 0;
    }
};

// Host-parameter records the tests use.
enum Record : int32_t {
    kOsc1Wave1 = 0,
    kOsc2Wave1 = 1,
    kOsc1Wave2 = 2,
    kOsc2Wave2 = 3,
    kFilterCutoff = 11,
    kAmpAttack = 16,
    kAmpRelease = 24,
    kMainVolume = 48,
    kVelocity = 49,
    kDrive = 56,
    kDetune = 61,
    kOscBalance = 62,
    kChorusWet = 64,
    kModAmount1 = 41,
};
constexpr int32_t kSineWave = 0;

class Rig {
public:
    explicit Rig(float rate = 44100.0f, int32_t block = 256) : blockSize(block)
    {
        effect = tarvoPluginMain(&RigHost::callback);
        if (effect == nullptr)
            return;
        plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(effect));
        call(effOpen);
        call(effSetSampleRate, 0, 0, nullptr, rate);
        call(effSetBlockSize, 0, block);
        call(effMainsChanged, 0, 1);
    }
    ~Rig()
    {
        if (effect != nullptr) {
            call(effMainsChanged, 0, 0);
            call(effClose);
        }
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Sets a record to a stored value through the host's setParameter.
    void set(int32_t record, int32_t value)
    {
        Parameter_c* p = plugin->getHostParamObject(record);
        ASSERT_NE(p, nullptr) << "record " << record;
        plugin->setParameter(record, p->normalisedOf(value));
        ASSERT_EQ(plugin->getHostParamValue(record), value) << "record " << record;
    }
    // A row of the global sound part of instrument 0 (for the rows the host does not see).
    void setGlobal(int32_t row, int32_t value)
    {
        plugin->getGlobalPart().setValue(0, row, value);
        ASSERT_EQ(plugin->getGlobalPart().getValue(0, row), value) << "row " << row;
    }
    int32_t value(int32_t record) { return plugin->getHostParamValue(record); }

    // Sine waves in both oscillators, the chorus dry only: a plain tone to measure.
    void plainSine()
    {
        for (int32_t r : {kOsc1Wave1, kOsc2Wave1, kOsc1Wave2, kOsc2Wave2})
            set(r, kSineWave);
        set(kChorusWet, 0);
    }

    // One MIDI message at a frame of the next block.
    void midi(uint8_t status, uint8_t d1, uint8_t d2, int32_t frame = 0)
    {
        VstMidiEvent m{};
        m.type = kVstMidiType;
        m.byteSize = sizeof(VstMidiEvent);
        m.deltaFrames = frame;
        m.midiData[0] = static_cast<char>(status);
        m.midiData[1] = static_cast<char>(d1);
        m.midiData[2] = static_cast<char>(d2);
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&m);
        call(effProcessEvents, 0, 0, &list);
    }
    void noteOn(int key, int velocity = 100) { midi(0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)); }
    void noteOff(int key) { midi(0x80, static_cast<uint8_t>(key), 64); }

    // Renders frames in host blocks of blockSize (the last one shorter), appended to left
    // and right.
    void render(int32_t frames)
    {
        std::vector<float> l(static_cast<size_t>(blockSize)), r(static_cast<size_t>(blockSize));
        while (frames > 0) {
            const int32_t n = frames < blockSize ? frames : blockSize;
            float* outs[2] = {l.data(), r.data()};
            effect->processReplacing(effect, nullptr, outs, n);
            left.insert(left.end(), l.begin(), l.begin() + n);
            right.insert(right.end(), r.begin(), r.begin() + n);
            frames -= n;
        }
    }
    void renderSeconds(double s) { render(static_cast<int32_t>(s * rate())); }
    float rate() const { return plugin->getSynthSampleRate(); }
    void clear()
    {
        left.clear();
        right.clear();
    }

    AEffect* effect = nullptr;
    Tarvo_c* plugin = nullptr;
    int32_t blockSize;
    std::vector<float> left;
    std::vector<float> right;
};

// Root mean square of x[from, to).
inline double rms(const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0.0;
    to = to < x.size() ? to : x.size();
    for (size_t i = from; i < to; ++i)
        s += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(s / static_cast<double>(to - from)) : 0.0;
}

// Frequency of a steady tone from its rising zero crossings in x[from, to), Hz.
inline double frequencyOf(const std::vector<float>& x, size_t from, size_t to, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = static_cast<double>(i - 1) + x[i - 1] / (static_cast<double>(x[i - 1]) - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}

} // namespace producttest

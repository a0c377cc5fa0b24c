// How the host cuts its blocks, seen through the effect record: the same events give the
// same samples in blocks of any length, and nothing is written outside the host's buffers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/modules/chorus/Chorus1.h"
#include "foundation/parts/Part.h"
#include "tests/engine/product_rig.h"

namespace {

using producttest::Rig;
using producttest::rms;
namespace rec = producttest;

// One MIDI message at an absolute frame of the render.
struct Event {
    int32_t frame;
    uint8_t status, data1, data2;
};

// Guard floats on both sides of every host channel; a write outside the channel shows.
constexpr int32_t kGuard = 64;
constexpr float kGuardValue = 12345.0f;

// Renders `total` frames in blocks whose lengths repeat `cuts` (the last block shorter),
// handing every event to the block that holds its frame. Returns the left and right
// channels one after the other; fails the test when a guard float changed.
std::vector<float> renderCut(Rig& rig, std::vector<Event> events, const std::vector<int32_t>& cuts, int32_t total)
{
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    std::vector<float> out(static_cast<size_t>(total) * 2);
    size_t next = 0;
    size_t cut = 0;
    for (int32_t at = 0; at < total;) {
        int32_t n = cuts[cut++ % cuts.size()];
        if (n > total - at)
            n = total - at;
        std::vector<VstMidiEvent> midi;
        for (; next < events.size() && events[next].frame < at + n; ++next) {
            VstMidiEvent m{};
            m.type = kVstMidiType;
            m.byteSize = sizeof(VstMidiEvent);
            m.deltaFrames = events[next].frame - at;
            m.midiData[0] = static_cast<char>(events[next].status);
            m.midiData[1] = static_cast<char>(events[next].data1);
            m.midiData[2] = static_cast<char>(events[next].data2);
            midi.push_back(m);
        }
        if (!midi.empty()) {
            std::vector<char> list(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
            auto* l = reinterpret_cast<VstEvents*>(list.data());
            l->numEvents = static_cast<int32_t>(midi.size());
            for (size_t i = 0; i < midi.size(); ++i)
                l->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
            rig.call(effProcessEvents, 0, 0, l);
        }
        std::vector<float> left(static_cast<size_t>(n + 2 * kGuard), kGuardValue);
        std::vector<float> right(left);
        float* outs[2] = {left.data() + kGuard, right.data() + kGuard};
        rig.effect->processReplacing(rig.effect, nullptr, outs, n);
        for (int32_t g = 0; g < kGuard; ++g) {
            const size_t before = static_cast<size_t>(g);
            const size_t after = static_cast<size_t>(kGuard + n + g);
            if (left[before] != kGuardValue || right[before] != kGuardValue || left[after] != kGuardValue ||
                right[after] != kGuardValue) {
                ADD_FAILURE() << "written outside the host's buffers in a block of " << n << " at frame " << at;
                return out;
            }
        }
        std::memcpy(&out[static_cast<size_t>(at)], outs[0], sizeof(float) * static_cast<size_t>(n));
        std::memcpy(&out[static_cast<size_t>(total + at)], outs[1], sizeof(float) * static_cast<size_t>(n));
        at += n;
    }
    return out;
}

// Frame of the first difference, or -1.
int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<int64_t>(i);
    return a.size() == b.size() ? -1 : static_cast<int64_t>(a.size());
}

std::string cutName(const std::vector<int32_t>& cuts)
{
    std::string s;
    for (int32_t c : cuts)
        s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

// A chord whose notes start and end off the 8-frame grid, with pitch bend and modulation
// wheel moving in between.
std::vector<Event> chordEvents()
{
    return {
        {0, 0x90, 48, 100},      {13, 0x90, 55, 90},      {1000, 0x90, 60, 110},   {1003, 0xE0, 0, 80},
        {5000, 0xB0, 1, 90},     {17000, 0xE0, 0, 40},    {20001, 0x90, 67, 70},   {30000, 0x80, 48, 64},
        {2500, 0xD0, 70, 0},     {25005, 0xB0, 7, 90},    {27777, 0xD0, 10, 0},
        {33333, 0xB0, 1, 0},     {40000, 0x80, 55, 64},   {52000, 0x80, 60, 64},   {52001, 0x80, 67, 64},
    };
}

struct BlockCase {
    const char* what;
    const char* name;
    int32_t chorusWet;  // stored value of "Chorus Wet"; 0 is dry
    void (*sound)(Rig& rig);
};

void defaultSound(Rig&) {}

// Matrix slot j: source, destination and amount (-1..1 in ten-thousandths).
void route(Rig& rig, int32_t slot, int32_t source, int32_t destination, int32_t amount)
{
    rig.setGlobal(4 + slot, source);
    rig.setGlobal(52 + slot, destination);
    rig.setGlobal(28 + slot, amount);
}

void setChorusMode(Rig& rig, int32_t mode)
{
    Chorus1_c& chorus = rig.plugin->getProductInstrument().getChorus();
    chorus.setValue(0, Chorus1_c::kMode, mode);
    chorus.recalc(kRecalcParamChanged, 0, Chorus1_c::kMode);
}

// LP24, LFO 1 on the cutoff every control step, the pitch wheel on oscillator 1's pitch once
// per block, the modulation wheel on LFO 1's speed; four chorus taps.
void modulatedSound(Rig& rig)
{
    rig.setGlobal(89, 1);             // "Fil Type" LP24
    route(rig, 0, 15, 6, 3000);       // LFO 1 -> cutoff
    route(rig, 1, 4, 1, 1000);        // pitch wheel -> osc 1 pitch
    route(rig, 2, 5, 13, 5000);       // modulation wheel -> LFO 1 speed
    route(rig, 3, 3, 8, -4000);       // aftertouch -> main amplitude
    setChorusMode(rig, 1);
}

// LP2+ with FM from oscillator 2, the ring modulator in the path, detune. (The noise is
// left out: its start positions are drawn at random, so no two renders share them.)
void everythingSound(Rig& rig)
{
    rig.setGlobal(89, 2);     // LP2+
    rig.setGlobal(98, 1);     // "RingMod OOL"
    rig.setGlobal(97, 50);    // "Ringmod mix" 0.5
    rig.setGlobal(101, 1);    // FM from oscillator 2
    rig.setGlobal(102, 30);   // "Filter FM Depth" 0.3
    rig.setGlobal(86, 150);   // "Detune" 15 cent
    route(rig, 0, 14, 9, 500); // filter envelope -> main pitch
    setChorusMode(rig, 1);
}

void highpassSound(Rig& rig)
{
    rig.setGlobal(89, 4); // HP12
    rig.setGlobal(90, 1); // "Fil Inv"
    rig.setGlobal(81, -50); // "EnvDepth0" -0.5
}

class ProductBlockCuts : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ProductBlockCuts, AnyBlockLengthRendersTheSamplesOf256FrameBlocks)
{
    // Short, uneven and long blocks (longer than the output view's capacity too): the same
    // samples bit for bit, each piece at its own place in the host's buffers.
    constexpr int32_t kTotal = 70000;
    const std::vector<Event> events = chordEvents();
    std::vector<float> reference;
    {
        Rig rig;
        rig.set(rec::kChorusWet, GetParam().chorusWet);
        GetParam().sound(rig);
        reference = renderCut(rig, events, {256}, kTotal);
    }
    ASSERT_GT(rms(reference, 0, kTotal), 0.01);
    const std::vector<std::vector<int32_t>> cuttings = {{1},     {13},    {64},    {300},         {333},
                                                        {512},   {4096},  {16384}, {20000},       {32768},
                                                        {65536}, {16640, 256},     {7, 250, 1, 90, 3, 1000}};
    for (const std::vector<int32_t>& cuts : cuttings) {
        Rig rig;
        rig.set(rec::kChorusWet, GetParam().chorusWet);
        GetParam().sound(rig);
        const std::vector<float> out = renderCut(rig, events, cuts, kTotal);
        EXPECT_EQ(firstDifference(out, reference), -1) << GetParam().what << ", blocks of " << cutName(cuts);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, ProductBlockCuts,
    ::testing::Values(BlockCase{"default sound, chorus dry", "DefaultDry", 0, defaultSound},
                      BlockCase{"default sound, chorus wet", "DefaultWet", 60, defaultSound},
                      BlockCase{"LP24, matrix per step and per block, four taps", "Modulated", 60, modulatedSound},
                      BlockCase{"LP2+, FM, ring modulator, detune", "Everything", 60, everythingSound},
                      BlockCase{"HP12 inverted, negative envelope depth, chorus dry", "Highpass", 0, highpassSound}),
    [](const ::testing::TestParamInfo<BlockCase>& i) { return std::string(i.param.name); });

TEST(ProductEventFlood, TenThousandEventsInOneBlockLeaveNoNoteSounding)
{
    // Eight notes, then a flood of controllers, bends, pressure and program-free traffic
    // that overfills the instrument's queue many times, then the eight note-offs at the
    // block's end: every note is released.
    std::vector<Event> events;
    for (int32_t n = 0; n < 8; ++n)
        events.push_back({n, 0x90, static_cast<uint8_t>(48 + 3 * n), 100});
    for (int32_t i = 0; events.size() < 10000 - 8; ++i) {
        const int32_t at = 8 + i * 4000 / 9984;
        const uint8_t v = static_cast<uint8_t>(i & 0x7F);
        switch (i % 4) {
        case 0: events.push_back({at, 0xE0, 0, v}); break;
        case 1: events.push_back({at, 0xB0, static_cast<uint8_t>(1 + i % 5), v}); break;
        case 2: events.push_back({at, 0xD0, v, 0}); break;
        default: events.push_back({at, 0xA0, static_cast<uint8_t>(48 + 3 * (i % 8)), v}); break;
        }
    }
    for (int32_t n = 0; n < 8; ++n)
        events.push_back({4080 + n, 0x80, static_cast<uint8_t>(48 + 3 * n), 64});
    ASSERT_EQ(events.size(), 10000u);

    Rig rig;
    const std::vector<float> flood = renderCut(rig, events, {4096}, 4096);
    EXPECT_GT(rms(flood, 0, 4096), 0.01);
    EXPECT_GT(rig.plugin->getProductInstrument().getDroppedEvents(), 0u);
    renderCut(rig, {}, {4096}, 44100);  // release 1 ms, chorus tail 10 ms
    EXPECT_EQ(rig.plugin->getProductInstrument().voicesInUse, 0);
    EXPECT_EQ(rig.plugin->getProductInstrument().playingVoices, 0);
}

} // namespace

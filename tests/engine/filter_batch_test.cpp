// Several voices' filters side by side: the interleaved per-step kernels and the batch that
// holds the voices' filter calls must leave every output sample and every filter state
// bit for bit as the voices' own calls one after another would.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/filter/FilterBatch.h"
#include "engine/modules/filter/FilterKernels.h"
#include "engine/modules/filter/FilterSV3.h"
#include "modbase_support.h"

namespace {

// Compares filters run side by side with the same filters run one after another, at two levels.
// The kernel tests build Lane records and pass them to expectJointEqualsSingle, which runs one
// copy through the single kernel and another through the joint one. The fixture tests drive whole
// filter modules through shared buses and control arrays, with and without a batch. Both levels
// draw their signals from this seeded generator, so the two runs of a comparison get identical
// material. Voices add into one output buffer, so the order of the float additions is part of what
// is compared.
uint32_t nextRandom(uint32_t& r)
{
    // The state wraps modulo 2^32, which unsigned arithmetic defines. The shift drops the low
    // eight bits, the weakest ones in a generator of this kind, and leaves a 24-bit number.
    r = r * 1664525u + 1013904223u;
    return r >> 8;
}

float uniform(uint32_t& r, float lo, float hi)
{
    // 16777216 is 2^24, so the fraction runs from 0 to just below 1, and a float holds each 24-bit
    // value exactly.
    return lo + (hi - lo) * static_cast<float>(nextRandom(r)) / 16777216.0f;
}

bool sameBits(const void* a, const void* b, size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}

// Goes field by field so that padding between the fields of State cannot cause a difference. A
// field added to State is only checked once it is listed here. The two sections are compared as
// whole blocks, which relies on their having no padding of their own.
bool sameState(const svf::State& a, const svf::State& b)
{
    return sameBits(&a.gain, &b.gain, sizeof(float)) && sameBits(&a.cutoffCoef, &b.cutoffCoef, sizeof(float)) &&
           sameBits(&a.damping, &b.damping, sizeof(float)) && sameBits(&a.fmSmooth, &b.fmSmooth, sizeof(float)) &&
           sameBits(&a.gainStep, &b.gainStep, sizeof(float)) && sameBits(&a.leftA, &b.leftA, sizeof(svf::Section)) &&
           sameBits(&a.leftB, &b.leftB, sizeof(svf::Section));
}

// One voice's material for the kernels: input, control entries and state.
struct Lane {
    std::vector<float> in, fm;
    // One entry per control step of 8 frames, so 32 entries cover the longest run of 256 frames.
    float cutoff[32], resonance[32], level[32];
    svf::State state;
};

// Lanes that reach the clamps (loud input, high resonance, a cutoff sweep), one quiet lane,
// and optionally a non-finite sample in lane 1.
std::vector<Lane> makeLanes(int lanes, int frames, uint32_t seed, bool nonFinite)
{
    std::vector<Lane> v(static_cast<size_t>(lanes));
    uint32_t r = seed;
    for (int l = 0; l < lanes; ++l) {
        Lane& lane = v[static_cast<size_t>(l)];
        // Lane 0 is the loud one and lane 2 the quiet one, so a two-lane set has no quiet lane.
        const float amp = l == 2 ? 0.001f : (l == 0 ? 4.0f : 0.8f);
        lane.in.resize(static_cast<size_t>(frames));
        for (float& x : lane.in)
            x = uniform(r, -amp, amp);
        // FM inputs that drive the coefficient to both of its limits.
        lane.fm.resize(static_cast<size_t>(frames));
        for (float& x : lane.fm)
            x = uniform(r, -1.5f, l == 1 ? 6.0f : 1.5f);
        for (int c = 0; c < 32; ++c) {
            lane.cutoff[c] = uniform(r, 0.3f, 1.05f);
            // Lane 0 combines full resonance with the loud input, which pushes its state hardest.
            lane.resonance[c] = l == 0 ? 1.0f : uniform(r, 0.0f, 1.0f);
            lane.level[c] = uniform(r, 0.0f, 1.5f);
        }
        // Random starting values, so the lanes begin with states that differ from each other and
        // an exchange of two lanes would show.
        lane.state.cutoffCoef = uniform(r, 0.0f, 1.0f);
        lane.state.gain = uniform(r, 0.0f, 1.0f);
        lane.state.fmSmooth = uniform(r, -1.0f, 1.0f);
    }
    // Needs at least two lanes because lane 1 is addressed directly.
    if (nonFinite && lanes > 1) {
        v[1].in[static_cast<size_t>(frames / 2)] = std::nanf("");
        v[0].fm[static_cast<size_t>(frames / 3)] = INFINITY;
        // Control entries out of range or not finite, in other lanes than the input's NaN.
        Lane& odd = v[static_cast<size_t>(lanes - 1)];
        // The odd values start at entry 1, so the first control step of the first call still runs
        // on ordinary ones.
        odd.cutoff[1] = std::nanf("");
        odd.cutoff[2] = -INFINITY;
        odd.resonance[1] = std::nanf("");
        odd.resonance[3] = -2.0f;
        odd.level[1] = 2e9f;
        odd.level[2] = std::nanf("");
        v[0].level[3] = -INFINITY;
    }
    return v;
}

// Runs the lanes through the single kernel one after another and through the joint kernel
// (three calls, so the states carry over between calls as well); both must leave the same
// output and states.
void expectJointEqualsSingle(svf::Family family, int type, const std::vector<Lane>& lanes, int frames)
{
    const int count = static_cast<int>(lanes.size());
    const svf::LanesKernel k = svf::lanesFor(family, type, count);
    // A fatal assertion leaves only this helper, not the test that called it; here it keeps a null
    // kernel from being called below.
    ASSERT_NE(k, nullptr);
    std::vector<Lane> single = lanes;
    std::vector<Lane> joint = lanes;
    // Starts at 0.25 rather than 0 so that the order of summing shows. From 0, adding lane a and
    // then lane b gives the same as adding a + b at once; from 0.25 the two can round differently.
    std::vector<float> outSingle(static_cast<size_t>(frames), 0.25f), outJoint = outSingle;
    for (int call = 0; call < 3; ++call) {
        for (Lane& lane : single) {
            svf::IO io;
            io.in = lane.in.data();
            io.fm = lane.fm.data();
            io.out = outSingle.data();
            io.cutoff = lane.cutoff;
            io.resonance = lane.resonance;
            io.level = lane.level;
            svf::kernelFor(family, type)(lane.state, io, frames);
        }
        svf::State* states[8];
        svf::IO io[8];
        // The two arrays above hold eight lanes, so the count is checked before they are filled.
        ASSERT_LE(count, 8);
        for (int l = 0; l < count; ++l) {
            Lane& lane = joint[static_cast<size_t>(l)];
            states[l] = &lane.state;
            io[l].in = lane.in.data();
            io[l].fm = lane.fm.data();
            // Every lane points at the same output buffer; the joint kernel must add the lanes to
            // each sample in lane order to match the single runs.
            io[l].out = outJoint.data();
            io[l].cutoff = lane.cutoff;
            io[l].resonance = lane.resonance;
            io[l].level = lane.level;
        }
        k(states, io, frames);
    }
    // One comparison after the third call is enough for the states and the sum, since both build
    // on what the earlier calls left.
    EXPECT_TRUE(sameBits(outSingle.data(), outJoint.data(), sizeof(float) * outSingle.size()));
    for (int l = 0; l < count; ++l)
        EXPECT_TRUE(sameState(single[static_cast<size_t>(l)].state, joint[static_cast<size_t>(l)].state))
            << "lane " << l;
}

// LP2+ lanes whose first sections' lows sit just inside 1 (narrowed to single precision
// they round to 1 while the clamp leaves them as they are), beside lanes that clamp and
// lanes well inside, in every position of the pairs; per step and with FM.
TEST(FilterLanes, LP2PlusLowsAtTheEdgeOfTheClamp)
{
    struct Start {
        double low;
        float in;
    };
    // Just below 1 the floats are 2^-24 apart, so a double closer to 1 than 2^-25 narrows to 1.
    // Both 2^-30 and 2^-27 are within that distance. The input 0.99999994 is the largest float
    // below 1.
    const Start starts[] = {
        {1.0 - std::ldexp(1.0, -30), 0.99999994f},   // stays within half a float step below 1
        {-(1.0 - std::ldexp(1.0, -27)), -0.99999994f},
        {0.5, 0.3f},                                 // well inside
        {1.0 - std::ldexp(1.0, -30), 1.5f},          // runs into the clamp
    };
    constexpr int kFrames = 64;
    for (const svf::Family family : {svf::kPerStep, svf::kFM}) {
        for (int lanes : {2, 4, 8}) {
            // FM has joint kernels for two and four lanes only.
            if (family == svf::kFM && lanes > 4)
                continue;
            for (int shift = 0; shift < 4; ++shift) {
                SCOPED_TRACE(::testing::Message() << (family == svf::kFM ? "FM" : "per step") << " lanes " << lanes
                                                  << " shift " << shift);
                std::vector<Lane> v(static_cast<size_t>(lanes));
                for (int l = 0; l < lanes; ++l) {
                    // Rotates the starts through the lanes. With two lanes, shift 0 pairs starts 0
                    // and 1, and shift 3 pairs starts 3 and 0, so after four shifts each start has
                    // stood in each lane.
                    const Start& st = starts[(l + shift) % 4];
                    Lane& lane = v[static_cast<size_t>(l)];
                    lane.in.assign(kFrames, st.in);
                    lane.fm.assign(kFrames, 0.0f);
                    for (int c = 0; c < 32; ++c) {
                        lane.cutoff[c] = 0.5f;
                        lane.resonance[c] = 0.2f;
                        lane.level[c] = 0.8f;
                    }
                    // The low is a double and holds 1 - 2^-30 exactly; as a float it would already
                    // be 1 before the kernel ran.
                    lane.state.leftA.low = st.low;
                    lane.state.cutoffCoef = 0.5f;
                    lane.state.gain = 0.7f;
                }
                expectJointEqualsSingle(family, svf::kLP2Plus, v, kFrames);
            }
        }
    }
}

TEST(FilterLanes, InterleavedKernelsEqualTheSingleKernelInOrder)
{
    for (const svf::Family family : {svf::kPerStep, svf::kFM}) {
        for (int lanes : {2, 4, 8}) {
            if (family == svf::kFM && lanes == 8)
                continue;
            for (int type = svf::kLP12; type <= svf::kLP2Plus; ++type) {
                // 256 frames are 32 full control steps, 139 are 17 and 3 frames over, 61 are 7 and
                // 5 over, and 8 is exactly one. With 3 and 1 the call ends inside its first step.
                for (int frames : {256, 139, 61, 8, 3, 1}) {
                    for (bool nonFinite : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << (family == svf::kFM ? "FM" : "per step") << " lanes " << lanes << " type "
                                     << type << " frames " << frames << (nonFinite ? " with NaN" : ""));
                        expectJointEqualsSingle(family, type,
                                                makeLanes(lanes, frames, 77u + static_cast<uint32_t>(type), nonFinite),
                                                frames);
                    }
                }
            }
        }
    }
    // Lane counts, types and families without a joint kernel give null, so a caller has to check
    // the result and fall back on the single kernel.
    EXPECT_EQ(svf::perStepLanesFor(svf::kLP24, 3), nullptr);
    EXPECT_EQ(svf::perStepLanesFor(0, 4), nullptr);
    EXPECT_EQ(svf::lanesFor(svf::kStereo, svf::kLP24, 2), nullptr);
    EXPECT_EQ(svf::lanesFor(svf::kFixed, svf::kLP12, 4), nullptr);
    EXPECT_EQ(svf::lanesFor(svf::kFM, svf::kLP12, 8), nullptr);
    EXPECT_EQ(svf::lanesFor(svf::kPerStep, svf::kLP2Plus, 16), nullptr);
}

// Voices as the instrument renders them: each fills the shared input bus and the shared
// control arrays, then renders its filter into the shared output bus.
class FilterBatchFixture : public ::testing::Test {
protected:
    // With 18 voices one batch cannot hold a whole piece, so the case of a full batch is covered
    // too.
    static constexpr int kVoices = 18; // more than a batch holds

    void SetUp() override
    {
        in.init("FilBuf0", 256, 1, modtest::silence(), true, false);
        fm.init("FilBufx", 256, 1, modtest::silence(), true, false);
        stereoIn.init("stereo", 256, 2, modtest::silence(), true, false);
        out.init("EffBuf0", 256, 2, modtest::silence(), false, true);
        for (int v = 0; v < kVoices; ++v) {
            FilterSV3_c& f = filters[v];
            f.defineParameters(&sets[v], 1);
            f.attach(&owner, nullptr);
            // All filters read the same four arrays, which piece() refills for each voice. A held
            // call therefore has to keep the values it was given, because by finish() the arrays
            // belong to the last voice.
            f.setControlArrays(cutoff, resonance, level, pan);
            f.setInput(&in);
            f.setSecondInput(&fm);
            f.setOutputs(&out, nullptr);
            f.setSampleRate(44100.0f);
        }
    }
    void start(const int* types)
    {
        for (int v = 0; v < kVoices; ++v) {
            filters[v].setValue(0, FilterSV3_c::kType, types[v]);
            // Mode and input are set back here because the last piece may have left a voice on FM
            // or on the stereo bus.
            filters[v].setRenderMode(0);
            filters[v].setInput(&in);
            // Keys run from 48 to 99, a different one for each voice. Each note starts afresh, so
            // a second run begins from the same states as the first.
            filters[v].noteOn(0, Note_c(48 + 3 * v, 100), false, false);
        }
    }
    // One piece of every voice; modes: 0 mono per step, 1 FM, 2 stereo input.
    // With a batch, it is opened before the voices and finished after them.
    void piece(int frames, uint32_t seed, const int* modes, FilterBatch_c* batch)
    {
        // The same seed and frame count give the same signals and control values, with or without
        // a batch.
        uint32_t r = seed;
        out.beginBlock(frames);
        if (batch != nullptr)
            batch->begin();
        std::vector<float> x(256), x2(256), fmSignal(256);
        for (int v = 0; v < kVoices; ++v) {
            for (int i = 0; i < frames; ++i) {
                // Voice 3 is five times as loud as the others.
                x[i] = uniform(r, -1.0f, 1.0f) * (v == 3 ? 3.0f : 0.6f);
                x2[i] = uniform(r, -0.5f, 0.5f);
                fmSignal[i] = uniform(r, -0.3f, 0.3f);
            }
            for (int c = 0; c < 32; ++c) {
                cutoff[c] = uniform(r, 0.4f, 1.0f);
                resonance[c] = uniform(r, 0.0f, 1.0f);
                level[c] = uniform(r, 0.2f, 1.0f);
                pan[c] = 1.0f;
            }
            in.beginBlock(frames);
            in.writeMono(x.data(), frames);
            fm.beginBlock(frames);
            fm.writeMono(fmSignal.data(), frames);
            // Filled for every voice, though only mode 2 reads it; the random draws thus do not
            // depend on the modes.
            stereoIn.beginBlock(frames);
            stereoIn.writeStereo(x.data(), x2.data(), frames);
            FilterSV3_c& f = filters[v];
            f.setRenderMode(modes[v] == 1 ? 1 : 0);
            f.setInput(modes[v] == 2 ? &stereoIn : &in);
            // Both branches see the same buses and arrays; only the moment at which the output is
            // written differs.
            if (batch != nullptr)
                f.renderInto(batch, frames);
            else
                f.render(frames);
        }
        // Held calls reach the output bus here at the latest, so outputs() may only be read after
        // this.
        if (batch != nullptr)
            batch->finish();
    }
    std::vector<float> outputs(int frames) const
    {
        std::vector<float> y(out.getChannel(0), out.getChannel(0) + frames);
        // The second channel is appended only when the bus has become stereo, so a run that failed
        // to widen the output shows up as a shorter vector.
        if (out.hasStereoContent())
            y.insert(y.end(), out.getChannel(1), out.getChannel(1) + frames);
        return y;
    }

    // Declared ahead of the filters, so it is destroyed after them and the address given to
    // attach() stays valid for their whole life.
    modtest::DirectOwner owner;
    FilterSV3_c filters[kVoices];
    ParaSet_c* sets[kVoices] = {};
    InBuffer2_c in, fm, stereoIn, out;
    float cutoff[32], resonance[32], level[32], pan[32];
};

TEST_F(FilterBatchFixture, HeldCallsSumAsTheVoicesOneAfterAnother)
{
    struct Case {
        const char* name;
        int types[kVoices];
        int modes[kVoices];
    };
    // Neighbouring voices of equal type and mode form runs of various lengths. In the second case
    // they are 2, 1, 2, 1, 1 and 11 voices long, and 11 is not a width that one joint kernel
    // covers.
    const Case cases[] = {
        {"all LP24", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"types change between voices", {2, 2, 1, 4, 4, 8, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"LP2+ runs between other types", {2, 9, 2, 2, 9, 2, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"all LP2+", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"FM voices between per-step ones", {2, 2, 1, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"all FM, LP2+", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"all FM, types change", {1, 1, 4, 4, 4, 4, 8, 8, 8, 3, 3, 3, 3, 3, 3, 3, 3, 3},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"FM and per-step LP2+ alternate", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         {1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"stereo input widens the output", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One batch serves every frame count and piece of a case, so anything left in it after
        // finish() would spoil the next comparison.
        FilterBatch_c batch;
        // 37 frames are four control steps and 5 frames over, so pieces also end inside a step.
        for (int frames : {256, 64, 37}) {
            std::vector<std::vector<float>> expected;
            std::vector<svf::State> expectedStates;
            start(c.types);
            // Three pieces in a row without a restart, so a wrong state after one piece also
            // changes the output of the next.
            for (int p = 0; p < 3; ++p) {
                piece(frames, 1000u + static_cast<uint32_t>(p), c.modes, nullptr);
                expected.push_back(outputs(frames));
            }
            for (const FilterSV3_c& f : filters)
                expectedStates.push_back(f.getState());
            // The same filter objects run again, which is why the reference states were copied
            // first.
            start(c.types);
            for (int p = 0; p < 3; ++p) {
                piece(frames, 1000u + static_cast<uint32_t>(p), c.modes, &batch);
                const std::vector<float> y = outputs(frames);
                // Fatal, because the byte comparison below would otherwise read past the end of
                // the shorter vector.
                ASSERT_EQ(y.size(), expected[p].size()) << frames;
                EXPECT_TRUE(sameBits(y.data(), expected[p].data(), sizeof(float) * y.size()))
                    << "frames " << frames << " piece " << p;
            }
            for (int v = 0; v < kVoices; ++v)
                EXPECT_TRUE(sameState(filters[v].getState(), expectedStates[v])) << "voice " << v;
        }
    }
}

TEST_F(FilterBatchFixture, CallsAreHeldOnlyWhileTheBatchIsOpen)
{
    const int types[kVoices] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    start(types);
    FilterBatch_c batch;
    std::vector<float> x(64, 0.5f);
    for (int c = 0; c < 32; ++c) {
        cutoff[c] = 0.8f;
        resonance[c] = 0.3f;
        level[c] = 1.0f;
    }
    // The input is written once and not refilled, so all the voices in this test read the same
    // signal.
    in.beginBlock(64);
    in.writeMono(x.data(), 64);
    out.beginBlock(64);
    for (int v = 0; v < 3; ++v)
        filters[v].render(64);
    // The reference is the last sample of three voices summed directly, by which time each filter
    // has run all 64 frames.
    const float threeVoices = out.getChannel(0)[63];
    start(types);
    out.beginBlock(64);
    // Closed: rendered at once.
    filters[0].renderInto(&batch, 64);
    EXPECT_EQ(batch.getHeld(), 0);
    const float first = out.getChannel(0)[63];
    EXPECT_NE(first, 0.0f);
    // Open: held, the output untouched until the batch finishes, then as a second voice.
    batch.begin();
    filters[1].renderInto(&batch, 64);
    filters[2].renderInto(&batch, 64);
    EXPECT_EQ(batch.getHeld(), 2);
    EXPECT_TRUE(out.hasMonoContent());
    // Still exactly the first voice's sample, which shows that the two held calls have added
    // nothing yet.
    EXPECT_EQ(out.getChannel(0)[63], first);
    batch.finish();
    EXPECT_EQ(batch.getHeld(), 0);
    EXPECT_FALSE(batch.isOpen());
    // Exact equality holds only if the held voices are added in the order they came, filter 1 and
    // then filter 2, on top of filter 0.
    EXPECT_EQ(out.getChannel(0)[63], threeVoices);
    // The same filter twice (no voice does that) is not run as two lanes of one state.
    std::vector<float> alone(64), twice(64);
    const int one[kVoices] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    start(one);
    out.beginBlock(64);
    filters[0].render(64);
    // The second call goes on from the state the first one left. As two lanes of a joint kernel
    // both would start from the same state and give a different sum.
    filters[0].render(64);
    std::memcpy(alone.data(), out.getChannel(0), sizeof(float) * 64);
    start(one);
    out.beginBlock(64);
    // A finished batch can be opened again.
    batch.begin();
    filters[0].renderInto(&batch, 64);
    filters[0].renderInto(&batch, 64);
    batch.finish();
    std::memcpy(twice.data(), out.getChannel(0), sizeof(float) * 64);
    EXPECT_TRUE(sameBits(alone.data(), twice.data(), sizeof(float) * 64));
}

} // namespace

// The module bases: generator copies and pitch, modulator segments, processor tails,
// the voice output stage and the level meter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/base/Generator.h"
#include "engine/modules/base/LevelMeter.h"
#include "engine/modules/base/Modulator.h"
#include "engine/modules/base/VariatorBase.h"
#include "modbase_support.h"

namespace {

// A generator that records the copies it renders.
class CopyRecorder : public Generator_c {
public:
    enum { kVersion, kCent, kOctave, kSemitone, kTrack, kParams };
    CopyRecorder() : Generator_c(true) {}
    int32_t getTypeCode() const override { return 0x54535447; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override
    {
        if (!beginDefinition(perType, sets, kParams))
            return;
        defParam(kVersion)->defineNumeric("Version", "", 0, 200, 9900, 2, 200);
        defParam(kCent)->defineNumeric("Cent", "cent", 0, -100, 100, 0, 0);
        defParam(kOctave)->defineNumeric("Octave", "", 0, -2, 7, 0, 0);
        defParam(kSemitone)->defineNumeric("Semitone", "", 0, -11, 11, 0, 0);
        defParam(kTrack)->defineSwitch("Track", 1);
        paraSet->copyFirstSetToAll();
    }
    bool renderPlain(int32_t, int32_t copy) override { return note("plain", copy); }
    bool renderFM(int32_t, int32_t copy) override { return note("fm", copy); }
    bool renderAM(int32_t, int32_t copy) override { return note("am", copy); }
    void setUnisonCount(int32_t n) { unisonCount = n; }
    void setMask(bool on) { renderResultMask = on ? 1 : 0; }

    std::vector<std::string> log;
    std::vector<float> factors;

private:
    bool note(const char* what, int32_t copy)
    {
        log.push_back(std::string(what) + " " + std::to_string(copy));
        factors.push_back(pitchFactor);
        return copy == 1; // tells apart which copy's result comes back
    }
};

TEST(GeneratorBase, RendersOneCopyOrTheUnisonCopies)
{
    CopyRecorder g;
    g.setSpread(0.001f);
    EXPECT_FALSE(g.render(16)); // copy 0's result
    EXPECT_EQ(g.log, (std::vector<std::string>{"plain 0"}));

    struct Case {
        int32_t count;
        std::vector<float> factors;
    };
    const float s = 0.002f;
    for (const Case& c : {Case{3, {1.0f, 1.0f + 0.0011f * s, 1.0f - 0.00117f * s}},
                          Case{5, {1.0f, 1.0f + 0.0011f * s, 1.0f - 0.00117f * s, 1.0f - 0.00056f * s,
                                   1.0f + 0.0006f * s}}}) {
        g.log.clear();
        g.factors.clear();
        g.setUnisonCount(c.count);
        g.setSpread(s);
        EXPECT_TRUE(g.render(16)) << c.count; // the result of copy 1
        ASSERT_EQ(g.factors.size(), c.factors.size());
        for (size_t i = 0; i < c.factors.size(); ++i)
            EXPECT_FLOAT_EQ(g.factors[i], c.factors[i]);
        EXPECT_FLOAT_EQ(g.getPitchFactor(), 1.0f);
    }

    // The mask: false for the product's generators whatever the kernels say.
    g.setMask(false);
    EXPECT_FALSE(g.render(16));

    // Modes select the kernel; any other mode renders nothing.
    g.setSpread(0.0f);
    g.log.clear();
    g.setMask(true);
    g.setRenderMode(1);
    g.render(8);
    g.setRenderMode(2);
    g.render(8);
    g.setRenderMode(7);
    EXPECT_FALSE(g.render(8));
    EXPECT_EQ(g.log, (std::vector<std::string>{"fm 0", "am 0"}));
}

TEST(GeneratorBase, SyncBitmapClearsOneBytePerEightFrames)
{
    CopyRecorder g;
    modtest::NullOwner owner;
    uint32_t bits[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    uint32_t* maps[5] = {bits, nullptr, nullptr, nullptr, nullptr};
    g.connect(&owner, maps);
    g.setSyncEnabled(true);
    g.render(1);
    EXPECT_EQ(bits[0], 0xffffff00u); // one byte (little-endian word)
    bits[0] = 0xffffffffu;
    g.render(9);
    EXPECT_EQ(bits[0], 0xffff0000u); // two bytes
    EXPECT_EQ(bits[1], 0xffffffffu);
}

TEST(GeneratorBase, PitchAndFrequencyThroughTheTuning)
{
    CopyRecorder g;
    ParaSet_c* set = nullptr;
    g.defineParameters(&set, 4);
    modtest::NullOwner owner;
    modtest::EqualTuning tuning;
    // No tuning table: pitch 60, 440 Hz.
    g.startNote(0, Note_c(72, 100), false);
    EXPECT_EQ(g.getPitch(Note_c(72, 100), CopyRecorder::kTrack, -1, -1), 60);
    EXPECT_FLOAT_EQ(g.getFrequency(Note_c(72, 100), -1, -1, -1, -1), 440.0f);

    g.attach(&owner, &tuning);
    g.startNote(0, Note_c(69, 100), false);
    EXPECT_EQ(g.getPitch(Note_c(69, 100), CopyRecorder::kTrack, CopyRecorder::kOctave, CopyRecorder::kSemitone), 69);
    EXPECT_NEAR(g.getFrequency(Note_c(69, 100), -1, -1, -1, -1), 440.0f, 1e-3f);

    g.setValue(0, CopyRecorder::kOctave, 2);
    g.setValue(0, CopyRecorder::kSemitone, -3);
    g.setValue(0, CopyRecorder::kCent, 50);
    EXPECT_EQ(g.getPitch(Note_c(69, 100), -1, CopyRecorder::kOctave, CopyRecorder::kSemitone), 69 + 24 - 3);
    EXPECT_NEAR(g.getFrequency(Note_c(69, 100), -1, CopyRecorder::kOctave, CopyRecorder::kSemitone,
                               CopyRecorder::kCent),
                tuning.f[90] + 0.5f * (tuning.f[91] - tuning.f[90]), 1e-2f); // linear between notes
    // Track off plays note 24 (+ 2 octaves - 3 semitones).
    g.setSwitch(0, CopyRecorder::kTrack, false);
    EXPECT_EQ(g.getPitch(Note_c(69, 100), CopyRecorder::kTrack, CopyRecorder::kOctave, CopyRecorder::kSemitone), 45);
    // Note 126 two octaves up clamps to note 127.
    g.setSwitch(0, CopyRecorder::kTrack, true);
    g.setValue(0, CopyRecorder::kSemitone, 0);
    g.setValue(0, CopyRecorder::kCent, 0);
    EXPECT_NEAR(g.getFrequency(Note_c(126, 100), CopyRecorder::kTrack, CopyRecorder::kOctave, -1, -1),
                tuning.f[127], 1e-2f);
}

class StageModulator : public Modulator_c {
public:
    void nextSegment() override
    {
        ++calls;
        *stepsOut = answerSteps;
        *incrementOut = answerIncrement;
    }
    int calls = 0;
    int32_t answerSteps = 0;
    float answerIncrement = 0.0f;
};

TEST(ModulatorBase, SegmentsConnectReleaseAndNeverStall)
{
    StageModulator m;
    ModSegment_c seg;
    seg.value = 3.0f;
    m.connect(nullptr, &seg.increment, &seg.steps);
    EXPECT_FALSE(m.isConnected());
    m.quickRelease(); // not connected: nothing
    EXPECT_EQ(m.getSegmentState(), 0);

    m.connect(&seg);
    EXPECT_TRUE(m.isConnected());
    EXPECT_EQ(seg.value, 0.0f);
    EXPECT_EQ(seg.steps, 2147482623);
    EXPECT_FALSE(seg.step()); // forever never runs out

    m.setSampleRate(44100.0f);
    EXPECT_FLOAT_EQ(m.getControlRate(), 5512.5f);
    seg.value = 0.7f;
    m.quickRelease();
    EXPECT_EQ(m.getSegmentState(), Modulator_c::kQuickReleaseState);
    EXPECT_EQ(seg.steps, 28);
    EXPECT_FLOAT_EQ(seg.increment, -0.7f / 28.0f);

    // A modulator answering 0 steps or a NaN increment still gives a segment of one step.
    m.answerSteps = 0;
    m.answerIncrement = std::nanf("");
    m.requestSegment();
    EXPECT_EQ(m.calls, 1);
    EXPECT_EQ(seg.steps, 1);
    EXPECT_EQ(seg.increment, 0.0f);

    // A very low control rate: the release still lasts a step and stays finite.
    m.setSampleRate(100.0f);
    seg.value = 1.0f;
    m.quickRelease();
    EXPECT_EQ(seg.steps, 1);
    EXPECT_FLOAT_EQ(seg.increment, -1.0f);
}

class CountingProcessor : public VariatorTone_c {
public:
    void render(int32_t frames) override
    {
        ++renders;
        rendered += frames;
        if (restartPending) {
            ++restarts;
            restartPending = 0;
        }
    }
    int renders = 0;
    int restarts = 0;
    int32_t rendered = 0;
};

TEST(ProcessorBase, RunsWhileTheInputSoundsAndForTheTail)
{
    CountingProcessor p;
    p.setSampleRate(44100.0f);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(p.processWithTail(false, 256));
    EXPECT_EQ(p.renders, 0);

    EXPECT_TRUE(p.processWithTail(true, 256));
    EXPECT_EQ(p.restarts, 1);
    // 0.1 s = 4410 frames of tail: 18 blocks of 256 (the last starts with 58 frames left).
    int tailBlocks = 0;
    while (p.processWithTail(false, 256))
        ++tailBlocks;
    EXPECT_EQ(tailBlocks, 18);
    EXPECT_EQ(p.renders, 19);
    EXPECT_FALSE(p.processWithTail(false, 256));
    EXPECT_EQ(p.renders, 19);

    // Signal again within the tail would not restart; after full silence it does.
    p.processWithTail(true, 256);
    EXPECT_EQ(p.restarts, 2);
    p.processWithTail(false, 256);
    p.processWithTail(true, 256);
    EXPECT_EQ(p.restarts, 2);

    // process() reads the input bus's write state.
    InBuffer2_c bus;
    bus.init("in", 256, 1, modtest::silence(), true, false);
    p.setInput(&bus);
    bus.beginBlock(256);
    const int before = p.renders;
    p.process(256); // running -> tail starts
    EXPECT_EQ(p.renders, before + 1);
}

TEST(ProcessorBase, OutputStagePansAndGlidesTheLevel)
{
    CountingProcessor p;
    InBuffer2_c in, out;
    in.init("in", 256, 1, modtest::silence(), true, false);
    out.init("out", 256, 2, modtest::silence(), true, false);
    p.setInput(&in);
    p.setOutputs(&out, nullptr);
    std::vector<float> one(16, 1.0f);
    in.beginBlock(16);
    in.writeMono(one.data(), 16);
    out.beginBlock(16);
    const float levels[2] = {1.0f, 1.0f};
    const float pans[2] = {0.0f, 0.0f};
    float level = 0.0f;
    float pan = 1.0f; // settled at centre
    p.outputStage(16, levels, pans, level, pan);
    EXPECT_TRUE(out.hasStereoContent());
    const float* l = out.getChannel(0);
    const float* r = out.getChannel(1);
    EXPECT_NEAR(l[0], 0.125f, 1e-6f); // level 1/8 after the first frame
    EXPECT_NEAR(l[7], 1.0f, 1e-6f);
    EXPECT_NEAR(l[12], r[12], 1e-6f); // equal gains at pan 0
    EXPECT_FLOAT_EQ(level, 1.0f);
    EXPECT_FLOAT_EQ(pan, 1.0f);

    // Full right: the state moves towards 2 by a quarter of the distance per step.
    const float right[2] = {1.0f, 1.0f};
    out.beginBlock(16);
    p.outputStage(16, levels, right, level, pan);
    EXPECT_GT(out.getChannel(1)[15], out.getChannel(0)[15]);
    EXPECT_NEAR(pan, 2.0f - 0.75f * 0.75f, 1e-6f);
}

TEST(LevelMeter, LedValueAndPosting)
{
    LevelMeter_c m;
    m.ledCount = 8;
    m.ledScale = 0.1;
    EXPECT_DOUBLE_EQ(m.getLedValue(0.3f), 5 * 0.1);
    EXPECT_DOUBLE_EQ(m.getLedValue(1.2f), 8 * 0.1);
    EXPECT_DOUBLE_EQ(m.getLedValue(0.01f), 0.0);

    struct Sink : MeterSink_i {
        float getMeterSampleRate() const override { return 1000.0f; }
        void postMeterValue(Part_c*, int32_t, int32_t param, const double* value) override
        {
            posted.push_back(*value);
            lastParam = param;
        }
        std::vector<double> posted;
        int32_t lastParam = -1;
    } sink;
    m.owner = &sink;
    m.targetParam = 4;
    m.peak = 0.6f;
    m.tick(100); // posts (period 0), then the period is 200 frames
    m.tick(100);
    m.tick(100); // posts again
    ASSERT_EQ(sink.posted.size(), 2u);
    EXPECT_DOUBLE_EQ(sink.posted[0], 6 * 0.1);
    EXPECT_EQ(sink.lastParam, 4);
    EXPECT_LT(m.peak, 0.6f); // decays once the hold has run out
}

} // namespace

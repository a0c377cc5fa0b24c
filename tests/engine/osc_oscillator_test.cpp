// The wavetable oscillator through the generator base: pitch, range tables, the pulse-width
// warp, start phases and the guards against bad frequencies.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/wave/OscDigital3.h"
#include "engine/modules/wave/OscKernel.h"
#include "engine/modules/wave/WaveROM3C.h"
#include "foundation/runtime/Random.h"
#include "modbase_support.h"

namespace {

class OscFixture : public ::testing::Test {
protected:
    static constexpr float kRate = 44100.0f;

    void SetUp() override
    {
        src.defineParameters(&srcSet, 1);
        src.setSampleRate(kRate);
        src.buildTables(true);
        // Sine at 8', alone.
        src.setValue(0, WaveROM3C_c::kWave1, 0);
        src.setValue(0, WaveROM3C_c::kBalance, 0);

        osc.defineParameters(&oscSet, 1);
        osc.attach(&owner, &tuning);
        osc.connect(&owner, nullptr);
        osc.setWaveSource(&src);
        osc.setControlArrays(amp, pitch, width);
        osc.setOutputs(&bus, nullptr);
        osc.setSampleRate(kRate);
        bus.init("RngBuf0", 256, 1, modtest::silence(), true, false);
        fm.init("FilBufx", 256, 1, modtest::silence(), true, false);
        osc.setInput(&fm);
        setControls(1.0f, 0.0f, 1.0f);
    }

    void setControls(float a, float p, float w)
    {
        for (int i = 0; i < 32; ++i) {
            amp[i] = a;
            pitch[i] = p;
            width[i] = w;
        }
    }

    // Renders n frames in pieces of 256 and returns them.
    std::vector<float> render(int n)
    {
        std::vector<float> out;
        for (int done = 0; done < n; done += 256) {
            const int piece = std::min(256, n - done);
            bus.beginBlock(piece);
            fm.beginBlock(piece);
            if (!fmSignal.empty())
                fm.writeMono(fmSignal.data(), piece);
            osc.render(piece);
            const float* ch = bus.getChannel(0);
            out.insert(out.end(), ch, ch + piece);
        }
        return out;
    }

    // Frequency from the rising zero crossings (linear interpolation between samples).
    static double measureFrequency(const std::vector<float>& x, double rate)
    {
        double first = -1.0;
        double last = -1.0;
        int crossings = 0;
        for (size_t i = 1; i < x.size(); ++i) {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
                const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                else
                    ++crossings;
                last = t;
            }
        }
        return crossings > 0 ? rate * crossings / (last - first) : 0.0;
    }

    modtest::NullOwner owner;
    modtest::EqualTuning tuning;
    WaveROM3C_c src;
    ParaSet_c* srcSet = nullptr;
    OscDigital3_c osc;
    ParaSet_c* oscSet = nullptr;
    InBuffer2_c bus;
    InBuffer2_c fm;
    std::vector<float> fmSignal;
    float amp[32] = {};
    float pitch[32] = {};
    float width[32] = {};
};

TEST_F(OscFixture, PlaysTheNotesFrequency)
{
    ASSERT_TRUE(osc.isActive());
    osc.noteOn(0, Note_c(69, 100), false, false);
    EXPECT_NEAR(osc.getBaseIncrement(), 10.2168f, 1e-4f);
    EXPECT_FLOAT_EQ(osc.getWidthOffset(), 0.05f); // "PW" 0.50
    const std::vector<float> x = render(44100);
    EXPECT_NEAR(measureFrequency(x, kRate), 440.0, 0.05);
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 1.0f, 1e-3f);

    // Octave and semitone transpose the pitch index and the frequency.
    osc.setValue(0, OscDigital3_c::kOctave, 1);
    osc.setValue(0, OscDigital3_c::kSemitone, -11);
    osc.noteOn(0, Note_c(68, 100), false, false);
    EXPECT_NEAR(measureFrequency(render(22050), kRate), 440.0, 0.1);
    osc.setValue(0, OscDigital3_c::kSemitone, 7);
    osc.noteOn(0, Note_c(57, 100), false, false);
    EXPECT_NEAR(measureFrequency(render(22050), kRate), 440.0 * std::pow(2.0, 7 / 12.0), 0.3);
}

TEST_F(OscFixture, PitchEntriesShiftFrequencyAndRange)
{
    osc.noteOn(0, Note_c(60, 100), false, false);
    const double base = measureFrequency(render(22050), kRate);
    struct Case {
        float entry;
        double ratio;
        int tableNote; // pitch index of the table in use
    };
    const Case cases[] = {
        {1.0f, 15.9016, 60 + 48},
        {-1.0f, 0.0621, 60 - 48},
        {0.0625f, osc::pow2Poly(0.0625) * osc::pow2Poly(0.0625) * osc::pow2Poly(0.0625) * osc::pow2Poly(0.0625), 63},
        // The same entry again after the new note (which starts in the note's own table):
        // the range table is looked up again.
        {0.0625f, osc::pow2Poly(0.0625) * osc::pow2Poly(0.0625) * osc::pow2Poly(0.0625) * osc::pow2Poly(0.0625), 63},
        {0.0624f, std::pow(osc::pow2Poly(0.0624), 4.0), 60},
        {std::nanf(""), 0.0621, 60 - 48}, // not a number reads as -1
    };
    for (const Case& c : cases) {
        osc.noteOn(0, Note_c(60, 100), false, false);
        setControls(1.0f, c.entry, 1.0f);
        const double f = measureFrequency(render(44100), kRate);
        EXPECT_NEAR(f / base, c.ratio, c.ratio * 1e-3) << c.entry;
        EXPECT_EQ(osc.getTableInUse(), src.getRangeTable(0, c.tableNote)) << c.entry;
    }
}

TEST_F(OscFixture, PulseWidthWarpsThePhase)
{
    // A sawtooth shows the warp: with u = 0.05 the first half of the table passes in the
    // first 25.6 positions of the cycle.
    src.setValue(0, WaveROM3C_c::kWave1, 2);
    osc.noteOn(0, Note_c(60, 100), false, false);
    const WaveSample* t = osc.getTableInUse();
    ASSERT_NE(t, nullptr);
    osc::CopyState st;
    st.table = t;
    st.phase = 10.0;
    float a = 1.0f, p = 0.0f, w = -100.0f; // u clamps at 0.05
    osc::Controls c;
    c.amp = &a;
    c.pitch = &p;
    c.width = &w;
    c.increment = 0.0f; // hold the phase
    c.widthOffset = 0.05f;
    osc::TableLookup none;
    float out = 0.0f;
    osc::render<osc::kPlain, false>(st, c, none, &out, nullptr, 1, nullptr);
    EXPECT_FLOAT_EQ(out, t[200].load()); // t = 20 x 10
    // u = 1 reads the table unwarped; "PW" 0.49 gives u = 0.98.
    w = 1.0f;
    st.phase = 300.5;
    out = 0.0f;
    osc::render<osc::kPlain, false>(st, c, none, &out, nullptr, 1, nullptr);
    EXPECT_FLOAT_EQ(out, 0.5f * t[300].load() + 0.5f * t[301].load());
    osc.setValue(0, OscDigital3_c::kPulseWidth, 49);
    osc.noteOn(0, Note_c(60, 100), false, false);
    EXPECT_NEAR(osc.getWidthOffset() + 0.95f, 0.98f, 1e-6f);
}

TEST_F(OscFixture, StartPhasesAndLegato)
{
    osc.setValue(0, OscDigital3_c::kPhase, 25);
    osc.noteOn(0, Note_c(60, 100), false, false);
    EXPECT_DOUBLE_EQ(osc.getCopyPhase(0), 256.0);
    EXPECT_DOUBLE_EQ(osc.getCopyPhase(2), 256.0);
    render(100);
    const double running = osc.getCopyPhase(0);
    EXPECT_NE(running, 256.0);
    // A restart with keepLevel keeps phase and width offset, even with "PW" changed.
    osc.setValue(0, OscDigital3_c::kPulseWidth, 20);
    osc.noteOn(0, Note_c(62, 100), true, false);
    EXPECT_DOUBLE_EQ(osc.getCopyPhase(0), running);
    EXPECT_FLOAT_EQ(osc.getWidthOffset(), 0.05f);

    osc.setSwitch(0, OscDigital3_c::kFreeRun, true);
    seedRandom(7);
    osc.noteOn(0, Note_c(60, 100), false, false);
    for (int c = 0; c < 3; ++c) {
        const double ph = osc.getCopyPhase(c);
        EXPECT_EQ(ph, std::floor(ph));
        EXPECT_GE(ph, 0.0);
        EXPECT_LT(ph, 1024.0);
    }
}

// Bad frequencies must neither hang the step loop nor index outside the table.
TEST_F(OscFixture, NonFiniteAndNegativeFrequenciesStayInBounds)
{
    osc.noteOn(0, Note_c(60, 100), false, false);
    for (float inc : {INFINITY, -INFINITY, std::nanf(""), -37.0f, 5000.0f, -1e30f}) {
        osc.setBaseIncrement(inc);
        const std::vector<float> x = render(512);
        for (float v : x)
            ASSERT_TRUE(std::isfinite(v)) << inc;
        const double ph = osc.getCopyPhase(0);
        EXPECT_TRUE(ph >= -1024.0 && ph <= 2048.0) << inc << " " << ph;
    }
    // A negative step runs the sine backwards: same pitch.
    osc.noteOn(0, Note_c(69, 100), false, false);
    osc.setBaseIncrement(-osc.getBaseIncrement());
    EXPECT_NEAR(measureFrequency(render(44100), kRate), 440.0, 0.05);
}

TEST_F(OscFixture, FrequencyModulationRunsThePhaseBothWays)
{
    osc.setRenderMode(1);
    osc.noteOn(0, Note_c(69, 100), false, false);
    fmSignal.assign(256, -1.0f);
    const std::vector<float> x = render(44100);
    EXPECT_NEAR(measureFrequency(x, kRate), 440.0, 0.05); // backwards at the same speed
    fmSignal.assign(256, 2.0f);
    EXPECT_NEAR(measureFrequency(render(44100), kRate), 880.0, 0.1);
    fmSignal.assign(256, std::nanf(""));
    for (float v : render(512))
        ASSERT_TRUE(std::isfinite(v));

    // Amplitude modulation multiplies by the input.
    osc.setRenderMode(2);
    fmSignal.assign(256, 0.5f);
    osc.noteOn(0, Note_c(69, 100), false, false);
    float peak = 0.0f;
    for (float v : render(4410))
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
}

TEST_F(OscFixture, NothingIsRenderedWithoutATable)
{
    // No note yet: no table, nothing written.
    bus.beginBlock(64);
    osc.render(64);
    EXPECT_EQ(bus.getWriteState(), InBuffer2_c::kNothingWritten);

    // Without its wave source the oscillator is not ready and ignores notes.
    OscDigital3_c lone;
    ParaSet_c* set = oscSet;
    lone.defineParameters(&set, 1);
    lone.setControlArrays(amp, pitch, width);
    lone.setSampleRate(kRate);
    EXPECT_FALSE(lone.isActive());
    lone.setOutputs(&bus, nullptr);
    lone.noteOn(0, Note_c(60, 100), false, false);
    lone.render(64);
    EXPECT_EQ(bus.getWriteState(), InBuffer2_c::kNothingWritten);
}

TEST_F(OscFixture, SyncBitsMarkTheWraps)
{
    uint32_t bits[8] = {};
    osc::CopyState st;
    osc.noteOn(0, Note_c(60, 100), false, false);
    st.table = osc.getTableInUse();
    st.phase = 1000.0;
    osc::Controls c;
    c.amp = amp;
    c.pitch = pitch;
    c.width = width;
    c.increment = 24.0f / 36.5f; // passes 1024 after frame 36
    c.widthOffset = 0.05f;
    float out[64] = {};
    osc::TableLookup none;
    osc::render<osc::kPlain, true>(st, c, none, out, nullptr, 64, bits);
    EXPECT_EQ(bits[1], 1u << 5); // the wrap in frame 37: bit 5 of word 1
    EXPECT_EQ(bits[0], 0u);
}

} // namespace

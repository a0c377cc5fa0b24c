// The LFO modules as the voice and the chorus drive them: rates, sync, phase, envelope.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/modules/base/ModSegment.h"
#include "engine/modules/lfo/LFO.h"
#include "engine/modules/lfo/LfoRate.h"
#include "foundation/runtime/Random.h"
#include "host/synth/AudioGlobals.h"

namespace {

template <class L>
class LfoHarness {
public:
    ParaSet_c* set = nullptr;
    L lfo;
    ModSegment_c seg;

    explicit LfoHarness(float rate = 44100.0f)
    {
        lfo.defineParameters(&set, 1);
        lfo.connect(&seg);
        lfo.setSampleRate(rate);
    }
    void value(int32_t p, int32_t v) { lfo.getParaSet()->setValue(0, p, v); }
    void noteOn(bool keep = false, bool legato = false) { lfo.noteOn(0, Note_c(60, 100), keep, legato); }
    void run(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i)
            if (seg.step())
                lfo.requestSegment();
    }
    // Control steps from now until the published value next crosses zero upwards.
    int64_t stepsToRisingZero(int64_t limit)
    {
        float prev = seg.value;
        for (int64_t i = 1; i <= limit; ++i) {
            run(1);
            if (prev < 0.0f && seg.value >= 0.0f)
                return i;
            prev = seg.value;
        }
        return -1;
    }
};

struct TempoGuard {
    ~TempoGuard()
    {
        gHostTempo.store(120.0);
        gHostTempoInv.store(1.0 / 120.0);
    }
    void set(double bpm)
    {
        gHostTempo.store(bpm);
        gHostTempoInv.store(1.0 / bpm);
    }
};

TEST(LfoModule, FreeRateCycleLength)
{
    LfoHarness<LFOSimp_c> h;
    h.value(LFOSimp_c::kWaveform, kLfoTriang);
    h.value(LFOSimp_c::kFrequency, 100); // 1 Hz
    h.noteOn();
    EXPECT_EQ(h.seg.value, 0.0f);
    EXPECT_EQ(h.seg.steps, 1378);
    EXPECT_NEAR(h.seg.increment, 1.0f / 1378.0f, 1e-9);
    // Rising zero crossings every 5512.5 steps on average.
    int64_t first = h.stepsToRisingZero(20000);
    ASSERT_GT(first, 0);
    int64_t total = 0;
    for (int i = 0; i < 4; ++i)
        total += h.stepsToRisingZero(20000);
    EXPECT_NEAR(total / 4.0, 5512.5, 1.0);
}

TEST(LfoModule, TempoSynchronisedRate)
{
    TempoGuard tempo;
    LfoHarness<LFOSimp_c> h;
    h.value(LFOSimp_c::kWaveform, kLfoTriang);
    h.value(LFOSimp_c::kTempo, 7); // " 1/4 ": one beat per cycle
    h.noteOn();
    EXPECT_EQ(h.seg.steps, 689); // 2 Hz at 120: 2756.25 steps per cycle, a quarter each
    tempo.set(90.0);
    h.noteOn();
    EXPECT_EQ(h.seg.steps, 918); // 1.5 Hz
    tempo.set(5.0);              // below 6 beats per minute the Hz rate applies
    h.value(LFOSimp_c::kFrequency, 200);
    h.noteOn();
    EXPECT_EQ(h.seg.steps, 689);
    // The phase increment uses the tempo at any host tempo.
    EXPECT_NEAR(h.lfo.getPhaseIncrement(0), (5.0 / 60.0) / 5512.5, 1e-12);
}

TEST(LfoModule, PhaseIncrementPerControlStep)
{
    LfoHarness<LFOSimp_c> h;
    h.value(LFOSimp_c::kFrequency, 100);
    EXPECT_NEAR(h.lfo.getPhaseIncrement(0), 1.0 / 5512.5, 1e-12);
    h.value(LFOSimp_c::kWaveform, kLfoNoise);
    EXPECT_NEAR(h.lfo.getPhaseIncrement(0), 0.03125 / 5512.5, 1e-12);
    EXPECT_EQ(h.lfo.getPhaseIncrement(5), 0.0); // no such row
    LFOSimp_c unbound;
    EXPECT_EQ(unbound.getPhaseIncrement(0), 0.0);
}

TEST(LfoModule, TurningSyncOffReturnsToTheHzRate)
{
    LfoHarness<LFOSimp_c> h;
    h.value(LFOSimp_c::kTempo, 7);
    h.lfo.setSwitch(0, LFOSimp_c::kSync, false);
    EXPECT_EQ(h.lfo.getValue(0, LFOSimp_c::kTempo), kLfoTempoOff);
    EXPECT_TRUE(h.lfo.isOn(0, LFOSimp_c::kSync));
    h.value(LFOSimp_c::kFrequency, 100);
    h.noteOn();
    EXPECT_EQ(h.seg.steps, 1378);
}

TEST(LfoModule, WaveformChangeUnderARunningNoteDoesNotHang)
{
    // At 2 kHz (250 control steps per second), 32 Hz and four times the rate a whole cycle
    // is shorter than one step: every breakpoint is skipped.
    LfoHarness<LFOSimp_c> h(2000.0f);
    h.value(LFOSimp_c::kWaveform, kLfoSine);
    h.value(LFOSimp_c::kFrequency, 3200);
    h.lfo.setRateModulation(1.0f);
    h.noteOn();
    h.run(200);
    // The sine's index may stand anywhere in its 14 breakpoints; Triang has 4.
    h.value(LFOSimp_c::kWaveform, kLfoTriang);
    for (int i = 0; i < 50; ++i) {
        h.lfo.requestSegment();
        EXPECT_GE(h.seg.steps, 1);
    }
    h.noteOn(); // the restart walks from breakpoint 0 with the old index held
    EXPECT_GE(h.seg.steps, 1);
    EXPECT_LE(h.seg.steps, 8);
}

TEST(LfoModule, NoiseAndSampleHoldTiming)
{
    LfoHarness<LFOSimp_c> h;
    h.value(LFOSimp_c::kFrequency, 100);
    h.value(LFOSimp_c::kWaveform, kLfoNoise);
    h.noteOn();
    EXPECT_EQ(h.seg.steps, 689); // a new target every 1/8 s
    float target = h.seg.value + h.seg.increment * h.seg.steps;
    h.run(689);
    EXPECT_NEAR(h.seg.value, target, 1e-5);
    EXPECT_GE(h.seg.value, -1.0f);
    EXPECT_LE(h.seg.value, 1.0f);
    h.value(LFOSimp_c::kWaveform, kLfoSampleHold);
    h.noteOn();
    EXPECT_EQ(h.seg.increment, 0.0f);
    EXPECT_EQ(h.seg.steps, 689);
}

// The random table and the Noise and Sam&Ho start positions come from the program's own
// generator, so a seed gives the same LFO on every build.
TEST(LfoModule, RandomTableAndStartPositionsFollowTheProgramsGenerator)
{
    seedRandom(2027);
    LfoHarness<LFOSimp_c> h;
    seedRandom(2027);
    for (int32_t i = 0; i < LfoWave_c::kRandomSize; ++i)
        ASSERT_EQ(h.lfo.getWave().randomByte(i), random15() & 0xff) << "entry " << i;

    h.value(LFOSimp_c::kFrequency, 100);
    for (int32_t waveform : {kLfoNoise, kLfoSampleHold}) {
        for (uint32_t seed : {1u, 77u, 4000000000u}) {
            seedRandom(seed);
            const int32_t start = random15() % 256;
            // The first segment heads for the entry after the start position.
            const float target = h.lfo.getWave().randomLevel((start + 1) % 256);
            h.value(LFOSimp_c::kWaveform, waveform);
            seedRandom(seed);
            h.noteOn();
            const float end = h.seg.value + h.seg.increment * static_cast<float>(h.seg.steps);
            EXPECT_NEAR(end, target, 1e-5) << "waveform " << waveform << " seed " << seed;
        }
    }
}

TEST(LfoModule, VoiceLfoDelayAttackDecay)
{
    LfoHarness<LFO_c> h;
    h.value(LFOSimp_c::kWaveform, kLfoSquare);
    h.value(LFOSimp_c::kTempo, kLfoTempoOff);
    h.value(LFOSimp_c::kFrequency, 100);
    h.value(LFO_c::kDelay, 1000);      // 1 s: 5512 steps
    h.value(LFO_c::kAttackTime, 500);  // 0.5 s: 2756
    h.value(LFO_c::kDecayTime, 2000);  // 2 s: 11025
    h.noteOn();
    EXPECT_EQ(h.lfo.getEnvStage(), 0);
    h.run(5000);
    EXPECT_EQ(h.lfo.getEnvLevel(), 0.0f);
    EXPECT_NEAR(std::fabs(h.seg.value), 0.0f, 1e-6);
    h.run(512 + 1378);
    EXPECT_NEAR(std::fabs(h.seg.value), 0.5f, 2e-3); // halfway up the attack
    h.run(1378);
    EXPECT_NEAR(std::fabs(h.seg.value), 1.0f, 2e-3);
    h.run(5512);
    EXPECT_NEAR(std::fabs(h.seg.value), 0.5f, 2e-3); // halfway down the decay
    h.run(5513 + 100);
    EXPECT_NEAR(h.seg.value, 0.0f, 1e-5);
    EXPECT_EQ(h.lfo.getEnvStage(), 3);
    h.run(20000);
    EXPECT_NEAR(h.seg.value, 0.0f, 1e-5);
}

TEST(LfoModule, VoiceLfoDefaultsHoldFullLevel)
{
    TempoGuard tempo;
    LfoHarness<LFO_c> h;
    // Defaults: Triang at " 1/4 " (2 Hz at 120), no delay, no attack, infinite decay.
    h.noteOn();
    EXPECT_EQ(h.lfo.getEnvLevel(), 1.0f);
    EXPECT_EQ(h.seg.steps, 689);
    h.run(689);
    EXPECT_NEAR(h.seg.value, 1.0f, 1e-4);
    h.run(100000);
    EXPECT_EQ(h.lfo.getEnvLevel(), 1.0f);
}

TEST(LfoModule, StartPhaseOfTheVoiceLfo)
{
    LfoHarness<LFO_c> h;
    h.value(LFOSimp_c::kWaveform, kLfoSine);
    h.value(LFOSimp_c::kTempo, kLfoTempoOff);
    h.value(LFOSimp_c::kFrequency, 100);
    h.value(LFO_c::kPhase, 50);
    h.noteOn();
    EXPECT_NEAR(h.seg.value, 0.0f, 1e-6);
    h.run(20);
    EXPECT_LT(h.seg.value, -0.01f); // falling into the negative half
    // setPhase after the note: no fade, full level.
    h.value(LFO_c::kAttackTime, 1000);
    h.noteOn();
    h.lfo.setPhase(0.25f);
    EXPECT_EQ(h.lfo.getEnvLevel(), 1.0f);
    EXPECT_NEAR(h.seg.value, 1.0f, 0.01f);
}

TEST(LfoModule, RateModulationOfARunningSegment)
{
    LfoHarness<LFO_c> h;
    h.value(LFOSimp_c::kWaveform, kLfoTriang);
    h.value(LFOSimp_c::kTempo, kLfoTempoOff);
    h.value(LFOSimp_c::kFrequency, 100);
    h.noteOn();
    h.run(378); // 1000 of 1378 steps left, heading for 1.0
    ASSERT_EQ(h.seg.steps, 1000);
    h.lfo.modulateRate(0.0005f); // too small a change
    EXPECT_EQ(h.seg.steps, 1000);
    h.lfo.modulateRate(0.5f);
    EXPECT_EQ(h.seg.steps, 500);
    EXPECT_NEAR(h.seg.value + h.seg.increment * h.seg.steps, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(h.lfo.getRateModulation(), 0.5f);
    // Later segments run twice as fast.
    h.run(500);
    EXPECT_EQ(h.seg.steps, 689);
}

} // namespace

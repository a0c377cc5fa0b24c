// Notes played through the plug-in object: pitch, level, envelope timing, the chorus's
// channels and the silence that follows a note.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/settings/SynGlo.h"
#include "host/synth/AudioGlobals.h"
#include "tests/engine/product_rig.h"

namespace {

using producttest::frequencyOf;
using producttest::Rig;
using producttest::rms;
namespace rec = producttest;

struct PitchCase {
    const char* what;
    int key;
    int32_t oscBalance;  // "Osc Bal" 0..100: 0 only oscillator 1, 100 only oscillator 2
    int32_t detune;      // tenths of a cent step
    bool matrixOctave;   // matrix slot 1: "Constant" -> "Main Pitch" at 0.25
    double semitones;    // expected offset from the note's equal-tempered pitch
};

// The oscillator's pitch curve: an offset of m (1.0 = 48 semitones) scales the frequency by
// p(m)^4, p the cubic that approximates 2^x on -1..1.
double pitchFactor(double semitones)
{
    const double x = semitones / 48.0;
    const double p = ((x * 0.05362607007876781 + 0.2480732860777168) * x + 0.695218770961068) * x + 1.0;
    return p * p * p * p;
}

class ProductPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(ProductPitch, SineToneSoundsAtTheNotesFrequency)
{
    const PitchCase& c = GetParam();
    Rig rig;
    ASSERT_NE(rig.plugin, nullptr);
    rig.plainSine();
    rig.set(rec::kOscBalance, c.oscBalance);
    rig.set(rec::kDetune, c.detune);
    if (c.matrixOctave) {
        rig.setGlobal(TarvoGlo_c::kModSource, 16);  // "Constant"
        rig.setGlobal(TarvoGlo_c::kModDest, 9);     // "Main Pitch"
        rig.set(rec::kModAmount1, 2500);            // 0.25 = 12 semitones
    }
    rig.noteOn(c.key);
    rig.renderSeconds(0.5);
    const double expected = 440.0 * std::pow(2.0, (c.key - 69) / 12.0) * pitchFactor(c.semitones);
    const size_t from = static_cast<size_t>(0.1 * rig.rate());
    const double f = frequencyOf(rig.left, from, rig.left.size(), rig.rate());
    EXPECT_NEAR(f, expected, expected * 0.0005) << c.what;
    EXPECT_GT(rms(rig.left, from, rig.left.size()), 0.01) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Notes, ProductPitch,
    ::testing::Values(PitchCase{"A4", 69, 50, 0, false, 0.0}, PitchCase{"A3", 57, 50, 0, false, 0.0},
                      PitchCase{"C6", 84, 50, 0, false, 0.0},
                      // "Detune" 100.0 moves oscillator 1 up and oscillator 2 down by 4
                      // semitones (its steps are not cents).
                      PitchCase{"detune, oscillator 1 alone", 69, 0, 1000, false, 4.0},
                      PitchCase{"detune, oscillator 2 alone", 69, 100, 1000, false, -4.0},
                      PitchCase{"matrix constant to main pitch", 60, 50, 0, true, 12.0}));

TEST(ProductPitchBend, FullBendUpRaisesByTheBendRange)
{
    Rig rig;
    rig.plainSine();
    rig.noteOn(69);
    rig.midi(0xE0, 0x7F, 0x7F);  // full bend up; the default range is 2 semitones
    rig.renderSeconds(1.0);
    const size_t from = static_cast<size_t>(0.7 * rig.rate());
    const double expected = 440.0 * pitchFactor(2.0);
    EXPECT_NEAR(frequencyOf(rig.left, from, rig.left.size(), rig.rate()), expected, expected * 0.0005);
}

TEST(ProductPitchTuning, GlobalTuningMovesEveryNote)
{
    // "Glo Tune" 466.2 Hz: one semitone up.
    Rig rig;
    rig.plainSine();
    SynGlo_c& glo = rig.plugin->getSynGlo();
    glo.setValue(0, SynGlo_c::kRowGloTune, 4662);
    rig.plugin->onSettingChanged(0, &glo, SynGlo_c::kRowGloTune);
    rig.noteOn(69);
    rig.renderSeconds(0.4);
    const double semitone = std::log(4662.0 / 4400.0) / std::log(2.0) * 12.0;
    const double expected = 440.0 * pitchFactor(semitone);
    const size_t from = static_cast<size_t>(0.1 * rig.rate());
    EXPECT_NEAR(frequencyOf(rig.left, from, rig.left.size(), rig.rate()), expected, expected * 0.0005);
}

// Level of a held note in the sustain, relative to the same note at the defaults.
struct LevelCase {
    const char* what;
    int velocity;
    int32_t mainVolume;   // 0.2 dB steps
    int controller7;      // -1: none sent
    double relative;      // expected level / level at velocity 127, -6 dB, no controller 7
};

double velocityLevel(int velocity)
{
    // "VelCurve" 5 of 0..9: the mix u of the exponential and the linear curve; "Vel->Vol" 0.9.
    const double u = 5.0 / 9.0;
    const double w = u * std::exp((velocity - 127) * 0.05) + (1.0 - u) * velocity / 127.0;
    return (0.9 * (2.0 * w - 1.0) + 1.0) * 0.5;
}

class ProductLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ProductLevel, SustainLevelFollowsVolumeControllerAndVelocity)
{
    const LevelCase& c = GetParam();
    auto sustainRms = [](int velocity, int32_t mainVolume, int cc7) {
        Rig rig;
        rig.plainSine();
        rig.set(rec::kMainVolume, mainVolume);
        if (cc7 >= 0)
            rig.midi(0xB0, 7, static_cast<uint8_t>(cc7));
        rig.noteOn(60, velocity);
        rig.renderSeconds(0.4);
        return rms(rig.left, static_cast<size_t>(0.2 * rig.rate()), rig.left.size());
    };
    const double reference = sustainRms(127, -30, -1);
    ASSERT_GT(reference, 0.01);
    EXPECT_NEAR(sustainRms(c.velocity, c.mainVolume, c.controller7) / reference, c.relative,
                c.relative * 0.01 + 1e-4)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ProductLevel,
    ::testing::Values(
        // Controller 7 at 127 is full volume (the instrument keeps it as v / 127 - 1).
        LevelCase{"controller 7 at 127", 127, -30, 127, 1.0},
        LevelCase{"controller 7 at 64", 127, -30, 64, 64.0 / 127.0},
        LevelCase{"controller 7 at 0 mutes", 127, -30, 0, 0.0},
        LevelCase{"main volume 0 dB", 127, 0, -1, 2.0},
        LevelCase{"main volume -12 dB", 127, -60, -1, 0.5},
        LevelCase{"velocity 64", 64, -30, -1, velocityLevel(64) / velocityLevel(127)},
        LevelCase{"velocity 1", 1, -30, -1, velocityLevel(1) / velocityLevel(127)}));

TEST(ProductVelocity, FullVelocityGivesTheVelocityLevelOfTheSetting)
{
    Rig rig;
    rig.noteOn(60, 127);
    rig.render(64);
    EXPECT_NEAR(rig.plugin->getTarvoVoice(0).getVelocityLevel(), 0.95f, 1e-6f);
}

// Frames from the start until the block RMS first reaches `fraction` of the steady level.
size_t riseTime(const std::vector<float>& x, double steady, double fraction, size_t window)
{
    for (size_t i = 0; i + window <= x.size(); i += window)
        if (rms(x, i, i + window) >= steady * fraction)
            return i;
    return x.size();
}

TEST(ProductEnvelope, AttackAndReleaseTakeTheirTimes)
{
    Rig rig;
    rig.plainSine();
    rig.set(rec::kAmpAttack, 200);   // 0.2 s
    rig.set(rec::kAmpRelease, 300);  // 0.3 s
    rig.noteOn(69);
    rig.renderSeconds(0.6);
    const double r = rig.rate();
    const size_t window = 441;
    const double steady = rms(rig.left, static_cast<size_t>(0.4 * r), static_cast<size_t>(0.6 * r));
    ASSERT_GT(steady, 0.01);
    // Quiet at the start, rising through the attack, full by its end.
    EXPECT_LT(rms(rig.left, 0, window), steady * 0.2);
    const double rise = static_cast<double>(riseTime(rig.left, steady, 0.97, window)) / r;
    EXPECT_GT(rise, 0.12);
    EXPECT_LT(rise, 0.22);

    rig.clear();
    rig.noteOff(69);
    rig.renderSeconds(0.6);
    // Falling through the release, silent once it has passed.
    EXPECT_GT(rms(rig.left, 0, window), steady * 0.5);
    EXPECT_LT(rms(rig.left, static_cast<size_t>(0.2 * r), static_cast<size_t>(0.2 * r) + window), steady * 0.5);
    EXPECT_LT(rms(rig.left, static_cast<size_t>(0.35 * r), static_cast<size_t>(0.6 * r)), 1e-4);
}

TEST(ProductChorus, WetZeroGivesIdenticalChannelsAndWetDiffers)
{
    for (int32_t wet : {0, 60}) {
        Rig rig;
        rig.set(rec::kChorusWet, wet);
        rig.noteOn(60);
        rig.noteOn(67);
        rig.renderSeconds(0.5);
        ASSERT_GT(rms(rig.left, 0, rig.left.size()), 0.01);
        size_t differing = 0;
        for (size_t i = 0; i < rig.left.size(); ++i)
            differing += rig.left[i] != rig.right[i] ? 1 : 0;
        if (wet == 0)
            EXPECT_EQ(differing, 0u);
        else
            EXPECT_GT(differing, rig.left.size() / 2);
    }
}

TEST(ProductSilence, NoteOffEndsInTheSilencePatternAndFreesTheVoice)
{
    Rig rig;
    rig.noteOn(60);
    rig.renderSeconds(0.2);
    rig.noteOff(60);
    rig.renderSeconds(0.5);  // release 1 ms, chorus tail 10 ms
    EXPECT_EQ(rig.plugin->getProductInstrument().voicesInUse, 0);
    rig.clear();
    rig.render(1024);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], gSilenceBlock[i % kSubBlockFrames]) << i;
        ASSERT_EQ(rig.right[i], gSilenceBlock[i % kSubBlockFrames]) << i;
    }
}

TEST(ProductBlocks, LongHostBlocksRenderLikeSubBlocks)
{
    // A 1024-frame call is rendered in pieces of 256 into the host's buffers, each piece at
    // its place: the audio of four calls of 256 frames.
    std::vector<float> whole, pieces;
    for (int32_t block : {1024, 256}) {
        Rig rig(44100.0f, block);
        rig.set(rec::kChorusWet, 0);
        rig.noteOn(48);
        rig.noteOn(60);
        rig.render(8192);
        (block == 1024 ? whole : pieces) = rig.left;
    }
    ASSERT_EQ(whole.size(), pieces.size());
    EXPECT_GT(rms(whole, 0, whole.size()), 0.01);
    double worst = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        if (std::fabs(whole[i] - pieces[i]) > worst) {
            worst = std::fabs(whole[i] - pieces[i]);
            at = i;
        }
    EXPECT_LT(worst, 1e-6) << at;
}

TEST(ProductRate, At22kHzAndBelowThePluginIsSilentAndAboveItSounds)
{
    // The filter and the chorus run only above 22000 Hz.
    for (float rate : {16000.0f, 22000.0f, 22050.0f}) {
        Rig rig(rate);
        rig.noteOn(60);
        rig.renderSeconds(0.3);
        size_t pattern = 0;
        for (size_t i = 0; i < rig.left.size(); ++i)
            pattern += rig.left[i] == gSilenceBlock[i % kSubBlockFrames] ? 1 : 0;
        if (rate <= 22000.0f)
            EXPECT_EQ(pattern, rig.left.size()) << rate;
        else
            EXPECT_GT(rms(rig.left, 0, rig.left.size()), 0.01) << rate;
    }
}

} // namespace

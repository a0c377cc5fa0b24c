// The product's wiring and host parameters as the plug-in object holds them after open:
// part rows, routes of the patch bay, the 110 records, the per-step arrays of a voice and
// the reactions of the global sound part.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/modules/lfo/LfoRate.h"
#include "engine/product/Tarvo.h"
#include "foundation/params/ParaBlock.h"
#include "foundation/parts/PartTypeCodes.h"
#include "tests/engine/product_rig.h"

namespace {

using producttest::Rig;
namespace rec = producttest;

// The expected identity of one part row. An instances count of 16 marks a voice row, with one
// module for each voice; a count of 1 marks a part that the voices share.
struct RowCase {
    int32_t row;
    int32_t typeCode;
    int32_t version;
    int32_t instances;
};

// The table covers rows 2 to 21 with their exact types and versions. The row count of 22 also
// takes in rows 0 and 1, which are not looked at here.
TEST(ProductRows, OpenRegistersTheProductRowsInStorageOrder)
{
    Rig rig;
    const RowCase rows[] = {
        {2, kTypeTarvoGlo, 0, 1},   {3, kTypeWaveRom, 0, 1},    {4, kTypeWaveRom, 1, 1},
        {5, kTypeChorus, 0, 1},     {6, kTypeLfoSimple, 3, 1},  {7, kTypeLfoSimple, 4, 1},
        {8, kTypeLfoSimple, 5, 1},  {9, kTypeLfoSimple, 6, 1},  {10, kTypeLfo, 0, 16},
        {11, kTypeLfo, 1, 16},      {12, kTypeLfo, 2, 16},      {13, kTypeEnvelope, 0, 16},
        {14, kTypeEnvelope, 1, 16}, {15, kTypeGlide, 0, 16},    {16, kTypeOscDigital, 0, 16},
        {17, kTypeOscDigital, 1, 16}, {18, kTypeDistortion, 0, 16}, {19, kTypeFilter, 0, 16},
        {20, kTypeOscNoise, 1, 16}, {21, kTypeRingMod, 1, 16},
    };
    EXPECT_EQ(rig.plugin->getRowCount(), 22);
    for (const RowCase& c : rows) {
        // Null rows, wrong counts and missing sets end the test at once, because the lines after
        // them dereference the row and index its instances up to the expected count.
        const PartRow_c* r = rig.plugin->getPartRow(c.row);
        ASSERT_NE(r, nullptr) << c.row;
        EXPECT_EQ(r->typeCode, c.typeCode) << c.row;
        EXPECT_EQ(r->version, c.version) << c.row;
        ASSERT_EQ(r->count, c.instances) << c.row;
        ASSERT_NE(r->paraSet, nullptr) << c.row;
        for (int32_t i = 0; i < c.instances; ++i) {
            ASSERT_NE(r->instances[i], nullptr) << c.row << " slot " << i;
            // Compares addresses, not contents: the instances of a row must point to the very set
            // the row holds, so that one stored value serves the modules of all its voices.
            EXPECT_EQ(r->instances[i]->getParaSet(), r->paraSet) << c.row << " slot " << i;
        }
    }
    // Voice v's modules fill slot v of the voice rows.
    EXPECT_EQ(rig.plugin->getPartRow(19)->instances[7], &rig.plugin->getTarvoVoice(7).filterModule());
    EXPECT_EQ(rig.plugin->getPartRow(10)->instances[15], &rig.plugin->getTarvoVoice(15).lfo(0));
}

// Walks the chunk from header to header and checks that the blocks follow the part rows 2 to 21
// without gaps. The row number is not read from the chunk; it comes from the position of the block
// alone, so the order of the rows is part of the format.
TEST(ProductRows, AProgramChunkHoldsOneBlockPerRowInRowOrder)
{
    Rig rig;
    void* data = nullptr;
    const int32_t size = rig.plugin->getProgramChunk(0, &data);
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t at = 0;
    for (int32_t row = 2; row < 22; ++row) {
        ParaBlockHeader_c header;
        // The second argument is the number of bytes left from this block on, so it shrinks as the
        // walk proceeds. A failed read must end the test, since the header's size drives the next
        // step.
        ASSERT_TRUE(readParaBlockHeader(bytes + at, size - at, header)) << row;
        const PartRow_c* r = rig.plugin->getPartRow(row);
        EXPECT_EQ(header.typeCode, r->typeCode) << row;
        EXPECT_EQ(header.version, r->version) << row;
        // The size spans the whole block with its header, because adding it alone leads to the
        // next header. A size of 0 would leave the walk standing on the same block.
        ASSERT_GT(header.size, 0) << row;
        at += header.size;
    }
    // Ending exactly on the chunk's size shows that there are no trailing bytes after row 21 and
    // that no block claims more than it has.
    EXPECT_EQ(at, size);
}

// Records 0 to 67 are the ones announced to the host, which gives numParams its 68. Higher numbers
// are not announced but may still be bound to a parameter, as 71 and 84 are. Record 67 is
// announced although its name is "-".
TEST(ProductHostParams, AnnouncedNamesAndHiddenRecords)
{
    Rig rig;
    char name[64] = {};
    const std::pair<int32_t, const char*> names[] = {
        {0, "Osc 1 Wave 1"}, {11, "Filter Cutoff"}, {35, "LFO 1 Mono"}, {48, "Main Volume"},
        {63, "Voices"},      {66, "Chorus Rate"},   {67, "-"},
    };
    for (const auto& n : names) {
        rig.call(effGetParamName, n.first, 0, name);
        EXPECT_STREQ(name, n.second) << n.first;
    }
    EXPECT_EQ(rig.effect->numParams, 68);
    // Unbound records resolve to nothing and show "-".
    for (int32_t r : {68, 69, 93, 94, 95, 96, 97, 99, 100, 101, 103}) {
        // Declared afresh for each record, so that a part found for an earlier one cannot be taken
        // for this one's.
        Part_c* part = nullptr;
        int32_t param = -1, set = -1;
        // A record counts as unbound when the call returns false or when it leaves the part null;
        // either outcome is accepted.
        EXPECT_FALSE(rig.plugin->resolveHostParam(r, &part, &param, &set) && part) << r;
        std::string text;
        rig.plugin->getParamDisplayText(r, text);
        EXPECT_EQ(text, "-") << r;
    }
    // Hidden records reach the settings and the matrix.
    Part_c* part = nullptr;
    int32_t param = -1, set = -1;
    ASSERT_TRUE(rig.plugin->resolveHostParam(71, &part, &param, &set));
    EXPECT_EQ(part, &rig.plugin->getSynGlo());
    EXPECT_EQ(param, 3);
    ASSERT_TRUE(rig.plugin->resolveHostParam(84, &part, &param, &set));
    EXPECT_EQ(part, &rig.plugin->getGlobalPart());
    // Equality with kModDest itself, with no offset added, means the destination of modulation
    // slot 0. Slot n lies n rows further on.
    EXPECT_EQ(param, TarvoGlo_c::kModDest);
}

TEST(ProductHostParams, ReadOnlyAndNudgeRecordsIgnoreHostWrites)
{
    Rig rig;
    DistSimp2_c& drive = rig.plugin->getTarvoVoice(0).distortion();
    // The value is read before the write, so the check does not depend on what the default drive
    // is.
    const int32_t before = drive.getValue(0, DistSimp2_c::kIntense);
    rig.plugin->setParameter(rec::kDrive, 1.0f);
    EXPECT_EQ(drive.getValue(0, DistSimp2_c::kIntense), before);
    const float nudge = rig.plugin->getParameter(67);
    // Writes the mirror image of the current value, for example 1 for a current 0, so that a write
    // that got through would show in the next read.
    rig.plugin->setParameter(67, 1.0f - nudge);
    EXPECT_EQ(rig.plugin->getParameter(67), nudge);
    // A writable record of the same kind does change.
    rig.plugin->setParameter(rec::kChorusWet, 0.25f);
    EXPECT_NEAR(rig.plugin->getParameter(rec::kChorusWet), 0.25f, 0.01f);
}

TEST(ProductHostParams, FilterCutoffReachesEveryVoice)
{
    // Every voice plays instrument 0's set; then the host changes the cutoff.
    Rig rig;
    // One key per voice, from 40 upwards. The check of voicesInUse below confirms that the notes
    // really occupy all the voices, without which the loop over the voices would prove less.
    for (int key = 40; key < 40 + Tarvo_c::kVoices; ++key)
        rig.noteOn(key);
    rig.render(64);
    ASSERT_EQ(rig.plugin->getProductInstrument().voicesInUse, Tarvo_c::kVoices);
    // No block is rendered after this change, so the new cutoff has to reach the filter modules
    // during the call itself and not at the next block.
    rig.set(rec::kFilterCutoff, 1000);
    for (int32_t v = 0; v < Tarvo_c::kVoices; ++v)
        EXPECT_NEAR(rig.plugin->getTarvoVoice(v).filterModule().getCutoffFactor(), 0.05f, 0.005f) << v;
}

// With the ring modulator off, both oscillators feed the filter bus directly. With it on, each
// feeds its own ring bus and the modulator's output goes on to the filter bus. FM source 2 moves
// the noise to a separate bus and leaves the oscillators where they are.
TEST(ProductRoutes, RingModulatorSwitchAndFmSourceChooseTheBuses)
{
    struct Case {
        int32_t ringOn;
        int32_t fmSource;
        int32_t osc1Bus, osc2Bus, noiseBus;
    };
    const Case cases[] = {
        {0, 0, Tarvo_c::kFilterBus0, Tarvo_c::kFilterBus0, Tarvo_c::kFilterBus0},
        {1, 0, Tarvo_c::kRingBus0, Tarvo_c::kRingBus1, Tarvo_c::kFilterBus0},
        {0, 2, Tarvo_c::kFilterBus0, Tarvo_c::kFilterBus0, Tarvo_c::kFilterBusX},
    };
    for (const Case& c : cases) {
        // A new plug-in for each case, so that no route set up by the case before can survive into
        // this one.
        Rig rig;
        rig.setGlobal(TarvoGlo_c::kRingModOn, c.ringOn);
        rig.setGlobal(TarvoGlo_c::kFilterFmSource, c.fmSource);
        // The switches are set before the note, and the routes are read after the note has begun
        // and a block has been rendered.
        rig.noteOn(60);
        rig.render(64);
        TarvoTone_c& v = rig.plugin->getTarvoVoice(0);
        EXPECT_EQ(v.oscillator(0).getOutputBy(true), &rig.plugin->getBus(c.osc1Bus)) << c.ringOn;
        EXPECT_EQ(v.oscillator(1).getOutputBy(true), &rig.plugin->getBus(c.osc2Bus)) << c.ringOn;
        EXPECT_EQ(v.noiseModule().getOutputBy(true), &rig.plugin->getBus(c.noiseBus)) << c.fmSource;
        // This output and the two below are the same in all three cases: the switches move what
        // goes into the filter and the ring modulator, not where their results go.
        EXPECT_EQ(v.filterModule().getOutputBy(true), &rig.plugin->getBus(Tarvo_c::kEffectBus0));
        EXPECT_EQ(v.ringModulator().getOutputBy(true), &rig.plugin->getBus(Tarvo_c::kFilterBus0));
        EXPECT_EQ(rig.plugin->getProductInstrument().getChorus().getOutputBy(true), &rig.plugin->getOutBus());
    }
}

TEST(ProductRoutes, OutputFollowsTheHostsBuffers)
{
    // Alternating output buffers between blocks give the same audio as one pair.
    Rig same;
    same.noteOn(60);
    same.render(2048);

    Rig alternating;
    alternating.noteOn(60);
    std::vector<float> a[2] = {std::vector<float>(256), std::vector<float>(256)};
    std::vector<float> b[2] = {std::vector<float>(256), std::vector<float>(256)};
    std::vector<float> left;
    // Eight blocks of 256 frames make the 2048 frames of the reference run. Even blocks go to pair
    // a and odd ones to pair b.
    for (int32_t block = 0; block < 8; ++block) {
        std::vector<float>* pair = block % 2 ? b : a;
        float* outs[2] = {pair[0].data(), pair[1].data()};
        // Calls the effect directly so that the test chooses the buffers. An output route that
        // kept the pointers of an earlier block would write into the wrong pair.
        alternating.effect->processReplacing(alternating.effect, nullptr, outs, 256);
        // The block is copied out at once, because its pair is written again two blocks later.
        left.insert(left.end(), pair[0].begin(), pair[0].end());
    }
    ASSERT_EQ(left.size(), same.left.size());
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], same.left[i]) << i;
}

struct StepCase {
    const char* what;
    int32_t oscBalance;  // "Osc Bal" 0..100
    int32_t ringOn;
    // A total level of 0.35 is shared by the balance: 50 gives 0.175 to each oscillator, 0 gives
    // all of it to oscillator 1. With the ring modulator on, the oscillators run at 1, and the
    // level of 0.175 is applied once, by the ring gain, instead of also at its inputs.
    float osc1Amp, osc2Amp, ringGain;
};

TEST(ProductVoice, BalanceAndRingModulatorFillTheAmplitudeArrays)
{
    const StepCase cases[] = {
        {"balance 0.5", 50, 0, 0.175f, 0.175f, 0.175f},
        {"balance 0.5, ring modulator on", 50, 1, 1.0f, 1.0f, 0.175f},
        {"balance 0", 0, 0, 0.35f, 0.0f, 0.0f},
    };
    for (const StepCase& c : cases) {
        Rig rig;
        rig.set(rec::kOscBalance, c.oscBalance);
        rig.setGlobal(TarvoGlo_c::kRingModOn, c.ringOn);
        rig.noteOn(60);
        rig.render(64);
        const TarvoTone_c& v = rig.plugin->getTarvoVoice(0);
        // A step is 8 samples, so a block of 64 frames fills the first 8 entries of each array.
        for (int32_t k = 0; k < 8; ++k) {
            EXPECT_FLOAT_EQ(v.getStepArray(TarvoTone_c::kOsc1AmpSteps)[k], c.osc1Amp) << c.what;
            EXPECT_FLOAT_EQ(v.getStepArray(TarvoTone_c::kOsc2AmpSteps)[k], c.osc2Amp) << c.what;
            EXPECT_FLOAT_EQ(v.getStepArray(TarvoTone_c::kRingGainSteps)[k], c.ringGain) << c.what;
        }
    }
}

TEST(ProductVoice, StepsWithoutPerStepModulationMatchTheModulatedPath)
{
    // A slot from the amplitude envelope (a per-step source) to oscillator 1's pitch at
    // amount 0 changes no value but sends the voice through the per-step modulation; the
    // voice without it runs its steps without. Both must write the same step arrays and
    // the same audio, block after block (100 frames: stretched segments, uneven steps).
    Rig plain(44100.0f, 100);
    Rig modulated(44100.0f, 100);
    modulated.setGlobal(TarvoGlo_c::kModSource, 13);
    modulated.setGlobal(TarvoGlo_c::kModDest, 1);
    modulated.setGlobal(TarvoGlo_c::kModAmount, 0);
    for (Rig* r : {&plain, &modulated}) {
        r->set(rec::kDetune, 300);
        r->set(rec::kAmpAttack, 40);
        r->noteOn(64);
    }
    for (int32_t block = 0; block < 60; ++block) {
        // Releasing the key after 40 blocks, or 4000 frames, brings the release of the envelopes
        // into the comparison as well as the attack.
        if (block == 40) {
            plain.noteOff(64);
            modulated.noteOff(64);
        }
        plain.render(100);
        modulated.render(100);
        const TarvoTone_c& a = plain.plugin->getTarvoVoice(0);
        const TarvoTone_c& b = modulated.plugin->getTarvoVoice(0);
        // Makes sure that the two voices really take different paths. If both took the same one,
        // the comparisons below would hold without showing anything.
        ASSERT_FALSE(a.hasStepModulation());
        ASSERT_TRUE(b.hasStepModulation());
        for (int32_t i = 0; i < TarvoTone_c::kStepArrays; ++i) {
            // The pan steps are left out of this comparison; the final check of the left and right
            // audio is what covers the panning.
            if (i == TarvoTone_c::kPanSteps)
                continue;
            // 100 frames are 12 steps of 8 samples and a last one of 4, which makes 13 entries.
            for (int32_t k = 0; k < 13; ++k)
                ASSERT_EQ(a.getStepArray(i)[k], b.getStepArray(i)[k]) << "block " << block << " array " << i << " step " << k;
        }
        // These values are compared after each block, so a difference is reported in the block
        // where it first shows, before it is buried in later audio.
        EXPECT_EQ(a.getLiveControls().cutoff, b.getLiveControls().cutoff) << block;
        EXPECT_EQ(a.getEnvRange(), b.getEnvRange()) << block;
        EXPECT_EQ(a.getCutoffSmoothed(), b.getCutoffSmoothed()) << block;
    }
    ASSERT_EQ(plain.left.size(), modulated.left.size());
    for (size_t i = 0; i < plain.left.size(); ++i) {
        // Exact equality on purpose: the two paths must give the same floats, and a tolerance
        // would hide a different order of the arithmetic.
        ASSERT_EQ(plain.left[i], modulated.left[i]) << i;
        ASSERT_EQ(plain.right[i], modulated.right[i]) << i;
    }
}

// With per-step modulation the arrays of values that no per-step slot moves are filled once
// for the block; the ones a slot moves are written every step, and the ring modulator's 1 for
// the oscillator amplitudes holds whatever moves oscillator 1's amplitude.
TEST(ProductVoice, PerStepSlotsMoveTheirArraysAndNoOthers)
{
    // Filled by the pass with the ring modulator off and compared in the pass with it on, so the 0
    // has to come before the 1 in the loop below.
    float ringOffLevel[8] = {};
    for (const int32_t ringOn : {0, 1}) {
        Rig rig;
        // Slot 0: amplitude envelope (rising through its attack) scales oscillator 1's
        // amplitude; slot 1: LFO 1 onto oscillator 2's symmetry.
        rig.setGlobal(TarvoGlo_c::kModSource, 13);
        rig.setGlobal(TarvoGlo_c::kModDest, 0);
        rig.setGlobal(TarvoGlo_c::kModAmount, 5000);
        // The source, destination and amount rows each run slot by slot, so the same offset of 1
        // on all three addresses the second slot.
        rig.setGlobal(TarvoGlo_c::kModSource + 1, 15);
        rig.setGlobal(TarvoGlo_c::kModDest + 1, 5);
        rig.setGlobal(TarvoGlo_c::kModAmount + 1, 3000);
        rig.setGlobal(TarvoGlo_c::kRingModOn, ringOn);
        rig.set(rec::kAmpAttack, 40);
        rig.noteOn(60);
        rig.render(64);
        const TarvoTone_c& v = rig.plugin->getTarvoVoice(0);
        ASSERT_TRUE(v.hasStepModulation());
        const float* amp1 = v.getStepArray(TarvoTone_c::kOsc1AmpSteps);
        const float* level1 = v.getStepArray(TarvoTone_c::kOsc1LevelSteps);
        const float* sym2 = v.getStepArray(TarvoTone_c::kOsc2SymmetrySteps);
        for (int32_t k = 0; k < 8; ++k) {
            if (ringOn) {
                EXPECT_EQ(amp1[k], 1.0f) << k;
                // The envelope still moves oscillator 1's level and gives the same numbers as with
                // the ring modulator off; only the amplitude used by the oscillator is held at 1.
                EXPECT_EQ(level1[k], ringOffLevel[k]) << k;
            } else {
                // With the ring modulator off, the oscillator plays at its level, so both arrays
                // carry the same values.
                EXPECT_EQ(amp1[k], level1[k]) << k;
                ringOffLevel[k] = level1[k];
            }
            if (k > 0) {
                EXPECT_GT(level1[k], level1[k - 1]) << k; // the attack moves it every step
            }
            // No slot moves oscillator 2's amplitude, so it keeps its half of 0.35 from the
            // default balance of 50, or the ring modulator's 1.
            EXPECT_EQ(v.getStepArray(TarvoTone_c::kOsc2AmpSteps)[k], ringOn ? 1.0f : 0.175f) << k;
            EXPECT_EQ(v.getStepArray(TarvoTone_c::kRingGainSteps)[k], 0.175f) << k;
            EXPECT_EQ(v.getStepArray(TarvoTone_c::kOsc1SymmetrySteps)[k], v.getStepArray(TarvoTone_c::kOsc1SymmetrySteps)[0]) << k;
        }
        // One step that differs from the first is enough, since neighbouring values of an LFO need
        // not differ in each step.
        bool symmetryMoves = false;
        for (int32_t k = 1; k < 8; ++k)
            symmetryMoves = symmetryMoves || sym2[k] != sym2[0];
        EXPECT_TRUE(symmetryMoves);
    }
}

TEST(ProductVoice, DetuneAndNoiseLevelPerBlock)
{
    Rig rig;
    rig.set(rec::kDetune, 1000);  // 100.0
    rig.noteOn(60);
    rig.render(64);
    const TarvoTone_c& v = rig.plugin->getTarvoVoice(0);
    // 0.0833333 is 1/12, which is what 100 cents are of an octave. The detune moves the
    // oscillators in opposite directions by the full amount, so they end up 200 cents apart.
    EXPECT_NEAR(v.getLiveControls().osc1Pitch, 0.0833333f, 1e-6f);
    EXPECT_NEAR(v.getLiveControls().osc2Pitch, -0.0833333f, 1e-6f);
    EXPECT_EQ(v.getLiveControls().noiseLevel, 0.0f);
}

TEST(ProductReactions, GlobalSettingsActOnTheModulesOfEveryVoice)
{
    Rig rig;
    TarvoGlo_c& glo = rig.plugin->getGlobalPart();
    // "Fil Type" items LP12, LP24, LP2+, BP12, HP12 select filter types 1, 2, 9, 5, 3.
    const int32_t types[5] = {1, 2, 9, 5, 3};
    for (int32_t item = 0; item < 5; ++item) {
        rig.set(10, item);
        // Looks at the stored parameter value, while the next check asks the modules which type
        // they run. Voice 9 stands for the voices that have no note and must still follow.
        EXPECT_EQ(rig.plugin->getTarvoVoice(0).filterModule().getValue(0, FilterSV3_c::kType), types[item]);
        EXPECT_EQ(rig.plugin->getTarvoVoice(9).filterModule().getFilterType(),
                  rig.plugin->getTarvoVoice(0).filterModule().getFilterType())
            << item;
    }
    // "Voices": "all" is 16 voices, every other item its value.
    rig.set(63, 13);
    EXPECT_EQ(rig.plugin->getProductInstrument().getPolyphony(), 16);
    // Going from 16 to 1 and then to 5 checks that the polyphony follows the setting both down and
    // up.
    rig.set(63, 1);
    EXPECT_EQ(rig.plugin->getProductInstrument().getPolyphony(), 1);
    rig.set(63, 5);
    EXPECT_EQ(rig.plugin->getProductInstrument().getPolyphony(), 5);
    // "Osc PW Offset": pulse width 49 when on, 50 when off.
    Parameter_c* pw = rig.plugin->getHostParamObject(76);
    ASSERT_NE(pw, nullptr);
    // The offset is on by default, so it is switched off first; that way both writes are real
    // changes. Oscillator 2 is read after the first and oscillator 1 after the second.
    rig.plugin->setParamFromEditor(76, &glo, 0, TarvoGlo_c::kOscPwOffset, 0.0f);
    EXPECT_EQ(rig.plugin->getTarvoVoice(0).oscillator(1).getValue(0, OscDigital3_c::kPulseWidth), 50);
    rig.plugin->setParamFromEditor(76, &glo, 0, TarvoGlo_c::kOscPwOffset, 1.0f);
    EXPECT_EQ(rig.plugin->getTarvoVoice(0).oscillator(0).getValue(0, OscDigital3_c::kPulseWidth), 49);
}

TEST(ProductReactions, FilterInvertIsAOneShotThatFlipsTheEnvelopeDepth)
{
    Rig rig;
    TarvoGlo_c& glo = rig.plugin->getGlobalPart();
    rig.set(13, 50);  // "Filter Env-Depth" 0.50
    // Two triggers in a row: the depth goes from 50 to -50 and back to 50, so the flip works on
    // the current depth and not on a remembered one.
    for (int32_t expected : {-50, 50}) {
        // The -1 stands in the place of a host record number, so the part, set and parameter
        // arguments alone say what is edited.
        rig.plugin->setParamFromEditor(-1, &glo, 0, TarvoGlo_c::kFilInv, 1.0f);
        EXPECT_EQ(glo.getValue(0, TarvoGlo_c::kEnvDepth), expected);
        // The switch has to fall back to 0 by itself, or the second write of 1 would not be a new
        // trigger.
        EXPECT_EQ(glo.getValue(0, TarvoGlo_c::kFilInv), 0);
    }
}

TEST(ProductGlobalPart, RowsAndDefaults)
{
    Rig rig;
    TarvoGlo_c& glo = rig.plugin->getGlobalPart();
    ASSERT_NE(glo.getParaSet(), nullptr);
    EXPECT_EQ(glo.getParaSet()->getParamsPerSet(), TarvoGlo_c::kRowCount);
    struct Row {
        int32_t row;
        const char* name;
        int32_t value;
    };
    // Names are compared to the letter, trailing spaces included. An offset on a matrix row picks
    // the slot, as +23 does for source slot 23, and -1 is the value of a slot with no source or
    // destination. LFO 2's mono switch lies two rows after LFO 1's.
    const Row rows[] = {
        {TarvoGlo_c::kMainVol, "Main Vol.", -30},      {TarvoGlo_c::kScaleCentre, "Scal.Centr", 60},
        {TarvoGlo_c::kModSource + 23, "Mod.Source", -1}, {TarvoGlo_c::kModAmount, "Mod.Amount", 0},
        {TarvoGlo_c::kModDest + 6, "Mod.Dest.", -1},    {TarvoGlo_c::kDmWheel, "DMWh ", 1},
        {TarvoGlo_c::kOscBal, "Osc Bal", 50},           {TarvoGlo_c::kExactness, "Exactness", 100},
        {TarvoGlo_c::kLfoMono + 2, "LFO 2 Mono ", 0},   {TarvoGlo_c::kVoices, "Voices", 13},
        {TarvoGlo_c::kVelToVol, "Vel->Vol", 90},        {TarvoGlo_c::kOscPwOffset, "Osc PW Offset", 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(glo.getName(0, r.row), r.name) << r.row;
        EXPECT_EQ(glo.getValue(0, r.row), r.value) << r.row;
    }
    // The matrix enumerations take their texts, also the alternative ones.
    struct Item {
        int32_t row;
        const char* text;
        int32_t value;
    };
    const Item items[] = {
        {TarvoGlo_c::kModSource, "Constant        ", 16}, {TarvoGlo_c::kModSource, "Note played (ln)", 1},
        {TarvoGlo_c::kModSource, "Aftertouch(mono)", 3},  {TarvoGlo_c::kModSource, "      - - -     ", -1},
        {TarvoGlo_c::kModDest, "ModulationDepth2", 11},   {TarvoGlo_c::kModDest, "LFO 1 Speed     ", 13},
        {TarvoGlo_c::kModDest, "Pitch Osc 2     ", 4},    {TarvoGlo_c::kFilType, "HP12", 4},
    };
    for (const Item& i : items) {
        // Puts the row on another text first. For a modulation source this gives -1, so a text
        // that is not recognised cannot pass by finding the right value left over from the item
        // before.
        glo.setText(0, i.row, "      - - -     ");
        glo.setText(0, i.row, i.text);
        EXPECT_EQ(glo.getValue(0, i.row), i.value) << i.text;
    }
    std::string text;
    // The way back, from value to text: the display pads "Main Pitch" with spaces to 16
    // characters, the width the matrix texts above are written in.
    glo.setValue(0, TarvoGlo_c::kModDest, 9);
    glo.getDisplayText(0, TarvoGlo_c::kModDest, text);
    EXPECT_EQ(text, "Main Pitch      ");
}

} // namespace

namespace {

TEST(ProductReactions, MonoLfoRunsTheInstrumentsSharedPhaseAtItsRate)
{
    // LFO 1 at 1 Hz, not synchronised to the tempo: with its mono switch on, the
    // instrument's shared phase 0 advances a quarter cycle in a quarter second; the other
    // phases stay.
    Rig rig;
    TarvoGlo_c& glo = rig.plugin->getGlobalPart();
    rig.set(38, kLfoTempoOff);  // "LFO 1 Sync" off
    rig.set(32, 100);           // "LFO 1 Frequency" 1.00 Hz
    rig.plugin->setParamFromEditor(-1, &glo, 0, TarvoGlo_c::kLfoMono, 1.0f);
    rig.noteOn(60);
    // A quarter second in frames, for example 11025 at 44100 Hz. At 1 Hz that is 0.25 of a cycle,
    // the phase expected below.
    rig.render(static_cast<int32_t>(0.25 * rig.rate()));
    const Instrument_c& ins = rig.plugin->getProductInstrument();
    EXPECT_NEAR(ins.getSyncPhase(0), 0.25, 0.01);
    // Exactly 0 and not merely close: the mono switch of LFO 1 must not start the phase of another
    // LFO.
    EXPECT_EQ(ins.getSyncPhase(1), 0.0);
    // A later note's LFO 1 starts at the shared phase: both voices' LFO 1 move together.
    rig.noteOn(64);
    rig.render(256);
    const TarvoTone_c* first = nullptr;
    const TarvoTone_c* later = nullptr;
    // The voices are searched by key, so the test does not depend on which voice the second note
    // was given.
    for (int32_t v = 0; v < Tarvo_c::kVoices; ++v) {
        const TarvoTone_c& t = rig.plugin->getTarvoVoice(v);
        if (t.getNote().key == 60)
            first = &t;
        if (t.getNote().key == 64)
            later = &t;
    }
    ASSERT_TRUE(first != nullptr && later != nullptr);
    EXPECT_NEAR(first->getSegment(TarvoTone_c::kSegLfo1).value, later->getSegment(TarvoTone_c::kSegLfo1).value, 0.01f);
    // Two LFOs resting at 0 would also agree with each other, so the shared value must be clearly
    // away from 0.
    EXPECT_GT(std::fabs(first->getSegment(TarvoTone_c::kSegLfo1).value), 0.1f);
}

} // namespace

TEST(ProductRoutes, AProgramLoadReroutesTheSoundingNote)
{
    struct Case {
        int32_t ringBefore, ringAfter;
        int32_t fmBefore, fmAfter;
        int32_t osc1Bus, noiseBus;  // after the load
    };
    // The two cases run in opposite directions: the load switches the ring modulator and the
    // noise's FM route on in one and off in the other.
    const Case cases[] = {
        {0, 1, 0, 2, Tarvo_c::kRingBus0, Tarvo_c::kFilterBusX},
        {1, 0, 2, 0, Tarvo_c::kFilterBus0, Tarvo_c::kFilterBus0},
    };
    for (const Case& c : cases) {
        // The program to load, made by a second plug-in.
        Rig source;
        source.setGlobal(TarvoGlo_c::kRingModOn, c.ringAfter);
        source.setGlobal(TarvoGlo_c::kFilterFmSource, c.fmAfter);
        void* data = nullptr;
        const int32_t size = source.plugin->getProgramChunk(0, &data);
        ASSERT_GT(size, 0);
        // The plug-in hands out a pointer to memory that the test did not allocate, so the bytes
        // are copied into a buffer of the test's own before they are loaded elsewhere.
        std::vector<uint8_t> program(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

        Rig rig;
        rig.setGlobal(TarvoGlo_c::kRingModOn, c.ringBefore);
        rig.setGlobal(TarvoGlo_c::kFilterFmSource, c.fmBefore);
        rig.noteOn(60);
        rig.render(64);
        TarvoTone_c& v = rig.plugin->getTarvoVoice(0);
        // The route before the load must differ from the one expected after it; otherwise the
        // final check would pass even if nothing had been rerouted.
        ASSERT_NE(v.oscillator(0).getOutputBy(true), &rig.plugin->getBus(c.osc1Bus)) << c.ringAfter;

        // Index 1 marks the chunk as a single program; 0 would mean a whole bank.
        rig.call(effSetChunk, 1, size, program.data());
        // Confirms that the load itself has changed the setting, so that a failure further down
        // points to the routes and not to the chunk.
        ASSERT_EQ(rig.plugin->getGlobalPart().getValue(0, TarvoGlo_c::kRingModOn), c.ringAfter);
        // No new note: the load hands the routes of the loaded settings to the next block
        // (the voices render into the buses they rewire).
        rig.render(64);
        EXPECT_EQ(v.oscillator(0).getOutputBy(true), &rig.plugin->getBus(c.osc1Bus)) << c.ringAfter;
        EXPECT_EQ(v.noiseModule().getOutputBy(true), &rig.plugin->getBus(c.noiseBus)) << c.fmAfter;
        EXPECT_EQ(v.ringModulator().getOutputBy(true), &rig.plugin->getBus(Tarvo_c::kFilterBus0));
    }
}

TEST(ProductRows, TheInstrumentHoldsTheGlobalRowOfTheFirstSet)
{
    Rig rig;
    Parameter_c* row = rig.plugin->getGlobalPart().getRow(0);
    // Without this check, two null pointers would compare equal below and the test would pass with
    // no row at all.
    ASSERT_NE(row, nullptr);
    // The instrument must point to the part's own row object. A copy with equal values would fail
    // here, and later changes to the row would not reach it.
    EXPECT_EQ(rig.plugin->getProductInstrument().getProductRow(), row);
}

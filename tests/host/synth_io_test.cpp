// What the plug-in tells the host about itself (names, vendor version, canDo, pins) and
// how it fits its outputs to the pins the host connects.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "host/synth/HostInfo.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"

namespace {

// Checks the identity a synth plug-in reports and how many outputs it keeps once a host has
// connected its pins. The first three tests feed tables of texts to free functions. The others
// share a fixture that builds a plug-in with stereo pairs and mono outputs against a fake host.
// The pins are examined in the first block after resume, so a test sets host.unconnectedOutputs,
// resumes, runs a block and then reads the counts. Pins are numbered by channel, pairs first.
TEST(VendorVersion, RuleTable) {
    struct Case {
        const char* text;
        int32_t version;
    };
    // Leading zeros are skipped, the first four digits after them count, and a shorter number is
    // filled with zeros on the right: "12.5" gives 1250, "0.5" gives 5000 and "10000" is cut to
    // 1000. Without a nonzero digit the result is 0.
    const Case cases[] = {
        {"3.2", 3200},  {"12.5", 1250}, {"1000", 1000}, {"1", 1000},     {"v2.4.1", 2410},
        {"99999", 9999}, {"0.5", 5000}, {"10000", 1000}, {"", 0},       {"v", 0},
        {"0.0", 0},     {"000", 0},     {nullptr, 0},   {"1.2.3.4.5", 1234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vendorVersionFromText(c.text), c.version) << (c.text ? c.text : "(null)");
    }
}

TEST(CanDo, AnswersTable) {
    struct Case {
        const char* text;
        int32_t answer;
    };
    // The whole text must match, so the trailing space in "receiveVstEvents " turns 1 into -1.
    // Null, empty and unknown texts get the same -1.
    const Case cases[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"sendVstEvents", 1},
        {"sendVstMidiEvent", 1}, {"midiProgramNames", 1},    {"receiveVstTimeInfo", -1},
        {"offline", -1},         {"receiveVstEvents ", -1},  {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canDoAnswer(c.text), c.answer) << (c.text ? c.text : "(null)");
    }
}

TEST(HostKind, PrefixTable) {
    struct Case {
        const char* product;
        const char* vendor;
        int32_t kind;
    };
    // Prefixes are case-sensitive: "Kore Player" matches like "Kore", while "reaper" falls through
    // to 20, the answer for an unknown host. "Cub" is too short to match. The vendor can decide
    // alone, as "Muse Research" does for the product "Anything".
    const Case cases[] = {
        {"Cubase VST", "Steinberg", 0}, {"Cubasis", "", 0},        {"Nuendo 4", "", 0},
        {"ProTools", "", 1},            {"Live 8", "", 5},         {"Fruity Wrapper", "", 6},
        {"Orion", "", 4},               {"Logic Pro", "", 2},      {"Making Waves", "", 8},
        {"MultitrackStudio", "", 9},    {"SingerSongWriter", "", 10}, {"Cakewalk", "", 11},
        {"Samplitude", "", 12},         {"Tracktion", "", 13},     {"GarageBand", "", 14},
        {"Receptor", "", 16},           {"Anything", "Muse Research", 16},
        {"REAPER", "Cockos", 15},       {"Chainer", "", 17},       {"FX Teleport Server", "", 18},
        {"Kore", "", 19},               {"Kore Player", "", 19},   {"reaper", "", 20},
        {"", "", 20},                   {nullptr, nullptr, 20},    {"Cub", "", 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostKindFromStrings(c.product, c.vendor), c.kind)
            << (c.product ? c.product : "(null)");
    }
}

class SynthIo : public ::testing::Test {
protected:
    TestSynth& make(TestSynthConfig cfg = {}) {
        synth = std::make_unique<TestSynth>(FakeHost::callback(), log, cfg);
        return *synth;
    }
    std::string label(int32_t index, int32_t* flags = nullptr, bool* ok = nullptr) {
        VstPinProperties p{};
        // Filling the label with x leaves no terminator in it, so the comparisons pass only if the
        // plug-in writes one.
        std::memset(p.label, 'x', sizeof(p.label));
        p.arrangementType = 77;
        const bool answered = synth->getOutputProperties(index, &p);
        if (ok) *ok = answered;
        if (flags) *flags = p.flags;
        EXPECT_EQ(p.arrangementType, 77);  // fields the plug-in does not own stay
        return answered ? std::string(p.label) : std::string();
    }
    void block() {
        float l[8], r[8], a[8], b[8], c[8], d[8], e[8], f[8], g[8];
        float* outs[9] = {l, r, a, b, c, d, e, f, g};
        synth->processReplacing(nullptr, outs, 8);
    }

    FakeHost host;
    EventLog log;
    std::unique_ptr<TestSynth> synth;
};

TEST_F(SynthIo, NamesAndVendor) {
    TestSynth& s = make();
    char text[512] = {};
    EXPECT_TRUE(s.getEffectName(text));
    EXPECT_STREQ(text, "Tarvo Free");
    EXPECT_TRUE(s.getProductString(text));
    EXPECT_STREQ(text, "Tarvo Free");
    EXPECT_TRUE(s.getVendorString(text));
    EXPECT_STREQ(text, "Vostrem");
    EXPECT_FALSE(s.getEffectName(nullptr));
    EXPECT_FALSE(s.getVendorString(nullptr));
    EXPECT_FALSE(s.getProductString(nullptr));
    EXPECT_EQ(s.getVendorVersion(), 3200);
    EXPECT_EQ(s.getPlugCategory(), kPlugCategSynth);
    EXPECT_EQ(s.getNumMidiInputChannels(), 16);
    EXPECT_EQ(s.getNumMidiOutputChannels(), 16);
    char yes[] = "sendVstMidiEvent";
    char no[] = "bypass";
    EXPECT_EQ(s.canDo(yes), 1);
    EXPECT_EQ(s.canDo(no), -1);
}

TEST_F(SynthIo, VersionTextWithoutWorthyDigitsAnswersZero) {
    TestSynthConfig cfg;
    cfg.version = "0.0";
    EXPECT_EQ(make(cfg).getVendorVersion(), 0);
}

TEST_F(SynthIo, OnePairIsLabelledWithTheProductName) {
    make();
    int32_t flags = 0;
    EXPECT_EQ(label(0, &flags), "Tarvo ");
    // Flag 3 is active (1) plus stereo (2), set on both channels. The label is the first six
    // characters of "Tarvo Free".
    EXPECT_EQ(flags, 3);
    EXPECT_EQ(label(1, &flags), "Tarvo ");
    EXPECT_EQ(flags, 3);
    bool ok = true;
    label(2, nullptr, &ok);
    EXPECT_FALSE(ok);
    label(-1, nullptr, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(synth->getOutputProperties(0, nullptr));
}

TEST_F(SynthIo, PairsAndMonoOutputsAreNumbered) {
    TestSynthConfig cfg;
    cfg.stereo = 2;
    cfg.mono = 1;
    make(cfg);
    // With several outputs the label keeps two characters of the name and adds S or M with a
    // number that starts at 1 for each kind. Both channels of a pair share a label; channel 4 is
    // mono and has only the active flag.
    const char* want[] = {"Ta S01", "Ta S01", "Ta S02", "Ta S02", "Ta M01"};
    const int32_t wantFlags[] = {3, 3, 3, 3, 1};
    for (int i = 0; i < 5; ++i) {
        int32_t flags = 0;
        EXPECT_EQ(label(i, &flags), want[i]) << i;
        EXPECT_EQ(flags, wantFlags[i]) << i;
    }
    bool ok = true;
    label(5, nullptr, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(synth->getAeffect()->numOutputs, 5);
    EXPECT_EQ(synth->getAeffect()->numInputs, 0);
}

TEST_F(SynthIo, FirstUnconnectedPairEndsTheOutputs) {
    TestSynthConfig cfg;
    cfg.stereo = 4;
    make(cfg);
    // Pair 1 goes because one of its channels is missing, and pairs 2 and 3 go with it although
    // channels 4 to 7 are connected.
    host.unconnectedOutputs = {3};  // second channel of pair 1
    synth->resume();
    block();
    EXPECT_EQ(synth->getStereoOutputs(), 1);
    EXPECT_EQ(synth->getOutputCount(), 2);
    EXPECT_EQ(synth->getAeffect()->numOutputs, 2);
    EXPECT_TRUE(synth->isReady());
}

TEST_F(SynthIo, NoConnectedPinStillKeepsOnePair) {
    TestSynthConfig cfg;
    cfg.stereo = 2;
    cfg.mono = 2;
    make(cfg);
    // All six channels are missing, yet pair 0 stays, while the mono outputs may drop to zero.
    host.unconnectedOutputs = {0, 1, 2, 3, 4, 5};
    synth->resume();
    block();
    EXPECT_EQ(synth->getStereoOutputs(), 1);
    EXPECT_EQ(synth->getMonoOutputs(), 0);
}

TEST_F(SynthIo, MonoOutputsShrinkToTheConnectedOnes) {
    TestSynthConfig cfg;
    cfg.stereo = 1;
    cfg.mono = 3;
    make(cfg);
    // Channels 0 and 1 are the pair, so channel 3 is the second mono output. Channel 4 is given up
    // with it although it is connected.
    host.unconnectedOutputs = {3};  // mono 1
    synth->resume();
    block();
    EXPECT_EQ(synth->getStereoOutputs(), 1);
    EXPECT_EQ(synth->getMonoOutputs(), 1);
}

TEST_F(SynthIo, CubaseAndLiveAreNotAskedAboutPins) {
    for (const char* product : {"Cubase SX", "Live 9"}) {
        // The host kind is detected at construction, so the product name must be set before make.
        host.product = product;
        host.unconnectedOutputs = {0, 1};
        TestSynthConfig cfg;
        cfg.stereo = 2;
        make(cfg);
        const int before = host.pinQuestions.load();
        synth->resume();
        block();
        EXPECT_EQ(host.pinQuestions.load(), before) << product;
        EXPECT_EQ(synth->getStereoOutputs(), 2) << product;
        synth.reset();
    }
}

// The output check of the first block runs on the audio thread; the display refresh it
// causes is left to the GUI side.
TEST_F(SynthIo, OutputCheckOnTheAudioThreadLeavesTheDisplayToTheGuiSide) {
    TestSynthConfig cfg;
    cfg.stereo = 2;
    make(cfg);
    host.unconnectedOutputs = {2};
    synth->resume();
    const int before = synth->displayUpdates;
    std::thread audio([&] { block(); });
    audio.join();
    EXPECT_EQ(synth->getStereoOutputs(), 1);
    EXPECT_EQ(synth->displayUpdates, before);
    // The version query has nothing to do with outputs; the dispatcher call itself, made on the
    // test's thread, delivers the pending refresh.
    synth->dispatcher(effGetVendorVersion, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(synth->displayUpdates, before + 1);
    EXPECT_EQ(synth->displayThread, std::this_thread::get_id());
}

TEST_F(SynthIo, BlockSizeIsKept) {
    make();
    EXPECT_EQ(synth->getHostBlockSize(), 256);
    synth->setBlockSize(512);
    EXPECT_EQ(synth->getHostBlockSize(), 512);
    synth->setBlockSize(0);
    synth->setBlockSize(-3);
    EXPECT_EQ(synth->getHostBlockSize(), 512);
}

}  // namespace

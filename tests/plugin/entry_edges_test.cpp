// Host calls at the edges, through the exported entry point: sample rates the plug-in
// cannot use, event lists that are missing or negative, and a host that automates faster
// than the plug-in renders.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/plugin/plugin_host.h"

namespace {

using plugtest::PlugHost;

class EntryEdges : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.load(plugtest::pluginCopy(), error)) << error;
        host.supplyIdle = 1;
        host.start();
    }
    // The block asked the host for its time (a ready plug-in always does).
    bool blockAskedForTime() {
        const int before = host.timeRequests.load();
        host.render(64);
        return host.timeRequests.load() > before;
    }
    bool outputIsSilencePattern(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            const float want = (i % 2 == 0) ? -1e-7f : 1e-7f;
            if (host.output(0)[i] != want || host.output(1)[i] != want) return false;
        }
        return true;
    }
    PlugHost host;
};

// A rate that is zero, negative or not finite leaves the plug-in unready, also across a
// suspend and resume, until the host sends a usable one.
TEST_F(EntryEdges, UnusableSampleRateLeavesThePluginUnreadyUntilAUsableOne) {
    const float bad[] = {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float rate : bad) {
        SCOPED_TRACE(rate);
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        ASSERT_TRUE(blockAskedForTime());
        host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_FALSE(blockAskedForTime());
        EXPECT_TRUE(outputIsSilencePattern(64));
        host.dispatch(effMainsChanged, 0, 0);
        host.dispatch(effMainsChanged, 0, 1);
        EXPECT_FALSE(blockAskedForTime());
    }
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    EXPECT_TRUE(blockAskedForTime());
}

TEST_F(EntryEdges, MissingOrNegativeEventListsAnswerOne) {
    host.render(64);
    EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, nullptr), 1);
    VstEvents none{};
    none.numEvents = -1;
    EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &none), 1);
    none.numEvents = 0;
    EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &none), 1);
    EXPECT_EQ(host.sendMidi({{0x90, 60, 100}}), 1);
}

// 2000 sets of "Main Volume" (controller 12 in the factory map) between two blocks echo
// the value once, not once per set.
TEST_F(EntryEdges, FastAutomationEchoesEachParameterOnce) {
    host.render(64);  // echoes wait for the first processed frame
    host.render(64);
    const int quiet = host.midiOutEvents.load();
    for (int i = 0; i < 2000; ++i) host.setParameter(48, static_cast<float>(i % 100) / 100.0f);
    host.render(64);
    EXPECT_EQ(host.midiOutEvents.load() - quiet, 1);
    host.render(64);
    EXPECT_EQ(host.midiOutEvents.load() - quiet, 1);
}

}  // namespace

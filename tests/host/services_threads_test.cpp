// Learning and mapping on the audio thread while the GUI side touches controls, stores
// the assignments and echoes parameters: nothing is torn, every assignment made is whole.
// Meant for the thread-sanitizer build as much as for the plain one.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/runtime/Clock.h"
#include "host/services_fixture.h"
#include "host/settings_registry_dir.h"

namespace {
using namespace svc;

TEST(ServicesThreads, LearningOnTheAudioThreadWhileTheGuiTouchesControls) {
    ScopedRegistryDir registry{{"FixtureECS2", "FixtureSysGlo"}};
    setMessageBoxRecording(true);
    RecordingHost host;
    ServiceSynth synth(host, 2);
    synth.open();
    ASSERT_TRUE(synth.isOpened());
    synth.getEcs().setValue(0, ECS2_c::kRowMode, ECS2_c::kModeLearn);

    const int32_t targets[] = {kRecPitch, kRecCutoff, kRecReso, kRecWave};
    constexpr int kRounds = 3000;
    std::atomic<bool> go{false};
    std::thread audio([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            synth.controller(i % 3, 20 + i % 8, i % 128);
        }
    });
    go = true;
    for (int i = 0; i < kRounds; ++i) {
        synth.setLearnTarget(targets[i % 4]);
        if (i % 200 == 0) {
            synth.drainIdleQueue();
            synth.sendAllParamsAsCC();
        }
    }
    audio.join();
    synth.drainIdleQueue();

    // Every slot in use is one whole assignment: a known target on its instrument, a
    // learnt controller, a channel the audio thread used.
    const std::set<int32_t> known(std::begin(targets), std::end(targets));
    int32_t used = 0;
    for (int32_t n = 0; n < ECS2_c::kAssignments; ++n) {
        int32_t channel = -1, number = -1, instrument = -1, target = -1;
        if (!synth.getEcs().getAssignmentInfo(n, &channel, &number, &instrument, &target)) {
            continue;
        }
        ++used;
        EXPECT_EQ(known.count(target), 1u) << "slot " << n;
        EXPECT_EQ(instrument, 0) << "slot " << n;
        EXPECT_TRUE(number >= 20 && number < 28) << "slot " << n;
        EXPECT_TRUE(channel >= 0 && channel < 3) << "slot " << n;
    }
    EXPECT_GT(used, 0);
    EXPECT_LE(used, 4) << "one slot per target";

    // What was stored is what the part holds.
    ServiceSynth other(host, 2);
    other.open();
    ASSERT_TRUE(other.getEcs().loadFromRegistry());
    for (int32_t n = 0; n < ECS2_c::kAssignments; ++n) {
        EcsAssignment_c a, b;
        synth.getEcs().readAssignment(n, a);
        other.getEcs().readAssignment(n, b);
        EXPECT_EQ(a.controller, b.controller) << n;
        EXPECT_EQ(a.target, b.target) << n;
        EXPECT_EQ(a.instrument, b.instrument) << n;
    }
    clearMessageBoxRecords();
    setMessageBoxRecording(false);
}

}  // namespace

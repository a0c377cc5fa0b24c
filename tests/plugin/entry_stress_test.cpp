// A host's threads at once, through the exported entry point: an audio thread renders back
// to back (notes, controllers, program changes in its event lists) while the GUI thread
// automates parameters, saves and restores chunks, changes programs, calls the idle entry
// points and opens and closes the editor (offscreen), and the plug-in's own timer drains
// its idle queue. Run under ThreadSanitizer, any report is a fault; under AddressSanitizer
// any stray access.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/vst2/EditorSnapshot.h"
#include "tests/plugin/plugin_host.h"

namespace {

using plugtest::PlugHost;

// Seconds the stress runs (TARVO_STRESS_SECONDS overrides it).
double stressSeconds() {
    const char* v = std::getenv("TARVO_STRESS_SECONDS");
    const double s = v ? std::atof(v) : 0.0;
    return s > 0.0 ? s : 1.5;
}

std::vector<unsigned char> chunkOf(PlugHost& host, bool preset) {
    void* data = nullptr;
    const intptr_t size = host.dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || !data) return {};
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(p, p + size);
}

void runStress(bool withEditor) {
    PlugHost host;
    std::string error;
    ASSERT_TRUE(host.load(plugtest::pluginCopy(), error)) << error;
    host.setTime(120.0, 0.0, true);
    host.start();

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        uint32_t n = 0;
        while (!stop) {
            ++n;
            std::vector<std::vector<uint8_t>> midi;
            const uint8_t key = static_cast<uint8_t>(48 + n % 24);
            midi.push_back({0x90, key, 100});
            if (n % 3 == 0) midi.push_back({0x80, static_cast<uint8_t>(key - 3), 0});
            if (n % 5 == 0) midi.push_back({0xB0, 12, static_cast<uint8_t>(n % 128)});
            if (n % 7 == 0) midi.push_back({0xE0, 0, static_cast<uint8_t>(n % 128)});
            if (n % 97 == 0) midi.push_back({0xC0, static_cast<uint8_t>(n % 2), 0});
            if (n % 50 == 0) midi.push_back({0xB0, 123, 0});
            host.sendMidi(midi);
            host.setParameter(static_cast<int32_t>(n % 67), static_cast<float>(n % 11) / 10.0f);
            host.render(n % 4 == 0 ? 1000 : 256);
            ++blocks;
        }
    });

    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(stressSeconds() * 1000.0));
    uint32_t i = 0;
    bool editorOpen = false;
    int editorOpenings = 0;
    int token = 0;
    // Under wine an iteration can take tens of milliseconds (a bank chunk waits for the
    // block in progress): the editor part runs until it has opened twice, whatever the time.
    while (std::chrono::steady_clock::now() < end || (withEditor && editorOpenings < 2 && i < 200)) {
        ++i;
        host.setParameter(static_cast<int32_t>((i * 7) % 68), static_cast<float>(i % 13) / 12.0f);
        host.getParameter(static_cast<int32_t>(i % 68));
        char text[64] = {};
        host.dispatch(effGetParamDisplay, static_cast<int32_t>(i % 68), 0, text);
        if (i % 10 == 0) {
            std::vector<unsigned char> program = chunkOf(host, true);
            if (!program.empty())
                host.dispatch(effSetChunk, 1, static_cast<intptr_t>(program.size()), program.data());
        }
        if (i % 25 == 0) {
            std::vector<unsigned char> bank = chunkOf(host, false);
            if (!bank.empty())
                host.dispatch(effSetChunk, 0, static_cast<intptr_t>(bank.size()), bank.data());
        }
        if (i % 15 == 0) host.dispatch(effSetProgram, 0, (i / 15) % 2);
        if (i % 3 == 0) host.dispatch(effIdle);
        host.dispatch(effEditIdle);
        if (withEditor && i % 20 == 1) {
            if (editorOpen) {
                host.dispatch(effEditClose);
                editorOpen = false;
            } else {
                host.dispatch(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotOffscreen);
                editorOpen = host.dispatch(effEditOpen, 0, 0, &token) != 0;
                editorOpenings += editorOpen ? 1 : 0;
            }
        }
        plugtest::pumpMessages();
    }
    if (editorOpen) host.dispatch(effEditClose);
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 10);
    if (withEditor) {
        EXPECT_GT(editorOpenings, 0);
    }
    host.close();
}

TEST(EntryStress, HostThreadsAtOnce) { runStress(false); }

TEST(EntryStress, HostThreadsAtOnceWithTheEditorOpening) { runStress(true); }

}  // namespace

// Several threads at once, as hosts do it: one renders blocks, one delivers MIDI, one
// changes the sample rate, block size and resumes. Run under ThreadSanitizer in the thread
// sanitizer build; in every build the plug-in must come out consistent.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "host/synth_midi_fixture.h"

namespace {

TEST(SynthStress, RenderingMidiAndRebuildsFromThreeThreads) {
    FakeHost host;
    EventLog log;
    TestSynthConfig cfg;
    cfg.voices = 8;
    TestSynth s(FakeHost::callback(), log, cfg);
    s.resume();

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float l[128], r[128];
        float* outs[2] = {l, r};
        for (int i = 0; i < 3000 && !stop; ++i) {
            s.processReplacing(nullptr, outs, 1 + (i * 37) % 128);
        }
    });
    std::thread midi([&] {
        std::mt19937 rng(7);
        for (int i = 0; i < 3000 && !stop; ++i) {
            EventList l;
            const uint8_t kinds[] = {0x90, 0x80, 0xB0, 0xE0, 0xD0, 0xA0};
            for (int n = 0; n < 4; ++n) {
                l.add(static_cast<int32_t>(rng() % 200) - 20, kinds[rng() % 6] | (rng() % 2),
                      static_cast<uint8_t>(rng() % 128), static_cast<uint8_t>(rng() % 128));
            }
            s.processEvents(l.build());
        }
    });
    std::thread gui([&] {
        for (int i = 0; i < 40; ++i) {
            s.setSampleRate(i % 2 ? 48000.0f : 44100.0f);
            s.setBlockSize(64 + i);
            if (i % 10 == 0) {
                s.resume();
            }
            s.dispatcher(effGetVendorVersion, 0, 0, nullptr, 0.0f);
        }
    });
    gui.join();
    midi.join();
    stop = true;
    audio.join();

    // Consistent afterwards: the table's counts match its entries.
    PolyNoteTable_c* t = s.getVoiceTable();
    int inUse = 0;
    for (int v = 0; v < t->getCapacity(); ++v) {
        inUse += t->getEntry(v)->state != kVoiceFree ? 1 : 0;
    }
    EXPECT_EQ(inUse, t->getInUse());
    EXPECT_EQ(s.instrument().voicesInUse, inUse);
    EXPECT_FALSE(s.rebuilding());
}

}  // namespace

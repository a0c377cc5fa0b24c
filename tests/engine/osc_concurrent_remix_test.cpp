// A wave source remixed on one thread (parameter changes) while an oscillator plays its
// tables on another: every point is read whole, so the output stays within the mixed
// waves' range. Run under ThreadSanitizer this also shows the table access is race-free.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/buses/InBuffer2.h"
#include "engine/modules/wave/OscDigital3.h"
#include "engine/modules/wave/WaveROM3C.h"
#include "modbase_support.h"

namespace {

TEST(OscConcurrency, RemixWhilePlaying)
{
    modtest::NullOwner owner;
    modtest::EqualTuning tuning;
    WaveROM3C_c src;
    ParaSet_c* srcSet = nullptr;
    src.defineParameters(&srcSet, 1);
    src.setSampleRate(44100.0f);
    src.buildTables(true);

    OscDigital3_c osc;
    ParaSet_c* oscSet = nullptr;
    osc.defineParameters(&oscSet, 1);
    osc.attach(&owner, &tuning);
    osc.setWaveSource(&src);
    float amp[32], pitch[32], width[32];
    for (int i = 0; i < 32; ++i) {
        amp[i] = 1.0f;
        pitch[i] = 0.0f;
        width[i] = 1.0f;
    }
    osc.setControlArrays(amp, pitch, width);
    InBuffer2_c bus;
    bus.init("RngBuf0", 256, 1, modtest::silence(), true, false);
    osc.setOutputs(&bus, nullptr);
    osc.setSampleRate(44100.0f);
    osc.noteOn(0, Note_c(60, 100), false, false);

    std::atomic<bool> done{false};
    std::thread gui([&] {
        for (int i = 0; i < 200; ++i) {
            src.setValue(0, WaveROM3C_c::kWave1, i % 30);
            src.setValue(0, WaveROM3C_c::kBalance, (i * 37) % 101);
        }
        done.store(true);
    });
    float peak = 0.0f;
    int blocks = 0;
    while (!done.load() || blocks < 50) {
        bus.beginBlock(256);
        osc.render(256);
        const float* ch = bus.getChannel(0);
        for (int i = 0; i < 256; ++i) {
            ASSERT_TRUE(std::isfinite(ch[i]));
            peak = std::max(peak, std::fabs(ch[i]));
        }
        ++blocks;
    }
    gui.join();
    EXPECT_LE(peak, 1.0f + 1e-3f); // a mix of two normalised tables
}

} // namespace

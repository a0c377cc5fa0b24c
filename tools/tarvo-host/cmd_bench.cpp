// tarvo-host bench: the plug-in's processing time for a fixed workload: a chord of --voices
// notes struck at the start of every second (the previous strike released just before).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "tools/tarvo-host/Commands.h"
#include "tools/tarvo-host/Renderer.h"
#include "tools/tarvo-host/ThreadClock.h"

namespace tarvohost {

namespace {

// A started second gets its strike too: 2.5 seconds give strikes at 0, 1 and 2. Voice 0 plays note
// 36, voice 1 note 43, and voice 7 folds back to 37, since 49 % 48 is 1. Notes repeat from voice
// 48 on.
std::vector<TimedMidi> benchWorkload(int voices, double seconds) {
    std::vector<TimedMidi> events;
    int32_t sequence = 0;
    for (int second = 0; second < static_cast<int>(std::ceil(seconds)); ++second) {
        for (int v = 0; v < voices; ++v) {
            // Notes spread over four octaves from C2, a fifth apart, folded back.
            const unsigned char note = static_cast<unsigned char>(36 + (v * 7) % 48);
            if (second > 0) events.push_back({double(second), {0x80, note, 64}, sequence++});
            events.push_back({double(second), {0x90, note, 100}, sequence++});
        }
    }
    // The loop above mixes the offs and ons of one second voice by voice; sorting puts all its
    // offs before its ons.
    sortTimedMidi(events);
    return events;
}

}  // namespace

// Renders the workload block by block without keeping the audio. Each block gives two timings, the
// value renderBlock returns and lastBlockCpu(), and both are summed and searched for their worst
// block.
int commandBench(const Options& o) {
    const double seconds = o.seconds > 0 ? o.seconds : 10.0;
    const int64_t total = static_cast<int64_t>(std::floor(seconds * o.rate + 0.5));
    HostedPlugin plugin;
    double openSeconds = 0.0;
    if (!preparePlugin(plugin, o.positional[0], o, &openSeconds)) return 1;
    // The interval up to resumeSeconds also covers building the event list and the renderer.
    const auto resumeStart = std::chrono::steady_clock::now();
    std::vector<FrameMidi> events = toFrames(benchWorkload(o.voices, seconds), o.rate);
    Renderer renderer(plugin, o.block);
    renderer.start();
    const double resumeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumeStart).count();
    double inside = 0.0, worst = 0.0;
    double insideCpu = 0.0, worstCpu = 0.0;
    int64_t worstCpuFrame = 0;
    std::size_t next = 0;
    const std::clock_t cpuStart = std::clock();
    while (renderer.position() < total) {
        const int64_t pos = renderer.position();
        // The last block is shortened so that the render ends exactly at total.
        const int32_t frames = static_cast<int32_t>(std::min<int64_t>(o.block, total - pos));
        // The events from first up to next belong to this block. With blocks of 512, the one at
        // position 512 takes frames 512 to 1023, and an event at 1024 waits for the following
        // block. One forward pass is enough because the events are in time order.
        std::size_t first = next;
        while (next < events.size() && events[next].frame < pos + frames) ++next;
        double t = renderer.renderBlock(events.data() + first, next - first, frames, nullptr);
        inside += t;
        worst = std::max(worst, t);
        const double c = renderer.lastBlockCpu();
        insideCpu += c;
        // The strict comparison keeps the earliest of equally slow blocks.
        if (c > worstCpu) {
            worstCpu = c;
            worstCpuFrame = pos;
        }
    }
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    renderer.stop();
    plugin.close();

    const double audio = double(total) / o.rate;
    std::printf("workload: %d notes struck every second, %.3f s of audio at %.0f Hz, blocks of %d frames\n",
                o.voices, audio, o.rate, o.block);
    std::printf("plug-in time: %.3f ms per second of audio (process CPU, whole loop: %.3f ms per second)\n",
                inside / audio * 1000.0, cpu / audio * 1000.0);
    std::printf("open: %.3f ms (entry point, effOpen, sample rate, block size), resume: %.3f ms\n",
                openSeconds * 1000.0, resumeSeconds * 1000.0);
    std::printf("real-time factor: %.1f\n", inside > 0 ? audio / inside : 0.0);
    // A block of 512 frames at 44100 Hz lasts 11.610 ms; a worst block above that could not have
    // kept up in real time.
    std::printf("worst block: %.3f ms (a block lasts %.3f ms)\n", worst * 1000.0, o.block / o.rate * 1000.0);
    // The same by the thread clock, which leaves out time lost to other programs.
    const char* clock = threadClockIsCpu() ? "thread CPU time" : "wall time";
    std::printf("plug-in CPU: %.3f ms per second of audio (%s, less %.3f us per clock reading)\n",
                insideCpu / audio * 1000.0, clock, threadClockOverhead() * 1e6);
    std::printf("real-time factor by CPU: %.1f\n", insideCpu > 0 ? audio / insideCpu : 0.0);
    std::printf("worst block by CPU: %.3f ms at %.3f s (%s)\n", worstCpu * 1000.0, double(worstCpuFrame) / o.rate,
                clock);
    return 0;
}

}  // namespace tarvohost

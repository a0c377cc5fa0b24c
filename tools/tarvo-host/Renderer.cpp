/*
 * Drives a plug-in block by block and measures the time its processing calls take. toFrames places
 * events on the frame grid; then start, a run of renderBlock calls and stop make up one render.
 * Each renderBlock publishes its position in the shared HostState, sends its events, processes the
 * audio and moves the position on by the frames rendered.
 */
#include "tools/tarvo-host/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "tools/tarvo-host/HostCallback.h"
#include "tools/tarvo-host/ThreadClock.h"

namespace tarvohost {

std::vector<FrameMidi> toFrames(const std::vector<TimedMidi>& events, double rate) {
    std::vector<FrameMidi> out;
    out.reserve(events.size());
    for (const TimedMidi& e : events) {
        // Adding 0.5 before floor rounds to the nearest frame: 0.00002 s at 44100 Hz is 0.882,
        // which becomes frame 1.
        FrameMidi f{static_cast<int64_t>(std::floor(e.seconds * rate + 0.5)), {e.bytes[0], e.bytes[1], e.bytes[2]}};
        out.push_back(f);
    }
    return out;
}

Renderer::Renderer(HostedPlugin& p, int32_t block)
    : plugin(p), blockSize(block), clockOverhead(threadClockOverhead()) {
    // The effect must already be loaded or adopted, because its channel counts are read here.
    AEffect* e = plugin.effect();
    const std::size_t ins = static_cast<std::size_t>(std::max(e->numInputs, 1));
    // At least two outputs and one input are allotted even if the plug-in reports fewer.
    const std::size_t outs = static_cast<std::size_t>(std::max(e->numOutputs, 2));
    inputBuffers.assign(ins, std::vector<float>(static_cast<std::size_t>(block), 0.0f));
    outputBuffers.assign(outs, std::vector<float>(static_cast<std::size_t>(block), 0.0f));
    // These pointers are handed to the plug-in for every block, so the buffers must not be resized
    // after this.
    for (auto& b : inputBuffers) inputs.push_back(b.data());
    for (auto& b : outputBuffers) outputs.push_back(b.data());
}

void Renderer::start() {
    plugin.dispatch(effMainsChanged, 0, 1);
    plugin.dispatch(effStartProcess);
}

void Renderer::stop() {
    // The reverse order of start: processing ends before the plug-in is suspended.
    plugin.dispatch(effStopProcess);
    plugin.dispatch(effMainsChanged, 0, 0);
}

double Renderer::renderBlock(const FrameMidi* events, std::size_t count, int32_t frames, std::vector<float>* stereo) {
    AEffect* e = plugin.effect();
    HostState& host = hostState();
    // Set before any call into the plug-in, so that what it asks or sends during this block is
    // related to the block's start.
    host.songFrame = songFrame;

    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    double cpu = 0.0;
    if (count > 0) {
        // Sized in full before addresses are taken, since growing it later would leave the list
        // with stale pointers. As members, the events and list also stay in place during the
        // process call below.
        midi.assign(count, VstMidiEvent{});
        listStorage.assign(sizeof(VstEvents) + count * sizeof(VstEvent*), 0);
        auto* list = reinterpret_cast<VstEvents*>(listStorage.data());
        list->numEvents = static_cast<int32_t>(count);
        for (std::size_t i = 0; i < count; ++i) {
            VstMidiEvent& m = midi[i];
            m.type = kVstMidiType;
            m.byteSize = sizeof(VstMidiEvent);
            // Offsets count from the block start: an event at frame 700 in a block starting at 512
            // gets 188.
            m.deltaFrames = static_cast<int32_t>(events[i].frame - songFrame);
            std::memcpy(m.midiData, events[i].bytes, 3);
            list->events[i] = reinterpret_cast<VstEvent*>(&m);
        }
        auto t0 = Clock::now();
        const double c0 = threadClockSeconds();
        plugin.dispatch(effProcessEvents, 0, 0, list);
        // The cost of reading the clock is taken off; the clamp keeps a very short call from
        // giving a negative time.
        cpu += std::max(threadClockSeconds() - c0 - clockOverhead, 0.0);
        spent += Clock::now() - t0;
    }

    // The older process call adds to its outputs instead of replacing them, so leftovers of the
    // last block would be mixed in.
    for (auto& b : outputBuffers) std::fill(b.begin(), b.end(), 0.0f);
    auto t0 = Clock::now();
    const double c0 = threadClockSeconds();
    if (e->processReplacing != nullptr) {
        e->processReplacing(e, inputs.data(), outputs.data(), frames);
    } else if (e->process != nullptr) {
        e->process(e, inputs.data(), outputs.data(), frames);
    }
    cpu += std::max(threadClockSeconds() - c0 - clockOverhead, 0.0);
    spent += Clock::now() - t0;
    lastCpu = cpu;
    host.firstBlock = false;

    if (stereo != nullptr) {
        const float* left = outputs[0];
        // A plug-in with a single output is copied to both sides.
        const float* right = e->numOutputs >= 2 ? outputs[1] : outputs[0];
        for (int32_t i = 0; i < frames; ++i) {
            stereo->push_back(left[i]);
            stereo->push_back(right[i]);
        }
    }
    songFrame += frames;
    // Idle work runs after the timings are taken, so it doesn't count as processing.
    plugin.dispatch(effIdle);
    return std::chrono::duration<double>(spent).count();
}

}  // namespace tarvohost

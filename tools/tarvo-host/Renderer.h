#pragma once
// The block loop shared by render and bench: events of the block through effProcessEvents,
// the host clock advanced, processReplacing timed, effIdle after every block.

#include <cstdint>
#include <vector>

#include "platform/vst2/VstEvents.h"
#include "tools/tarvo-host/HostedPlugin.h"
#include "tools/tarvo-host/TimedMidi.h"

namespace tarvohost {

struct FrameMidi {
    int64_t frame;           // from the start of the render
    unsigned char bytes[3];
};

// Times to frames (rounded to the nearest frame), keeping the order.
std::vector<FrameMidi> toFrames(const std::vector<TimedMidi>& events, double rate);

class Renderer {
public:
    Renderer(HostedPlugin& plugin, int32_t blockSize);

    void start();  // resume and start processing
    void stop();   // stop processing and suspend

    // Renders frames (at most the block size) at the current position with count events
    // whose frames lie in this block; appends the first two channels to stereo when given.
    // Returns the wall time spent inside the plug-in's processing calls, in seconds.
    double renderBlock(const FrameMidi* events, std::size_t count, int32_t frames, std::vector<float>* stereo);

    // The thread clock time (ThreadClock.h: CPU time where the system has it) spent inside
    // the processing calls of the last block, in seconds, less what reading the clock adds.
    double lastBlockCpu() const { return lastCpu; }

    int64_t position() const { return songFrame; }

private:
    HostedPlugin& plugin;
    int32_t blockSize;
    int64_t songFrame = 0;
    double lastCpu = 0.0;
    double clockOverhead;  // seconds, threadClockOverhead()
    std::vector<std::vector<float>> inputBuffers, outputBuffers;
    std::vector<float*> inputs, outputs;
    std::vector<VstMidiEvent> midi;
    std::vector<unsigned char> listStorage;  // a VstEvents header with room for the pointers
};

}  // namespace tarvohost

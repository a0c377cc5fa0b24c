#pragma once
// A small host that reaches the built plug-in only as a host does: it loads the library,
// calls its exported entry point with its own callback and drives the effect record. Every
// case here therefore runs through the VST layer.
//
// Threads: the test's thread is the host's GUI thread (it loads, opens, closes and pumps
// the system's messages); render() may run on another thread, the host's audio thread.
// The callback is reached from both, and from the plug-in's timer thread where it has one.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstEvents.h"
#include "platform/vst2/VstTimeInfo.h"
#include "tools/tarvo-host/PluginLibrary.h"

namespace plugtest {

// The built plug-in this binary tests (a copy of it, see pluginCopy()).
std::string builtPluginPath();
// A folder of its own holding a copy of the plug-in and, beside it, the bank folder the
// plug-in opens at its first resume with two program files ("A" and "B"). Made once.
std::string pluginCopy();
// The system's message loop of the calling thread, where the system delivers timers
// through it (Windows); nothing elsewhere. Tests call it while they wait.
void pumpMessages();
// Whether message boxes reach the test's stderr (Linux) rather than a modal window.
bool messageBoxesGoToStderr();
// Sleeps about ms milliseconds (while pumping).
void waitMs(int ms);

class PlugHost {
public:
    PlugHost() = default;
    ~PlugHost();  // closes the effect (the library stays mapped)
    PlugHost(const PlugHost&) = delete;
    PlugHost& operator=(const PlugHost&) = delete;

    // What the host answers to canDo "supplyIdle" (0: don't know).
    std::atomic<int> supplyIdle{0};

    // Loads the library and calls the entry point; false with a message in error.
    bool load(const std::string& path, std::string& error);
    // effOpen, sample rate, block size, resume.
    void start(float sampleRate = 44100.0f, int32_t blockSize = 512);
    void close();

    AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);

    // A text request into a host buffer of capacity bytes; *withinBounds tells whether the
    // plug-in left every byte behind the buffer alone and terminated the text inside it.
    std::string text(int32_t opcode, int32_t index, size_t capacity, bool* withinBounds,
                     intptr_t value = 0);

    // Audio thread: one processReplacing block of frames (at most kMaxFrames) into the
    // host's stereo buffers; returns the peak of both channels.
    static constexpr int32_t kMaxFrames = 8192;
    float render(int32_t frames);
    // Audio thread: a list of MIDI events at frame 0; returns the plug-in's answer.
    intptr_t sendMidi(const std::vector<std::vector<uint8_t>>& messages);
    const float* output(int channel) const { return channel == 0 ? left_ : right_; }

    // Host time information, answered to audioMasterGetTime (null while timeOn is false).
    std::atomic<bool> timeOn{true};
    void setTime(double tempo, double ppq, bool playing);

    // What the plug-in asked for.
    std::atomic<int> timeRequests{0};
    std::atomic<int> idleRequests{0};  // audioMasterNeedIdle
    std::atomic<int> midiOutEvents{0};
    std::atomic<int> automations{0};

private:
    static intptr_t VSTCALL callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                     void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    tarvohost::PluginLibrary library_;
    AEffect* effect_ = nullptr;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 512;
    std::mutex timeMutex_;
    VstTimeInfo time_{};
    VstTimeInfo timeCopy_{};  // what the plug-in is handed (audio thread)
    float left_[kMaxFrames] = {};
    float right_[kMaxFrames] = {};
};

// Captures what the process writes to stderr while it lives (Linux: the plug-in's message
// boxes). contains() may be polled.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    bool contains(const std::string& text);

private:
    int saved_ = -1;
    std::string file_;
};

}  // namespace plugtest

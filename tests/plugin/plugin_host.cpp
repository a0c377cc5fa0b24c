/*
 * Drives the built plug-in through its entry point and effect record, and answers the calls it
 * makes back. pluginCopy() prepares a run folder once, using a PlugHost of its own to capture two
 * program chunks. On a host, load() obtains the effect, start() opens and resumes it, and the
 * other calls work on it until close(). Calls from the plug-in arrive in callback(), which finds
 * the host and passes them to answer().
 */
#include "tests/plugin/plugin_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/vst2/FxProgramFile.h"

namespace plugtest {

namespace fs = std::filesystem;

// Set by the system part: points the plug-in's stored settings at a folder of this run.
void useSettingsFolder(const std::string& folder);
std::string toSystemPath(const std::string& path);

namespace {
PlugHost* gLoading = nullptr;  // the host whose entry-point call is in progress

// Streaming an empty source sets the failbit on the output, so an empty file counts as a failed
// copy, like one that cannot be opened.
bool copyFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    if (!in || !out) return false;
    out << in.rdbuf();
    return static_cast<bool>(out);
}

// A program file with an opaque chunk, as the plug-in writes and reads them.
bool writeProgramFile(const fs::path& file, int32_t pluginId, const char* name,
                      const std::vector<unsigned char>& chunk) {
    vst2::FxProgramHeader h;
    h.pluginId = pluginId;
    // The size leaves out the first 8 bytes of the file: a 100-byte chunk gives
    // kFxProgramChunkOffset + 92.
    h.byteSize = static_cast<int32_t>(vst2::kFxProgramChunkOffset - 8 + chunk.size());
    std::snprintf(h.name, sizeof h.name, "%s", name);
    std::vector<unsigned char> bytes(vst2::kFxProgramChunkOffset);
    vst2::encodeFxProgramHeader(h, bytes.data());
    vst2::writeBigEndian32(bytes.data() + vst2::kFxProgramHeaderSize,
                           static_cast<uint32_t>(chunk.size()));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Index 1 asks for the current program, not the whole bank. The plug-in owns the bytes, so they
// are copied before a later call can change them; no data gives an empty vector.
std::vector<unsigned char> programChunk(PlugHost& host) {
    void* data = nullptr;
    const intptr_t size = host.dispatch(effGetChunk, 1, 0, &data);
    if (size <= 0 || !data) return {};
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(p, p + size);
}
}  // namespace

std::string builtPluginPath() { return TARVO_PLUGIN_FILE; }

std::string pluginCopy() {
    // Runs on the first call only; a failure is kept too, so every later call returns the same
    // empty string without a new try.
    static const std::string copy = [] {
        const fs::path dir = fs::temp_directory_path() /
                             ("tarvo-plugin-test-" + std::to_string(std::chrono::steady_clock::now()
                                                                        .time_since_epoch()
                                                                        .count()));
        fs::create_directories(dir / "settings");
        // Gone at exit (where the system lets a loaded library's file go).
        static fs::path removeAtExit;
        removeAtExit = dir;
        // atexit takes a plain function pointer, so the handler captures nothing and reads a
        // static path. That path is constructed before the registration and therefore destroyed
        // only after the handler has run.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(removeAtExit, ignored);
        });
        // Comes before the first load, as on Linux the environment variable must be in place when
        // the plug-in looks for its settings.
        useSettingsFolder((dir / "settings").string());
        const fs::path built = toSystemPath(builtPluginPath());
        const fs::path file = dir / built.filename();
        if (!copyFile(built, file)) return std::string();
        // Two programs: the fresh one and one with the volume and first wave moved.
        std::vector<unsigned char> a, b;
        int32_t id = 0;
        {
            // The inner scope closes this instance before the bank files are written; it starts
            // while the bank folder does not exist yet.
            PlugHost maker;
            std::string error;
            if (!maker.load(file.string(), error)) return std::string();
            maker.start();
            id = maker.effect()->uniqueID;
            a = programChunk(maker);
            maker.setParameter(48, 0.1f);
            maker.setParameter(0, 0.9f);
            b = programChunk(maker);
        }
        const fs::path bank = dir / "Tarvo 3 Banks" / "TarvoFREE";
        fs::create_directories(bank);
        if (a.empty() || b.empty() || !writeProgramFile(bank / "A.fxp", id, "A", a) ||
            !writeProgramFile(bank / "B.fxp", id, "B", b))
            return std::string();
        return file.string();
    }();
    return copy;
}

void waitMs(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

PlugHost::~PlugHost() { close(); }

bool PlugHost::load(const std::string& path, std::string& error) {
    if (!library_.load(path, error)) return false;
    // The plug-in may call back while its entry point still runs, when no effect record carries
    // this host yet; callback() then falls back on gLoading.
    gLoading = this;
    effect_ = library_.entry()(&PlugHost::callback);
    gLoading = nullptr;
    if (!effect_) {
        error = "the entry point returned no effect";
        return false;
    }
    effect_->user = this;
    return true;
}

void PlugHost::start(float sampleRate, int32_t blockSize) {
    // Stored before the first dispatch, since the plug-in may ask for both during effOpen and
    // answer() reads them from here.
    sampleRate_ = sampleRate;
    blockSize_ = blockSize;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
}

// Suspends before closing. Clearing effect_ makes a second call do nothing, so the destructor may
// follow an explicit close().
void PlugHost::close() {
    if (effect_) {
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
        effect_ = nullptr;
    }
}

intptr_t PlugHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect_ ? effect_->dispatcher(effect_, opcode, index, value, ptr, opt) : 0;
}

void PlugHost::setParameter(int32_t index, float value) {
    if (effect_) effect_->setParameter(effect_, index, value);
}

float PlugHost::getParameter(int32_t index) {
    return effect_ ? effect_->getParameter(effect_, index) : 0.0f;
}

std::string PlugHost::text(int32_t opcode, int32_t index, size_t capacity, bool* withinBounds,
                           intptr_t value) {
    constexpr size_t kGuard = 256;
    constexpr unsigned char kCanary = 0xA5;
    std::vector<unsigned char> buffer(capacity + kGuard, kCanary);
    buffer[0] = 0;
    dispatch(opcode, index, value, buffer.data());
    // With capacity 8, eight characters and a terminator put the zero at index 8: none is found in
    // the first eight bytes, the guard byte has changed, and ok is false.
    bool ok = std::memchr(buffer.data(), 0, capacity) != nullptr;
    for (size_t i = capacity; i < buffer.size(); ++i) ok = ok && buffer[i] == kCanary;
    if (withinBounds) *withinBounds = ok;
    // Cuts an unterminated text, to 7 characters for capacity 8, before the string is built;
    // capacity must be at least 1.
    buffer[capacity - 1] = 0;
    return std::string(reinterpret_cast<const char*>(buffer.data()));
}

float PlugHost::render(int32_t frames) {
    // The output arrays hold kMaxFrames samples each. A refused count leaves them as they were, so
    // output() still shows the previous block.
    if (!effect_ || frames <= 0 || frames > kMaxFrames) return 0.0f;
    float* outs[2] = {left_, right_};
    effect_->processReplacing(effect_, nullptr, outs, frames);
    float peak = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        peak = std::max(peak, std::max(std::fabs(left_[i]), std::fabs(right_[i])));
    }
    return peak;
}

intptr_t PlugHost::sendMidi(const std::vector<std::vector<uint8_t>>& messages) {
    // Sized once up front, because the list below stores pointers into it; both must outlive the
    // dispatch.
    std::vector<VstMidiEvent> events(messages.size());
    std::vector<unsigned char> list(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
    auto* ev = reinterpret_cast<VstEvents*>(list.data());
    ev->numEvents = static_cast<int32_t>(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& m = events[i];
        m = VstMidiEvent{};
        m.type = kVstMidiType;
        m.byteSize = sizeof(VstMidiEvent);
        // Bytes past the third are dropped and absent ones stay 0: a message {0xC0, 5} is sent as
        // 0xC0, 5, 0.
        for (size_t b = 0; b < messages[i].size() && b < 3; ++b)
            m.midiData[b] = static_cast<char>(messages[i][b]);
        ev->events[i] = reinterpret_cast<VstEvent*>(&m);
    }
    return dispatch(effProcessEvents, 0, 0, ev);
}

// The position holds still until the next call; render() does not advance it. The sample rate is
// the one last given to start().
void PlugHost::setTime(double tempo, double ppq, bool playing) {
    std::lock_guard<std::mutex> hold(timeMutex_);
    time_ = VstTimeInfo{};
    time_.sampleRate = sampleRate_;
    time_.tempo = tempo;
    time_.ppqPos = ppq;
    time_.timeSigNumerator = 4;
    time_.timeSigDenominator = 4;
    time_.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | (playing ? kVstTransportPlaying : 0);
}

intptr_t VSTCALL PlugHost::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt) {
    PlugHost* host = effect && effect->user ? static_cast<PlugHost*>(effect->user) : gLoading;
    if (opcode == audioMasterVersion) return 2400;
    return host ? host->answer(opcode, index, value, ptr, opt) : 0;
}

intptr_t PlugHost::answer(int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
    case audioMasterGetTime: {
        ++timeRequests;
        if (!timeOn) return 0;
        std::lock_guard<std::mutex> hold(timeMutex_);
        // The plug-in reads through the pointer after the lock is gone, so it gets a copy that
        // setTime() never touches; the next request overwrites it.
        timeCopy_ = time_;
        return reinterpret_cast<intptr_t>(&timeCopy_);
    }
    case audioMasterNeedIdle:
        ++idleRequests;
        return 1;
    case audioMasterProcessEvents: {
        const auto* ev = static_cast<const VstEvents*>(ptr);
        if (ev) midiOutEvents += ev->numEvents;
        return 1;
    }
    case audioMasterAutomate:
        ++automations;
        return 1;
    case audioMasterCanDo:
        if (ptr && std::strcmp(static_cast<const char*>(ptr), "supplyIdle") == 0) return supplyIdle;
        return 0;
    case audioMasterGetSampleRate:
        return static_cast<intptr_t>(sampleRate_);
    case audioMasterGetBlockSize:
        return blockSize_;
    case audioMasterGetProductString:
        if (ptr) std::snprintf(static_cast<char*>(ptr), 64, "%s", "Entry Point Test Host");
        return 1;
    case audioMasterGetVendorString:
        if (ptr) std::snprintf(static_cast<char*>(ptr), 64, "%s", "Tarvo Tests");
        return 1;
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterWantMidi:
        return 1;
    default:
        return 0;  // audioMasterPinConnected: 0 means connected
    }
}

}  // namespace plugtest

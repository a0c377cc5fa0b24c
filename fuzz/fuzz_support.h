#pragma once
// Shared by the fuzz targets that drive the plug-in itself: a private folder for the input
// files and the settings store, the product plug-in opened once per process, the bytes of
// its state, and a check that stops the fuzzer with a message.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/product/EntryPoint.h"
#include "engine/product/Tarvo.h"
#include "foundation/dialogs/MessageBox.h"
#include "foundation/params/ParaSet.h"
#include "platform/vst2/AEffect.h"

#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                \
            __builtin_trap();                                                        \
        }                                                                            \
    } while (0)

namespace fuzzsupport {

// A folder of this process, "files" inside a new folder under /tmp (so the bank list of a
// loaded file's folder lists only it, whatever else comes and goes in /tmp), removed at
// exit; the settings store points into it, so a fuzzer never touches the user's settings.
inline const std::string& privateDir() {
    // Never destroyed: the clean-up at exit still needs them.
    static const std::string* top = nullptr;
    static const std::string* dir = [] {
        char pattern[] = "/tmp/tarvo-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) {
            std::perror("mkdtemp");
            std::abort();
        }
        top = new std::string(made);
        auto* path = new std::string(*top + "/files");
        if (mkdir(path->c_str(), 0700) != 0) {
            std::perror("mkdir");
            std::abort();
        }
        setenv("TARVO_REGISTRY_DIR", path->c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*top, ignored);
        });
        return path;
    }();
    return *dir;
}

inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = privateDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
    return path;
}

// Answers the version, and "supplyIdle", so that the plug-in starts no idle timer thread
// of its own: everything runs on this one thread.
inline intptr_t VSTCALL quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    if (opcode == audioMasterVersion) {
        return 2400;
    }
    if (opcode == audioMasterCanDo && ptr != nullptr) {
        return std::strcmp(static_cast<const char*>(ptr), "supplyIdle") == 0 ? 1 : 0;
    }
    return 0;
}

// The product plug-in, created through the entry function and opened, resumed once.
inline Tarvo_c& product() {
    static Tarvo_c* plugin = [] {
        privateDir();
        setMessageBoxRecording(true);
        AEffect* e = tarvoPluginMain(&quietHost);
        FUZZ_CHECK(e != nullptr);
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        auto* p = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(e));
        FUZZ_CHECK(p != nullptr);
        return p;
    }();
    return *plugin;
}

inline std::vector<uint8_t> chunkOf(Synth& s, bool preset) {
    void* data = nullptr;
    const int32_t n = s.getChunk(&data, preset);
    if (n <= 0 || !data) {
        return {};
    }
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
}

inline std::vector<uint8_t> blockOf(const ParaSet_c* set, int32_t index) {
    if (!set) {
        return {};
    }
    const int32_t size = set->getBlockSize(index);
    std::vector<uint8_t> b(static_cast<size_t>(size > 0 ? size : 0));
    FUZZ_CHECK(set->writeBlock(b.data(), size, index) == size);
    return b;
}

// Runs the queued idle work (load messages among it) and forgets the message boxes.
inline void settle(Synth& s) {
    s.fxIdle();
    clearMessageBoxRecords();
}

// The bank chunk reads back into the plug-in and writes the same bytes again. The product
// moves a stored preset path into its bank root when it reads a chunk (a project from
// another machine finds its bank there), which can change the list positions once; with
// `afterOnePass` the check starts from the chunk that one such read left.
inline void checkRoundTrip(Synth& s, bool afterOnePass) {
    auto readBack = [&s](const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> copy = bytes;
        FUZZ_CHECK(s.setChunk(copy.data(), static_cast<int32_t>(copy.size()), false) ==
                   static_cast<int32_t>(copy.size()));
        settle(s);
        return chunkOf(s, false);
    };
    std::vector<uint8_t> first = chunkOf(s, false);
    FUZZ_CHECK(!first.empty());
    if (afterOnePass) {
        first = readBack(first);
    }
    FUZZ_CHECK(readBack(first) == first);
}

}  // namespace fuzzsupport

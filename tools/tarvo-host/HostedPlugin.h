#pragma once
// One loaded plug-in: its library, its effect record and the dispatcher calls tarvo-host makes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "tools/tarvo-host/PluginLibrary.h"

namespace tarvohost {

class HostedPlugin {
public:
    HostedPlugin() = default;
    ~HostedPlugin();  // closes the effect, then unloads the library
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    // Loads the library and calls its entry point. false with a message when the file is no
    // plug-in, the entry point returns null or the record lacks the effect magic.
    bool load(const std::string& path, std::string& error);

    // Takes an effect made in this process (tests drive their own plug-ins this way); it is
    // closed like a loaded one.
    void adopt(AEffect* effect) { record = effect; }

    AEffect* effect() const { return record; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    // A text request (names, labels, ...): the answer cut to capacity - 1 characters.
    std::string text(int32_t opcode, int32_t index = 0, intptr_t value = 0, std::size_t capacity = 64);

    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);
    // Copies the plug-in's chunk; false when it answers no data.
    bool getChunk(bool isPreset, std::vector<unsigned char>& bytes);
    // The plug-in's answer to effSetChunk.
    intptr_t setChunk(std::vector<unsigned char>& bytes, bool isPreset);

    void close();  // effClose; the record is gone afterwards

private:
    PluginLibrary library;
    AEffect* record = nullptr;
};

}  // namespace tarvohost

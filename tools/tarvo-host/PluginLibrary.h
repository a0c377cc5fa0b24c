#pragma once
// Loading a plug-in library and finding its entry point ("VSTPluginMain", else "main").

#include <string>

#include "platform/vst2/AEffect.h"

namespace tarvohost {

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary();  // unloads
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // path: UTF-8. false with a message in error when the file cannot be loaded or has no
    // entry point.
    bool load(const std::string& path, std::string& error);
    VstPluginMainProc entry() const { return entryPoint; }

private:
    void unload();
    void* handle = nullptr;
    VstPluginMainProc entryPoint = nullptr;
};

}  // namespace tarvohost

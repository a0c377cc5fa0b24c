#include <dlfcn.h>

#include "tools/tarvo-host/PluginLibrary.h"

namespace tarvohost {

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
    entryPoint = nullptr;
}

bool PluginLibrary::load(const std::string& path, std::string& error) {
    unload();
    // A path without a slash would be searched for; name the file itself.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // NODELETE: the code stays mapped after dlclose, so threads a plug-in left behind cannot
    // run into unmapped code, and sanitizer reports at exit can still name its functions.
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = std::string("cannot load plug-in: ") + (why != nullptr ? why : path.c_str());
        return false;
    }
    const char* names[] = {"VSTPluginMain", "main"};
    for (const char* name : names) {
        void* symbol = dlsym(handle, name);
        if (symbol != nullptr) {
            entryPoint = reinterpret_cast<VstPluginMainProc>(symbol);
            return true;
        }
    }
    error = path + " is not a VST plug-in: it exports neither VSTPluginMain nor main";
    unload();
    return false;
}

}  // namespace tarvohost

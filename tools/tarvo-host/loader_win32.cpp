/*
 * Loads a plug-in DLL and looks up its entry point, VSTPluginMain before main. load() first
 * releases what the object held, and after a failure both handle and entryPoint are null and error
 * holds the reason. The destructor frees the module, so the plug-in must be closed before then.
 */
#include <windows.h>

#include "tools/tarvo-host/PluginLibrary.h"
#include "tools/tarvo-host/TextCodec.h"

namespace tarvohost {

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() {
    if (handle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(handle));
        handle = nullptr;
    }
    entryPoint = nullptr;
}

bool PluginLibrary::load(const std::string& path, std::string& error) {
    unload();
    std::wstring wide = widenUtf8(path);
    // No message boxes from the system when the file is missing or broken.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(wide.c_str());
    // Read before the error mode is restored, as another system call may replace the code.
    DWORD code = GetLastError();
    SetErrorMode(oldMode);
    if (module == nullptr) {
        char message[256] = {};
        // Inserts are ignored because no arguments are supplied for them. If the system has no
        // text for the code, the buffer stays empty and only the number is reported.
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
                       sizeof(message) - 1, nullptr);
        std::string why = message;
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
        error = "cannot load plug-in " + path + ": error " + std::to_string(static_cast<unsigned long>(code)) +
                (why.empty() ? "" : " (" + why + ")");
        return false;
    }
    handle = module;
    const char* names[] = {"VSTPluginMain", "main"};
    for (const char* name : names) {
        FARPROC symbol = GetProcAddress(module, name);
        if (symbol != nullptr) {
            entryPoint = reinterpret_cast<VstPluginMainProc>(reinterpret_cast<void*>(symbol));
            return true;
        }
    }
    error = path + " is not a VST plug-in: it exports neither VSTPluginMain nor main";
    unload();
    return false;
}

}  // namespace tarvohost

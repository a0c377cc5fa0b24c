// The library's export: one entry function, exported under the two names hosts look for,
// "VSTPluginMain" and (for older hosts) "main". C++ does not accept a function called main
// that returns a pointer, so the function has its own name and the names are given to it
// by the linker: the .def file on Windows, symbol aliases elsewhere.

#include "editor/product/TarvoEditor.h"
#include "engine/product/EntryPoint.h"

extern "C" AEffect* VSTCALL tarvoVstEntry(audioMasterCallback host);

// Host's loading thread.
extern "C" AEffect* VSTCALL tarvoVstEntry(audioMasterCallback host) {
    installTarvoEditorFactory();
    return tarvoPluginMain(host);
}

#if !defined(_WIN32)
extern "C" __attribute__((visibility("default"), alias("tarvoVstEntry"))) AEffect* VSTPluginMain(
    audioMasterCallback host);
extern "C" AEffect* tarvoMainAlias(audioMasterCallback host) __asm__("main")
    __attribute__((visibility("default"), alias("tarvoVstEntry")));
#endif

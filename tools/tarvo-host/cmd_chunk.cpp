// tarvo-host chunk save / load: the plug-in's state through effGetChunk / effSetChunk.
// --program picks the program form (isPreset 1) instead of the bank form (0).

#include <cstdio>

#include "tools/tarvo-host/Commands.h"
#include "tools/tarvo-host/FileAccess.h"

namespace tarvohost {

int commandChunk(const std::string& action, const Options& o) {
    HostedPlugin plugin;
    std::string error;
    const char* form = o.program ? "program" : "bank";
    if (action == "save") {
        if (!preparePlugin(plugin, o.positional[0], o)) return 1;
        std::vector<unsigned char> bytes;
        if (!plugin.getChunk(o.program, bytes)) {
            reportError(std::string("the plug-in gave no ") + form + " chunk");
            return 1;
        }
        if (!writeWholeFile(o.positional[1], bytes, error)) {
            reportError(error);
            return 1;
        }
        std::printf("saved %zu bytes (%s chunk)\n", bytes.size(), form);
        return 0;
    }
    // load: the chunk named on the command line replaces any --chunk.
    std::vector<unsigned char> bytes;
    if (!preparePluginForLoad(plugin, o, bytes)) return 1;
    intptr_t result = plugin.setChunk(bytes, o.program);
    std::printf("loaded %zu bytes (%s chunk): answer %ld\n", bytes.size(), form, static_cast<long>(result));
    for (const auto& p : o.params) plugin.setParameter(p.first, p.second);
    printInfo(plugin, stdout);
    return result != 0 ? 0 : 1;
}

}  // namespace tarvohost

// tarvo-host fxp save / load: the current program as a standard program file with an opaque
// chunk ("FPCh"), the way hosts store single programs.

#include <cstdio>
#include <cstring>

#include "platform/vst2/FxProgramFile.h"
#include "platform/vst2/HostText.h"
#include "tools/tarvo-host/Commands.h"
#include "tools/tarvo-host/FileAccess.h"

namespace tarvohost {

// Save writes the header, a 4-byte chunk size and the chunk. Load checks all of that against the
// file and the open plug-in before the plug-in's state is touched.
int commandFxp(const std::string& action, const Options& o) {
    HostedPlugin plugin;
    std::string error;
    if (action == "save") {
        if (!preparePlugin(plugin, o.positional[0], o)) return 1;
        std::vector<unsigned char> chunk;
        if (!plugin.getChunk(true, chunk)) {
            reportError("the plug-in gave no program chunk");
            return 1;
        }
        vst2::FxProgramHeader h;
        // The size leaves out the first 8 bytes, the magic and this field itself, so the whole
        // file is byteSize + 8 bytes long.
        h.byteSize = static_cast<int32_t>(vst2::kFxProgramChunkOffset - 8 + chunk.size());
        h.pluginId = plugin.effect()->uniqueID;
        h.pluginVersion = plugin.effect()->version;
        h.count = plugin.effect()->numParams;
        std::string name = plugin.text(effGetProgramName, 0, 0, vst2::kMaxProgNameLen);
        vst2::copyText(h.name, name.c_str(), sizeof(h.name));
        std::vector<unsigned char> file(vst2::kFxProgramChunkOffset);
        vst2::encodeFxProgramHeader(h, file.data());
        // The chunk size sits directly after the header, big-endian, and the chunk follows it.
        vst2::writeBigEndian32(file.data() + vst2::kFxProgramHeaderSize, static_cast<uint32_t>(chunk.size()));
        file.insert(file.end(), chunk.begin(), chunk.end());
        if (!writeWholeFile(o.positional[1], file, error)) {
            reportError(error);
            return 1;
        }
        std::printf("saved program \"%s\": %zu bytes of chunk\n", h.name, chunk.size());
        return 0;
    }
    std::vector<unsigned char> file;
    if (!preparePluginForLoad(plugin, o, file)) return 1;
    vst2::FxProgramHeader h;
    // Decoding comes first, so h is read only when it was filled. The length test makes sure that
    // the size field exists and that the subtraction below cannot wrap.
    if (!vst2::decodeFxProgramHeader(file.data(), file.size(), h) || h.chunkMagic != vst2::kFxChunkMagic ||
        h.kind != vst2::kFxProgramChunkKind || file.size() < vst2::kFxProgramChunkOffset) {
        reportError(o.positional[1] + " is not a program file with a chunk");
        return 1;
    }
    const uint32_t size = vst2::readBigEndian32(file.data() + vst2::kFxProgramHeaderSize);
    // Extra bytes after the chunk are accepted; an empty chunk or one that runs past the end of
    // the file is not.
    if (size == 0 || size > file.size() - vst2::kFxProgramChunkOffset) {
        reportError(o.positional[1] + ": the chunk size does not match the file");
        return 1;
    }
    // The chunk is opaque, so the id is what ties it to a plug-in. The stored version and
    // parameter count are not compared.
    if (h.pluginId != plugin.effect()->uniqueID) {
        reportError(o.positional[1] + " belongs to another plug-in");
        return 1;
    }
    std::vector<unsigned char> chunk(file.begin() + static_cast<std::ptrdiff_t>(vst2::kFxProgramChunkOffset),
                                     file.begin() + static_cast<std::ptrdiff_t>(vst2::kFxProgramChunkOffset + size));
    // The begin and end calls bracket the change, so the plug-in can tell that a whole program is
    // being replaced.
    plugin.dispatch(effBeginSetProgram);
    intptr_t result = plugin.setChunk(chunk, true);
    plugin.dispatch(effEndSetProgram);
    std::printf("loaded program \"%s\": %u bytes of chunk: answer %ld\n", h.name, size, static_cast<long>(result));
    printInfo(plugin, stdout);
    // An answer of 0 from setChunk becomes a failing exit code.
    return result != 0 ? 0 : 1;
}

}  // namespace tarvohost

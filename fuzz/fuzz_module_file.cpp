// Fuzzes module files ("*.MOD"): each input is written to a file and loaded into the
// controller-assignment part through the module manager, as its Load menu item does.
//
// What must hold: a refused file leaves the part's set as it was; a file that loads holds
// the part's type code and a size word within the file, and the set it leaves saves to a
// module file that loads back to the same set.

#include "foundation/files/PathName.h"
#include "fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    Tarvo_c& plugin = product();
    ECS2_c& part = plugin.getEcs();
    ModuleManager_c& modules = plugin.getModuleManager();
    const std::string path = writeInput("input.MOD", data, size);
    const std::vector<uint8_t> before = blockOf(part.getParaSet(), 0);

    const bool loaded = modules.loadFile(&part, PathName_c(path), 0);
    settle(plugin);
    if (!loaded) {
        FUZZ_CHECK(blockOf(part.getParaSet(), 0) == before);
        return 0;
    }
    FUZZ_CHECK(size >= 12);
    FUZZ_CHECK(readLE32(data) == part.getTypeCode());
    const int32_t declared = readLE32(data + 4);
    FUZZ_CHECK(declared >= 8 && static_cast<size_t>(declared) <= size);

    const std::vector<uint8_t> now = blockOf(part.getParaSet(), 0);
    const std::string saved = privateDir() + "/saved.MOD";
    FUZZ_CHECK(modules.saveFile(&part, PathName_c(saved), 0));
    FUZZ_CHECK(modules.loadFile(&part, PathName_c(saved), 0));
    settle(plugin);
    FUZZ_CHECK(blockOf(part.getParaSet(), 0) == now);
    return 0;
}

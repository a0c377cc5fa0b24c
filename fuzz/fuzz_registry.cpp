// Fuzzes the settings store's stored values: each input is the whole text file of the
// store (name=value lines), and the plug-in's settings and controller assignments are
// loaded from it as at every resume.
//
// What must hold: a text value read is within the value limit, and the same value read as
// a hexadecimal block is half its length, decodes the way the hexadecimal reader says and
// encodes back to the same bytes; a stored block that is not a block of the part's type
// leaves the part's set as it was; a block that is read leaves a set that writes and
// reads back unchanged.

#include <cstdlib>
#include <cstring>

#include "foundation/registry/HexText.h"
#include "foundation/registry/Registry.h"
#include "fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {
// The value as a block of the part's type, the way the loaders check it.
bool holdsBlockOf(const std::string& name, int32_t typeCode) {
    unsigned char* bytes = nullptr;
    int32_t count = 0;
    if (!regGetBinary(name, &bytes, &count)) {
        return false;
    }
    ParaBlockHeader_c h;
    const bool ok = readParaBlockHeader(bytes, count, h) && h.typeCode == typeCode;
    std::free(bytes);
    return ok;
}

void checkValue(const std::string& name) {
    std::string text;
    const bool found = regGetString(name, text);
    FUZZ_CHECK(found || text.empty());
    FUZZ_CHECK(text.size() <= static_cast<size_t>(kRegistryMaxValueBytes));
    unsigned char* bytes = nullptr;
    int32_t count = -1;
    const bool binary = regGetBinary(name, &bytes, &count);
    FUZZ_CHECK(binary == found);
    if (!binary) {
        return;
    }
    FUZZ_CHECK(count == static_cast<int32_t>(text.size() / 2));
    const std::vector<unsigned char> decoded = hexToBytes(text);
    FUZZ_CHECK(decoded.size() == static_cast<size_t>(count));
    FUZZ_CHECK(count == 0 || std::memcmp(decoded.data(), bytes, decoded.size()) == 0);
    FUZZ_CHECK(hexToBytes(bytesToHex(bytes, static_cast<size_t>(count))) == decoded);
    std::free(bytes);
}

// Loads one settings part from the store and checks what it did.
template <typename LoadFn>
void checkLoad(Synth& plugin, Part_c& part, const std::string& name, LoadFn load) {
    const std::vector<uint8_t> before = blockOf(part.getParaSet(), 0);
    const bool block = holdsBlockOf(name, part.getTypeCode());
    load();
    settle(plugin);
    const std::vector<uint8_t> after = blockOf(part.getParaSet(), 0);
    if (!block) {
        FUZZ_CHECK(after == before);
        return;
    }
    ParaSet_c* set = part.getParaSet();
    std::vector<uint8_t> copy = after;
    set->readBlock(copy.data(), static_cast<int32_t>(copy.size()), static_cast<int32_t>(copy.size()), 0);
    FUZZ_CHECK(blockOf(set, 0) == after);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 21)) {
        return 0;
    }
    static Tarvo_c& plugin = [] () -> Tarvo_c& {
        Tarvo_c& p = product();
        p.getEcs().loadFromRegistry();  // its quiet rows once, so later loads compare
        return p;
    }();
    writeInput("registry.txt", data, size);
    const std::string prefix = "Tarvo";
    for (const char* name : {"TarvoSysGlo", "TarvoECS2", "Tarvo_MOD_ECS", "TarvoMod_ECS", ""}) {
        checkValue(name);
    }
    ECS2_c& ecs = plugin.getEcs();
    checkLoad(plugin, ecs, prefix + ECS2_c::kValueSuffix, [&] { ecs.loadFromRegistry(); });
    SysGlo_c& sys = plugin.getSysGlo();
    checkLoad(plugin, sys, prefix + SysGlo_c::kValueSuffix, [&] { sys.load(); });
    return 0;
}

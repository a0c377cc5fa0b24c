// Fuzzes program files (".fxp"): each input is written to a file and loaded into the
// plug-in's instrument through its own loader, as a preset menu or the host would.
//
// What must hold: a file that is refused leaves the plug-in's state as it was (the bank
// chunk before and after is byte-equal); a file that loads installed exactly the chunk
// that its size word names, within the file, and the state it leaves writes and reads
// back unchanged. The file reader alone, on the same file, agrees.

#include <cstring>

#include "foundation/files/PathName.h"
#include "fuzz/fuzz_support.h"
#include "host/programs/ProgramFile.h"
#include "platform/vst2/FxProgramFile.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    Tarvo_c& plugin = product();
    const std::string path = writeInput("input.fxp", data, size);
    const std::vector<uint8_t> before = chunkOf(plugin, false);

    const int32_t result = plugin.loadProgramFile(0, PathName_c(path));
    settle(plugin);
    const uint32_t declared = size >= 60 ? vst2::readBigEndian32(data + 56) : 0;
    if (result <= 0) {
        FUZZ_CHECK(result == 0);
        FUZZ_CHECK(chunkOf(plugin, false) == before);
    } else {
        FUZZ_CHECK(size >= 60);
        FUZZ_CHECK(static_cast<uint32_t>(result) == declared);
        FUZZ_CHECK(60 + static_cast<uint64_t>(declared) <= size);
        checkRoundTrip(plugin, true);
    }

    std::FILE* f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    std::vector<uint8_t> chunk;
    const programfile::ReadResult read =
        programfile::readChunk(f, [](int32_t) { return true; }, chunk);
    std::fclose(f);
    if (read == programfile::ReadResult::kOk) {
        FUZZ_CHECK(chunk.size() == declared && 60 + static_cast<uint64_t>(declared) <= size);
        FUZZ_CHECK(std::memcmp(chunk.data(), data + 60, chunk.size()) == 0);
    } else {
        FUZZ_CHECK(chunk.empty());
        FUZZ_CHECK(result == 0);
    }
    return 0;
}

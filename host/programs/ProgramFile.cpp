// Program files: the header and the bounded read of the chunk.

#include "host/programs/ProgramFile.h"

#include <cstring>
#include <new>

#include "platform/vst2/FxProgramFile.h"

namespace programfile {

std::vector<uint8_t> build(int32_t pluginId, int32_t paramCount, const char* name,
                           const uint8_t* chunk, int32_t size) {
    if (!chunk || size <= 0) {
        return {};
    }
    vst2::FxProgramHeader h;
    h.byteSize = kChunkOffset - 8 + size;
    h.kind = vst2::kFxProgramChunkKind;
    h.formatVersion = 1;
    h.pluginId = pluginId;
    h.pluginVersion = 1;
    h.count = paramCount;
    if (name) {
        std::strncpy(h.name, name, kNameBytes - 1);
    }
    h.name[kNameBytes - 1] = '\0';
    std::vector<uint8_t> file(static_cast<size_t>(kChunkOffset) + static_cast<size_t>(size));
    vst2::encodeFxProgramHeader(h, file.data());
    vst2::writeBigEndian32(file.data() + kChunkSizeOffset, static_cast<uint32_t>(size));
    std::memcpy(file.data() + kChunkOffset, chunk, static_cast<size_t>(size));
    return file;
}

namespace {
// Reads exactly n bytes at offset; false when they are not all there.
bool readAt(std::FILE* file, long offset, uint8_t* out, size_t n) {
    if (std::fseek(file, offset, SEEK_SET) != 0) {
        return false;
    }
    return std::fread(out, 1, n, file) == n;
}

// Length of the file in bytes; -1 when it cannot be told.
long fileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    return std::ftell(file);
}
}  // namespace

ReadResult readChunk(std::FILE* file, const std::function<bool(int32_t)>& acceptId,
                     std::vector<uint8_t>& chunk) {
    chunk.clear();
    if (!file) {
        return ReadResult::kShort;
    }
    uint8_t word[4];
    if (!readAt(file, kIdOffset, word, 4)) {
        return ReadResult::kShort;
    }
    const int32_t id = static_cast<int32_t>(vst2::readBigEndian32(word));
    if (!acceptId || !acceptId(id)) {
        return ReadResult::kForeignId;
    }
    if (!readAt(file, kChunkSizeOffset, word, 4)) {
        return ReadResult::kShort;
    }
    const uint32_t n = vst2::readBigEndian32(word);
    if (n == 0 || word[0] >= 0x80 || n > static_cast<uint32_t>(kMaxChunkBytes)) {
        return ReadResult::kBadChunkSize;
    }
    // The chunk must lie inside the file: a size word larger than the file is refused
    // before anything is allocated for it.
    const long length = fileLength(file);
    if (length < 0 || static_cast<unsigned long>(length) < kChunkOffset + static_cast<unsigned long>(n)) {
        return ReadResult::kShort;
    }
    try {
        chunk.resize(n);
    } catch (const std::bad_alloc&) {
        chunk.clear();
        return ReadResult::kNoMemory;
    }
    if (!readAt(file, kChunkOffset, chunk.data(), n)) {
        chunk.clear();
        return ReadResult::kShort;
    }
    return ReadResult::kOk;
}

}  // namespace programfile

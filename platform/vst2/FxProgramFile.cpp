/*
 * Converts the 56-byte header between file bytes and FxProgramHeader: seven big-endian words, then
 * the name. Encoder and decoder each list the fields in file order, so both arrays must change
 * together.
 */
#include "platform/vst2/FxProgramFile.h"

#include <cstring>

#include "platform/vst2/HostText.h"

namespace vst2 {

uint32_t readBigEndian32(const unsigned char* b) {
    // Each byte is widened to unsigned before shifting, so a first byte of 0x80 or more cannot
    // overflow a signed int.
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

void writeBigEndian32(unsigned char* b, uint32_t v) {
    b[0] = static_cast<unsigned char>(v >> 24);
    b[1] = static_cast<unsigned char>(v >> 16);
    b[2] = static_cast<unsigned char>(v >> 8);
    b[3] = static_cast<unsigned char>(v);
}

void encodeFxProgramHeader(const FxProgramHeader& h, unsigned char* out) {
    const int32_t words[7] = {h.chunkMagic, h.byteSize, h.kind, h.formatVersion, h.pluginId, h.pluginVersion, h.count};
    for (int i = 0; i < 7; ++i) {
        writeBigEndian32(out + 4 * i, static_cast<uint32_t>(words[i]));
    }
    // Starting from zeros keeps stray bytes after the terminator out of the file.
    char name[kFxProgramNameSize] = {};
    copyText(name, h.name, sizeof(name));
    std::memcpy(out + 28, name, sizeof(name));
}

// On false h is left untouched. Only the length is tested, so callers judge magic and kind
// themselves.
bool decodeFxProgramHeader(const unsigned char* data, std::size_t size, FxProgramHeader& h) {
    if (data == nullptr || size < kFxProgramHeaderSize) {
        return false;
    }
    int32_t* words[7] = {&h.chunkMagic, &h.byteSize, &h.kind, &h.formatVersion, &h.pluginId, &h.pluginVersion, &h.count};
    for (int i = 0; i < 7; ++i) {
        *words[i] = static_cast<int32_t>(readBigEndian32(data + 4 * i));
    }
    std::memcpy(h.name, data + 28, sizeof(h.name));
    h.name[sizeof(h.name) - 1] = '\0';
    return true;
}

}  // namespace vst2

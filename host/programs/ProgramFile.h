#pragma once
// Program files: one instrument's program chunk behind the standard big-endian program-file
// header with an opaque chunk ("CcnK" ... "FPCh"). There is no bank file: a bank is a folder
// of program files.
//
// Layout: "CcnK", byte size, "FPCh", format version 1, plug-in identifier, plug-in version,
// parameter count, 28-byte name, chunk size n (bytes), then the n bytes of the chunk.
// Written: the byte size counts the bytes after its own field (as standard writers do) and
// the count field holds the plug-in's parameter count. Read: neither field is looked at,
// so files with 0 and 1 there load as well; the identifier must be accepted, the chunk size
// must be non-zero with its top bit clear, and the chunk must lie whole inside the file.
//
// Thread: GUI thread (file work).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace programfile {

constexpr int32_t kIdOffset = 16;
constexpr int32_t kCountOffset = 24;
constexpr int32_t kNameOffset = 28;
constexpr int32_t kNameBytes = 28;       // 27 characters and a zero byte
constexpr int32_t kChunkSizeOffset = 56;
constexpr int32_t kChunkOffset = 60;
// Largest chunk a file may carry (bytes): no program of this plug-in comes near it, and a
// bank of them must fit the host chunk.
constexpr int32_t kMaxChunkBytes = 4000000;

// The whole file: header, name (cut to 27 characters), chunk size and chunk.
std::vector<uint8_t> build(int32_t pluginId, int32_t paramCount, const char* name,
                           const uint8_t* chunk, int32_t size);

enum class ReadResult { kOk, kShort, kForeignId, kBadChunkSize, kNoMemory };

// Reads the chunk of an open file; acceptId decides about the identifier at offset 16.
// The file is read within its own length: nothing is allocated beyond what it holds.
ReadResult readChunk(std::FILE* file, const std::function<bool(int32_t)>& acceptId,
                     std::vector<uint8_t>& chunk);

}  // namespace programfile

#pragma once
// Headers of the standard VST 2 program ("fxp") and bank ("fxb") files. Every number in them
// is big-endian (first byte most significant) whatever the machine.
//
// Program file: magic "CcnK", byte size, kind, format version, plug-in ID, plug-in version,
// number of parameters (or programs), a 28-byte name, then either the parameter values
// (kind "FxCk", big-endian floats) or a 4-byte chunk size and the chunk (kind "FPCh").
// Bank file: the same first seven words with kind "FxBk" / "FBCh", then (version 2) the
// current program and 124 reserved bytes, then the programs or the chunk size and chunk.

#include <cstddef>
#include <cstdint>

#include "platform/vst2/VstAbi.h"

namespace vst2 {

constexpr int32_t kFxChunkMagic = fourCC("CcnK");
constexpr int32_t kFxProgramParamsKind = fourCC("FxCk");  // program of parameter values
constexpr int32_t kFxProgramChunkKind = fourCC("FPCh");   // program with an opaque chunk
constexpr int32_t kFxBankParamsKind = fourCC("FxBk");     // bank of parameter programs
constexpr int32_t kFxBankChunkKind = fourCC("FBCh");      // bank with an opaque chunk

constexpr std::size_t kFxProgramNameSize = 28;    // name field, terminator included
constexpr std::size_t kFxProgramHeaderSize = 56;  // bytes before the values / chunk size
constexpr std::size_t kFxProgramChunkOffset = 60; // first chunk byte of an "FPCh" file
constexpr std::size_t kFxBankHeaderSize = 156;    // bytes before the programs / chunk size
constexpr std::size_t kFxBankChunkOffset = 160;   // first chunk byte of an "FBCh" file

// The common first part of a program file, in machine order.
struct FxProgramHeader {
    int32_t chunkMagic = kFxChunkMagic;
    int32_t byteSize = 0;     // bytes after this field (writers disagree; never trusted)
    int32_t kind = kFxProgramChunkKind;
    int32_t formatVersion = 1;
    int32_t pluginId = 0;
    int32_t pluginVersion = 1;
    int32_t count = 1;        // parameters ("FxCk") or programs
    char name[kFxProgramNameSize] = {};
};

uint32_t readBigEndian32(const unsigned char* bytes);
void writeBigEndian32(unsigned char* bytes, uint32_t value);

// Writes the 56 header bytes; the name is cut to 27 characters and zero-filled.
void encodeFxProgramHeader(const FxProgramHeader& header, unsigned char* out);
// Reads the header from size bytes; false when fewer than 56 bytes are there. The name is
// always terminated.
bool decodeFxProgramHeader(const unsigned char* data, std::size_t size, FxProgramHeader& header);

}  // namespace vst2

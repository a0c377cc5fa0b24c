#pragma once
// The parameter-set block: the stored form of one row of a parameter set.
//
// Three little-endian 32-bit header words (type code, block size in bytes including the
// header, version or container index), then one field per parameter. Blocks written by the
// second header form carry the complemented version in word 2 and a scrambled size in word 1.
// Any thread.

#include <cstdint>

constexpr int32_t kParaBlockHeaderBytes = 12;

// Four-character type code: the first character is the most significant byte.
constexpr int32_t makeTypeCode(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

// Little-endian word access on byte buffers.
inline int32_t readLE32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

inline void writeLE32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// The reversible transform of the second header form's size word.
uint32_t scrambleBlockSize(uint32_t size);
uint32_t unscrambleBlockSize(uint32_t word);

struct ParaBlockHeader_c {
    int32_t typeCode = 0;
    int32_t size = 0;    // block size in bytes, header included (second form undone)
    int32_t version = 0; // version or container index (second form undone)
    bool secondForm = false;
};

// Decodes the 12 header bytes as they stand, without checking the size.
ParaBlockHeader_c decodeParaBlockHeader(const uint8_t bytes[12]);

// Reads and decodes a block header from `available` bytes. False when fewer than 12 bytes are
// there or the decoded size is below 12 or larger than `available`.
bool readParaBlockHeader(const uint8_t* data, int32_t available, ParaBlockHeader_c& out);

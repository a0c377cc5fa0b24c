/*
 * Checks and walks blocks by their headers without copying the data, and builds the message texts
 * for blocks that do not match.
 */
#include "host/programs/ChunkBlocks.h"

#include <cstdio>

bool readChunkBlock(const uint8_t* data, int32_t size, int32_t offset, ParaBlockHeader_c& out)
{
    // The header size is subtracted from size, not added to offset, so a huge offset cannot
    // overflow. When size is below a header the right side is negative and every offset fails.
    if (data == nullptr || offset < 0 || size < 0 || offset > size - kParaBlockHeaderBytes)
        return false;
    ParaBlockHeader_c h;
    if (!readParaBlockHeader(data + offset, size - offset, h))
        return false;
    if ((h.size & 3) != 0)
        return false;
    // Written only after all checks, so out keeps its old content on failure.
    out = h;
    return true;
}

bool chunkBlocksHoldTogether(const uint8_t* data, int32_t size)
{
    if (data == nullptr || size < kParaBlockHeaderBytes)
        return false;
    int32_t at = 0;
    while (at < size) {
        ParaBlockHeader_c h;
        if (!readChunkBlock(data, size, at, h))
            return false;
        at += h.size;
    }
    return at == size;
}

void typeCodeText(int32_t code, char out[5])
{
    // Unsigned, so the shifts bring in no sign bits. 0x41424344 is shifted by 24, 16, 8 and 0 and
    // gives "ABCD".
    const uint32_t u = static_cast<uint32_t>(code);
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(u >> (24 - 8 * i));
        out[i] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    out[4] = '\0';
}

void formatMismatchText(char* out, int32_t capacity, int32_t typeCode, int32_t order)
{
    if (out == nullptr || capacity <= 0)
        return;
    char code[5];
    typeCodeText(typeCode, code);
    std::snprintf(out, static_cast<size_t>(capacity), "format mismatch %s Order %ld", code,
                  static_cast<long>(order));
}

void formatBankMismatchText(char* out, int32_t capacity, int32_t typeCode, int32_t order,
                            int32_t size)
{
    if (out == nullptr || capacity <= 0)
        return;
    char code[5];
    typeCodeText(typeCode, code);
    std::snprintf(out, static_cast<size_t>(capacity), "format mismatch %s Order %ld Size %ld",
                  code, static_cast<long>(order), static_cast<long>(size));
}

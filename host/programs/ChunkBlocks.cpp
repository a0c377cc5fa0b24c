/*
 * Checks the block structure of program and bank chunks before their contents are used, and words
 * the messages for blocks that do not match. readChunkBlock is the gate for one header, and
 * chunkBlocksHoldTogether repeats it from block to block. blockFieldsFit then looks inside one
 * block, guided by the parameter kinds of its set. The remaining functions decode and print header
 * words even when a block is broken. No function keeps state between calls.
 */
#include "host/programs/ChunkBlocks.h"

#include <cstdio>

#include "foundation/params/ParaSet.h"

namespace {
constexpr int32_t kStringCountBase = 1000000;  // a string field's count word: characters + this
}

bool readChunkBlock(const uint8_t* data, int32_t size, int32_t offset, ParaBlockHeader_c& out)
{
    // Subtracting from size, instead of adding to offset, cannot overflow once size is known to be
    // non-negative.
    if (data == nullptr || offset < 0 || size < 0 || offset > size - kParaBlockHeaderBytes)
        return false;
    ParaBlockHeader_c h;
    if (!readParaBlockHeader(data + offset, size - offset, h))
        return false;
    if ((h.size & 3) != 0)
        return false;
    // Assigned last, so a refused block leaves the caller's header untouched.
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

bool blockFieldsFit(const ParaSet_c& set, const uint8_t* block, int32_t size)
{
    const Parameter_c* row = set.getRow(0);
    // A set without rows has no fields to check and accepts even a null block; with rows, a null
    // or too short block fails.
    if (row == nullptr || block == nullptr || size < kParaBlockHeaderBytes)
        return row == nullptr;
    const int32_t words = size / 4;
    int32_t cursor = kParaBlockHeaderBytes / 4;
    for (int32_t i = 0; i < set.getParamsPerSet() && cursor < words; ++i) {
        const int32_t w = readLE32(block + static_cast<size_t>(cursor) * 4);
        // At least 1 here because of the loop condition. With 3 words left, a text may claim up to
        // 8 bytes.
        const int32_t wordsLeft = words - cursor;  // including the length word
        switch (row[i].getKind()) {
        case kParaEnum:
        case kParaText:
            if (w >= 1 && w > (wordsLeft - 1) * 4)
                return false;
            cursor += w >= 1 ? 1 + w / 4 : 1;
            break;
        case kParaStdString:
            if (w >= 0 && w < kStringCountBase) {
                if (w > (wordsLeft - 1) * 4)
                    return false;
                cursor += 1 + w / 4;
            } else {
                // One word per character in this form: 1000003 means three characters and moves
                // the cursor by 4. The sign test comes first so that the subtraction cannot
                // overflow.
                if (w < 0 || w - kStringCountBase > wordsLeft - 1)
                    return false;
                cursor += 1 + (w - kStringCountBase);
            }
            break;
        case kParaFloatArray:
            // Compared as a word count, since multiplying an unchecked count by 4 could overflow.
            if (w < 0 || w > wordsLeft - 1)
                return false;
            cursor += 1 + w;
            break;
        // Takes no word in the block, so the cursor stays for the next parameter.
        case kParaNoValue:
            break;
        default:
            cursor += 1;
            break;
        }
    }
    return true;
}

ParaBlockHeader_c rawChunkHeader(const uint8_t* data, int32_t size, int32_t offset)
{
    uint8_t bytes[kParaBlockHeaderBytes] = {};
    // Stops at the first missing byte: with size 10 and offset 8, two bytes are copied and the
    // rest stay 0.
    for (int32_t i = 0; data != nullptr && i < kParaBlockHeaderBytes && offset >= 0 &&
                        offset < size - i;
         ++i)
        bytes[i] = data[offset + i];
    return decodeParaBlockHeader(bytes);
}

void typeCodeText(int32_t code, char out[5])
{
    const uint32_t u = static_cast<uint32_t>(code);
    for (int i = 0; i < 4; ++i) {
        // Code 0x41420043 gives "AB?C".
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
    // snprintf cuts a long message to capacity, zero byte included; the casts match %ld on every
    // platform.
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

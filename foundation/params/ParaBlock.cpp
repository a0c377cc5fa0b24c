#include "foundation/params/ParaBlock.h"

// The second header form's size word: the size's bits rotated left by 13 and then mixed with a
// fixed mask. Writer and readers use this one pair.
namespace {
constexpr uint32_t kSizeMask = 0x5A3C96E1u;
}

uint32_t scrambleBlockSize(uint32_t size)
{
    const uint32_t rotated = (size << 13) | (size >> 19);
    return rotated ^ kSizeMask;
}

uint32_t unscrambleBlockSize(uint32_t word)
{
    const uint32_t rotated = word ^ kSizeMask;
    return (rotated >> 13) | (rotated << 19);
}

ParaBlockHeader_c decodeParaBlockHeader(const uint8_t bytes[12])
{
    ParaBlockHeader_c h;
    h.typeCode = readLE32(bytes);
    h.size = readLE32(bytes + 4);
    h.version = readLE32(bytes + 8);
    if (h.version < 0) {
        h.secondForm = true;
        h.version = ~h.version;
        h.size = static_cast<int32_t>(unscrambleBlockSize(static_cast<uint32_t>(h.size)));
    }
    return h;
}

bool readParaBlockHeader(const uint8_t* data, int32_t available, ParaBlockHeader_c& out)
{
    if (data == nullptr || available < kParaBlockHeaderBytes)
        return false;
    const ParaBlockHeader_c h = decodeParaBlockHeader(data);
    if (h.size < kParaBlockHeaderBytes || h.size > available)
        return false;
    out = h;
    return true;
}

/*
 * Stores byte blocks as hexadecimal text on top of the string calls, so the platform code only
 * handles strings.
 */
#include "foundation/registry/Registry.h"

#include "foundation/registry/HexText.h"

#include <cstdlib>
#include <cstring>

bool regGetBinary(const std::string& name, unsigned char** bytes, int32_t* count) {
    if (bytes == nullptr || count == nullptr)
        return false;
    std::string text;
    if (!regGetString(name, text))
        return false;
    const std::vector<unsigned char> block = hexToBytes(text);
    // The two extra bytes keep the request non-zero for an empty block and take the zeros written
    // below; count leaves them out.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(block.size() + 2));
    if (buffer == nullptr)
        return false;
    if (!block.empty())
        std::memcpy(buffer, block.data(), block.size());
    buffer[block.size()] = 0;
    buffer[block.size() + 1] = 0;
    *bytes = buffer;
    *count = static_cast<int32_t>(block.size());
    return true;
}

bool regSetBinary(const std::string& name, const void* bytes, int32_t count) {
    if (count > 0 && bytes == nullptr)
        return false;
    // Two digits per byte: a limit of 1 << 20 characters allows at most 524288 bytes.
    if (count > kRegistryMaxValueBytes / 2)
        return false; // its text would exceed the bound
    const std::string text =
        count <= 0 ? std::string() : bytesToHex(bytes, static_cast<size_t>(count));
    return regSetString(name, text);
}

/*
 * Converts raw bytes to upper-case hexadecimal text and back, using one digit table and its
 * inverse lookup.
 */
#include "foundation/registry/HexText.h"

namespace {
const char kDigits[] = "0123456789ABCDEF";

unsigned digitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 0; // stored blocks use upper-case digits only; anything else counts 0
}
} // namespace

std::string bytesToHex(const void* bytes, size_t count) {
    std::string text;
    if (bytes == nullptr)
        return text;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    text.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        // For 0xA7 the shift gives 10, hence 'A', and the mask gives 7, hence '7'.
        text[2 * i] = kDigits[p[i] >> 4];
        text[2 * i + 1] = kDigits[p[i] & 0x0F];
    }
    return text;
}

std::vector<unsigned char> hexToBytes(const std::string& text) {
    // The division drops an odd last digit: "A7F" yields the single byte 0xA7.
    const size_t count = text.size() / 2;
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(digitValue(text[2 * i]) * 16 +
                                              digitValue(text[2 * i + 1]));
    return bytes;
}

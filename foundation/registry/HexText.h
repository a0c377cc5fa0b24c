#pragma once
// Byte blocks as hexadecimal text, as the settings store keeps them.
// Threads: any thread (allocates).

#include <cstddef>
#include <string>
#include <vector>

// Two upper-case digits per byte, high nibble first.
std::string bytesToHex(const void* bytes, size_t count);
// Pairs of digits to bytes: '0'..'9' and 'A'..'F' count 0..15, any other character 0
// (lower-case letters too); a trailing odd character is ignored.
std::vector<unsigned char> hexToBytes(const std::string& text);

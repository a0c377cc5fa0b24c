#pragma once
// 32-bit IEEE float WAV files (format 3) with a fact chunk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvohost {

constexpr std::size_t kWavFloatHeaderSize = 58;  // RIFF + fmt (18) + fact + data headers

// The header bytes for frames frames of channels interleaved float samples at rate Hz.
std::vector<unsigned char> wavFloatHeader(uint32_t frames, uint16_t channels, uint32_t rate);

// Writes header and samples (little-endian floats, interleaved). false with a message on
// failure. path: UTF-8.
bool writeWavFloat(const std::string& path, const std::vector<float>& interleaved, uint16_t channels,
                   uint32_t rate, std::string& error);

}  // namespace tarvohost

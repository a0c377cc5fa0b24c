// Reading WAV files for the render checks: RIFF/WAVE with PCM (16, 24, 32 bit) or IEEE
// float (32, 64 bit) samples, plain or in the extensible format record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavcmp {

struct WavFile {
  int channels = 0;
  int sampleRate = 0;       // frames per second
  int bitsPerSample = 0;
  bool isFloat = false;     // IEEE float samples (else integer PCM)
  int64_t frames = 0;
  std::vector<uint8_t> data;     // the data chunk as stored
  std::vector<double> samples;   // interleaved, full scale = 1.0

  // Sample bits of a 32-bit float file at (frame, channel); only valid when isFloat and
  // bitsPerSample == 32.
  uint32_t floatBits(int64_t frame, int channel) const;
};

// Reads and validates `path`; on failure returns false and sets `error`.
bool readWav(const std::string& path, WavFile& out, std::string& error);

}  // namespace wavcmp

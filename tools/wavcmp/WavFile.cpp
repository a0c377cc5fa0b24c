/*
 * Loads a WAV file in one pass over its chunks, then turns the stored bytes into doubles. The
 * format chunk must come before the data chunk, and reading stops once the data is in memory. The
 * format is checked only after that, and decoding comes last because it relies on a plausible
 * sample width and a whole number of frames. The raw bytes stay beside the decoded samples so that
 * callers can also compare exact bits.
 */
#include "tools/wavcmp/WavFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace wavcmp {
namespace {

// Renders of a few minutes stay far below this; anything larger is not one of ours.
constexpr uint64_t kMaxDataBytes = 1ull << 31;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before shifting, since moving a top byte of 0x80 or more by 24 would not
// fit a signed int.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};

bool readExact(FILE* f, void* buffer, size_t n) { return std::fread(buffer, 1, n, f) == n; }

// Needs bitsPerSample of at least 8, or the division below would be by zero; readWav has already
// enforced 16 to 64.
bool decodeSamples(WavFile& w, std::string& error) {
  const int bytes = w.bitsPerSample / 8;
  const size_t count = w.data.size() / static_cast<size_t>(bytes);
  w.samples.resize(count);
  const uint8_t* p = w.data.data();
  for (size_t i = 0; i < count; ++i, p += bytes) {
    double v = 0.0;
    if (w.isFloat && bytes == 4) {
      const uint32_t bits = le32(p);
      float f;
      // Copying the bytes reinterprets the bit pattern without breaking the aliasing rules.
      std::memcpy(&f, &bits, sizeof f);
      v = f;
    } else if (w.isFloat && bytes == 8) {
      const uint64_t bits = static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
      std::memcpy(&v, &bits, sizeof v);
    } else if (!w.isFloat && bytes == 2) {
      v = static_cast<int16_t>(le16(p)) / 32768.0;
    } else if (!w.isFloat && bytes == 3) {
      int32_t s = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      // Sign-extends 24 bits: 0xC00000 is 12582912, minus 16777216 gives -4194304, which scales to
      // -0.5.
      if (s & 0x800000) s -= 0x1000000;
      v = s / 8388608.0;
    } else if (!w.isFloat && bytes == 4) {
      v = static_cast<int32_t>(le32(p)) / 2147483648.0;
    } else {
      error = "unsupported sample format: " + std::to_string(w.bitsPerSample) + " bits" +
              (w.isFloat ? " float" : " integer");
      return false;
    }
    w.samples[i] = v;
  }
  return true;
}

}  // namespace

// There is no bounds check, so the caller must keep frame and channel in range. In a stereo file,
// frame 3 channel 1 starts at byte (3 * 2 + 1) * 4 = 28.
uint32_t WavFile::floatBits(int64_t frame, int channel) const {
  const size_t offset = (static_cast<size_t>(frame) * static_cast<size_t>(channels) +
                         static_cast<size_t>(channel)) * 4u;
  return le32(data.data() + offset);
}

bool readWav(const std::string& path, WavFile& out, std::string& error) {
  // Clears results of an earlier read; after a failure, out may still be partly filled.
  out = WavFile{};
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  uint8_t header[12];
  if (!readExact(f.get(), header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    error = path + ": not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false, haveData = false;
  int formatTag = 0;
  while (!haveData) {
    uint8_t chunk[8];
    // Running out of chunks is not an error yet; the check after the loop reports which one was
    // absent.
    if (!readExact(f.get(), chunk, sizeof chunk)) break;
    const uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The upper limit matches the fmt buffer below, and 16 bytes cover every field read from a
      // plain record.
      if (size < 16 || size > 64) {
        error = path + ": bad format chunk size " + std::to_string(size);
        return false;
      }
      uint8_t fmt[64];
      if (!readExact(f.get(), fmt, size)) {
        error = path + ": truncated format chunk";
        return false;
      }
      formatTag = le16(fmt);
      out.channels = le16(fmt + 2);
      out.sampleRate = static_cast<int>(le32(fmt + 4));
      out.bitsPerSample = le16(fmt + 14);
      // 0xFFFE marks the extensible record, whose real tag sits at byte 24.
      if (formatTag == 0xFFFE) {
        if (size < 40) {
          error = path + ": extensible format chunk too short";
          return false;
        }
        formatTag = le16(fmt + 24);  // first two bytes of the sub-format identifier
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = path + ": data chunk before the format chunk";
        return false;
      }
      // Checked before the resize so that a corrupt header cannot demand a huge allocation.
      if (size > kMaxDataBytes) {
        error = path + ": data chunk too large";
        return false;
      }
      out.data.resize(size);
      if (!readExact(f.get(), out.data.data(), size)) {
        error = path + ": truncated data chunk (header says " + std::to_string(size) + " bytes)";
        return false;
      }
      haveData = true;
    } else {
      // Skip chunks we do not use (padded to an even size).
      if (std::fseek(f.get(), static_cast<long>(size + (size & 1u)), SEEK_CUR) != 0) break;
    }
    // An odd-sized format chunk is followed by a pad byte, which must be skipped to land on the
    // next chunk header.
    if (size & 1u && std::memcmp(chunk, "fmt ", 4) == 0) std::fseek(f.get(), 1, SEEK_CUR);
  }
  if (!haveFormat || !haveData) {
    error = path + (haveFormat ? ": no data chunk" : ": no format chunk");
    return false;
  }
  if (formatTag != 1 && formatTag != 3) {
    error = path + ": unsupported format tag " + std::to_string(formatTag);
    return false;
  }
  out.isFloat = formatTag == 3;
  if (out.channels < 1 || out.channels > 64 || out.sampleRate < 1 || out.bitsPerSample % 8 != 0 ||
      out.bitsPerSample < 16 || out.bitsPerSample > 64) {
    error = path + ": implausible format (" + std::to_string(out.channels) + " channels, " +
            std::to_string(out.sampleRate) + " Hz, " + std::to_string(out.bitsPerSample) + " bits)";
    return false;
  }
  // The range check above keeps this divisor above zero; 24-bit stereo gives 2 * 3 = 6 bytes.
  const size_t frameBytes = static_cast<size_t>(out.channels) * static_cast<size_t>(out.bitsPerSample / 8);
  if (out.data.size() % frameBytes != 0) {
    error = path + ": data size is not a whole number of frames";
    return false;
  }
  out.frames = static_cast<int64_t>(out.data.size() / frameBytes);
  return decodeSamples(out, error);
}

}  // namespace wavcmp

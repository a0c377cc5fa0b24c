/*
 * Builds a complete float WAV file in memory and writes it in one go. writeWavFloat checks the
 * channel count and the total size, takes the header from wavFloatHeader, appends the samples as
 * little-endian bytes and passes the buffer to writeWholeFile. The size check has to come first,
 * because the header arithmetic is 32-bit.
 */
#include "tools/tarvo-host/WavWriter.h"

#include <cstring>

#include "tools/tarvo-host/FileAccess.h"

namespace tarvohost {

namespace {

void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// For 100 stereo frames blockAlign is 8, dataBytes 800 and the RIFF size 850: the 50 header bytes
// after the RIFF size field plus the data.
std::vector<unsigned char> wavFloatHeader(uint32_t frames, uint16_t channels, uint32_t rate) {
    const uint32_t blockAlign = 4u * channels;
    const uint32_t dataBytes = frames * blockAlign;
    std::vector<unsigned char> h;
    h.reserve(kWavFloatHeaderSize);
    putTag(h, "RIFF");
    put32(h, static_cast<uint32_t>(kWavFloatHeaderSize - 8) + dataBytes);
    putTag(h, "WAVE");
    putTag(h, "fmt ");
    put32(h, 18);
    put16(h, 3);  // IEEE float
    put16(h, channels);
    put32(h, rate);
    put32(h, rate * blockAlign);  // bytes per second
    put16(h, blockAlign);
    put16(h, 32);  // bits per sample
    put16(h, 0);   // no extension
    putTag(h, "fact");
    put32(h, 4);
    put32(h, frames);
    putTag(h, "data");
    put32(h, dataBytes);
    return h;
}

bool writeWavFloat(const std::string& path, const std::vector<float>& interleaved, uint16_t channels,
                   uint32_t rate, std::string& error) {
    if (channels == 0) {
        error = "no channels to write";
        return false;
    }
    // The division drops an incomplete last frame: 5 stereo samples give 2 frames.
    const uint64_t frames = interleaved.size() / channels;
    // Computed in 64 bits, so a too long render is refused instead of wrapping round.
    if (frames * channels * 4u + kWavFloatHeaderSize > 0xFFFFFFFFull) {
        error = "render too long for a WAV file";
        return false;
    }
    std::vector<unsigned char> bytes = wavFloatHeader(static_cast<uint32_t>(frames), channels, rate);
    const std::size_t headerSize = bytes.size();
    bytes.resize(headerSize + frames * channels * 4u);
    unsigned char* p = bytes.data() + headerSize;
    for (std::size_t i = 0; i < frames * channels; ++i, p += 4) {
        uint32_t bits;
        // Copying the bits and shifting them out gives the same file whatever the machine's byte
        // order.
        std::memcpy(&bits, &interleaved[i], 4);
        p[0] = static_cast<unsigned char>(bits);
        p[1] = static_cast<unsigned char>(bits >> 8);
        p[2] = static_cast<unsigned char>(bits >> 16);
        p[3] = static_cast<unsigned char>(bits >> 24);
    }
    return writeWholeFile(path, bytes, error);
}

}  // namespace tarvohost

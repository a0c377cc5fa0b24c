#pragma once
// PNG decoding and encoding through libpng. Decoding accepts every colour type and bit
// depth: palettes and grey levels below 8 bits are expanded, 16-bit samples are reduced to
// 8 bits, grey becomes RGB, a tRNS chunk becomes alpha, images without alpha get an opaque
// filler byte, and the bytes come out in B, G, R, A order (0xAARRGGBB pixels).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width * height, rows top to bottom, 0xAARRGGBB
};

// Largest width or height accepted when decoding (pixels).
constexpr uint32_t kMaxPngDimension = 8192;

// Any thread. false for data that is not a complete, valid PNG or is larger than the limit;
// out is left empty then.
bool decodePng(const void* data, size_t size, DecodedImage& out);

// Any thread. Writes 0xAARRGGBB pixels (stride in pixels) as an 8-bit RGBA PNG.
bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, std::vector<uint8_t>& out);
bool writePngFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);

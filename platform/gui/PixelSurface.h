#pragma once
// A 32-bit pixel buffer that the kit draws into: 0xAARRGGBB values (bytes B, G, R, A),
// rows top to bottom. Either owns its pixels or borrows them (the Windows DIB section).

#include <cstdint>
#include <vector>

class PixelSurface {
public:
    PixelSurface() = default;
    PixelSurface(int32_t width, int32_t height) { resize(width, height); }
    // Borrowed pixels: the caller keeps them alive; stride in pixels.
    PixelSurface(uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
        : borrowed(pixels), w(width), h(height), stride(stride) {}

    void resize(int32_t width, int32_t height) {
        borrowed = nullptr;
        w = width > 0 ? width : 0;
        h = height > 0 ? height : 0;
        stride = w;
        owned.assign(size_t(w) * size_t(h), 0xff000000u);
    }
    int32_t width() const { return w; }
    int32_t height() const { return h; }
    int32_t rowStride() const { return stride; }
    uint32_t* data() { return borrowed ? borrowed : owned.data(); }
    const uint32_t* data() const { return borrowed ? borrowed : owned.data(); }
    uint32_t* row(int32_t y) { return data() + size_t(y) * size_t(stride); }
    const uint32_t* row(int32_t y) const { return data() + size_t(y) * size_t(stride); }
    // 0 outside the buffer.
    uint32_t pixel(int32_t x, int32_t y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0u : row(y)[x];
    }

private:
    std::vector<uint32_t> owned;
    uint32_t* borrowed = nullptr;
    int32_t w = 0;
    int32_t h = 0;
    int32_t stride = 0;
};

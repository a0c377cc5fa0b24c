#pragma once
// A 32-bit image with straight alpha, decoded from a PNG resource, from PNG bytes, or made
// empty of a given size. draw() blends by the image's alpha; drawTransparent() also skips
// the pixels of the transparent colour key; drawAlphaBlend() scales the alpha as well.
// GUI thread (decoding itself is thread-safe).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gui/CBaseObject.h"
#include "platform/gui/GuiTypes.h"

class CDrawContext;

class CBitmap : public CBaseObject {
public:
    // From the library's PNG resource of that id; isLoaded() tells whether it was found.
    explicit CBitmap(int32_t resourceId);
    // From PNG bytes.
    CBitmap(const void* pngData, size_t size);
    // An empty (transparent black) image.
    CBitmap(int32_t width, int32_t height);

    bool isLoaded() const { return width > 0 && height > 0; }
    int32_t getResourceId() const { return resourceId; }
    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }

    // Copies the part of the image starting at offset into rect (context coordinates):
    // rect's width and height, cut at the image's edges.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                        unsigned char alpha = 128);

    void setTransparentColor(const CColor& c) { transparentColor = c; }
    CColor getTransparentColor() const { return transparentColor; }
    // true: alpha is ignored, every pixel is copied opaque.
    void setNoAlpha(bool on) { noAlpha = on; }
    bool getNoAlpha() const { return noAlpha; }

    // 0xAARRGGBB pixel, 0 outside the image.
    uint32_t getPixel(CCoord x, CCoord y) const;
    uint32_t* getPixels() { return pixels.data(); }
    const uint32_t* getPixels() const { return pixels.data(); }

private:
    void blit(CDrawContext* context, const CRect& rect, const CPoint& offset, bool keyed, uint32_t alpha);

    int32_t resourceId = -1;
    CCoord width = 0;
    CCoord height = 0;
    std::vector<uint32_t> pixels;
    CColor transparentColor = kMagentaCColor;
    bool noAlpha = false;
};

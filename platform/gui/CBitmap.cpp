/*
 * Holds decoded pixels and copies parts of them onto a draw context. The constructors leave either
 * a complete image or one of size 0 x 0, which isLoaded() reports and blit() ignores. The three
 * draw methods differ only in the colour key and alpha they hand to blit(), which does the
 * clipping and leaves the mixing to the context's blendPixel().
 */
#include "platform/gui/CBitmap.h"

#include "platform/gui/CDrawContext.h"
#include "platform/gui/PngCodec.h"
#include "platform/gui/PngResources.h"

CBitmap::CBitmap(int32_t id) : resourceId(id) {
    const PngResourceData res = loadPngResource(id);
    DecodedImage img;
    // On a missing resource or a failed decode, width and height keep their 0, so the image counts
    // as not loaded.
    if (res.data && decodePng(res.data, res.size, img)) {
        width = img.width;
        height = img.height;
        pixels.swap(img.pixels);
    }
}

CBitmap::CBitmap(const void* pngData, size_t size) {
    DecodedImage img;
    if (decodePng(pngData, size, img)) {
        width = img.width;
        height = img.height;
        pixels.swap(img.pixels);
    }
}

CBitmap::CBitmap(int32_t w, int32_t h) {
    // A size outside 1..kMaxPngDimension leaves the image unloaded.
    if (w > 0 && h > 0 && uint32_t(w) <= kMaxPngDimension && uint32_t(h) <= kMaxPngDimension) {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h), 0u);
    }
}

uint32_t CBitmap::getPixel(CCoord x, CCoord y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    blit(context, rect, offset, false, 255);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    blit(context, rect, offset, true, 255);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha) {
    blit(context, rect, offset, false, alpha);
}

void CBitmap::blit(CDrawContext* context, const CRect& rect, const CPoint& offset, bool keyed, uint32_t alpha) {
    if (!context || !isLoaded() || rect.isEmpty()) return;
    const CPoint& origin = context->getOffset();
    const CRect& clip = context->getAbsoluteClipRect();
    // The key is compared on its colour bits only, so a pixel matches whatever its alpha is.
    const uint32_t key = packPixel(transparentColor) & 0x00ffffffu;
    for (CCoord y = 0; y < rect.height(); ++y) {
        const CCoord srcY = offset.y + y;
        const CCoord dstY = origin.y + rect.top + y;
        // Rows and columns outside the image or the clip are skipped, not wrapped. With an image
        // 30 high, offset.y 25 and a rect 10 high, only source rows 25 to 29 are drawn.
        // blendPixel() does no clipping itself, so these tests must come first.
        if (srcY < 0 || srcY >= height) continue;
        if (dstY < clip.top || dstY >= clip.bottom) continue;
        const uint32_t* src = pixels.data() + size_t(srcY) * size_t(width);
        for (CCoord x = 0; x < rect.width(); ++x) {
            const CCoord srcX = offset.x + x;
            const CCoord dstX = origin.x + rect.left + x;
            if (srcX < 0 || srcX >= width) continue;
            if (dstX < clip.left || dstX >= clip.right) continue;
            uint32_t p = src[srcX];
            if (keyed && (p & 0x00ffffffu) == key) continue;
            if (noAlpha) p |= 0xff000000u;
            context->blendPixel(dstX, dstY, p, alpha);
        }
    }
}

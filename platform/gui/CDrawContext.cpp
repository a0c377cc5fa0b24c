/*
 * Rasterises points, lines, rectangles, ellipses and text in software. Outlines, ellipses and
 * glyphs go pixel by pixel through plot(), which adds the offset, tests the clip and hands over to
 * blendPixel(). Filled rectangles are shifted and clipped once as a whole and then call
 * blendPixel() directly. Text is measured first, since its width decides both the glyph form and
 * the starting column.
 */
#include "platform/gui/CDrawContext.h"

#include <cstdlib>
#include <cstring>

#include "platform/gui/BitmapFont.h"

CDrawContext::CDrawContext(PixelSurface& surface, CFrame* frame) : surface(surface), frame(frame), font(kNormalFont) {
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& r) {
    clip = r;
    // blendPixel() does no range check of its own and relies on the clip staying within the
    // surface.
    clip.bound(CRect(0, 0, surface.width(), surface.height()));
}

void CDrawContext::resetClipRect() { clip = CRect(0, 0, surface.width(), surface.height()); }

void CDrawContext::setFont(CFontRef f, int32_t size, int32_t /*style*/) {
    font = f ? f : kNormalFont;
    fontSize = size > 0 ? size : font->getSize();
}

void CDrawContext::blendPixel(int32_t sx, int32_t sy, uint32_t argb, uint32_t extraAlpha) {
    // Adding 127 rounds the division by 255 to the nearest value: alpha 128 with extraAlpha 128
    // gives 16511 / 255 = 64.
    uint32_t a = ((argb >> 24) * extraAlpha + 127) / 255;
    if (a == 0) return;
    uint32_t& d = surface.row(sy)[sx];
    if (a >= 255) {
        d = argb | 0xff000000u;
        return;
    }
    const uint32_t inv = 255 - a;
    auto mix = [&](int shift) {
        const uint32_t s = (argb >> shift) & 0xff;
        const uint32_t t = (d >> shift) & 0xff;
        // White at alpha 128 over black gives (255 * 128 + 127) / 255 = 128 in each channel.
        return ((s * a + t * inv + 127) / 255) << shift;
    };
    const uint32_t da = (d >> 24) & 0xff;
    // An opaque destination stays opaque: with da 255 the second term equals inv, and a + inv is
    // 255.
    const uint32_t outA = a + (da * inv + 127) / 255;
    d = (outA << 24) | mix(16) | mix(8) | mix(0);
}

void CDrawContext::plot(CCoord x, CCoord y, const CColor& c) {
    const CCoord sx = x + offset.x;
    const CCoord sy = y + offset.y;
    if (!clip.pointInside(CPoint(sx, sy))) return;
    blendPixel(sx, sy, packPixel(c));
}

void CDrawContext::drawPoint(const CPoint& p, const CColor& c) { plot(p.x, p.y, c); }

CColor CDrawContext::getPoint(const CPoint& p) const {
    // The offset applies here but the clip does not, so pixels outside the clip can be read.
    return unpackPixel(surface.pixel(p.x + offset.x, p.y + offset.y));
}

void CDrawContext::lineTo(const CPoint& p) {
    // Bresenham from the pen position to p, both ends included.
    CCoord x0 = penPos.x, y0 = penPos.y;
    const CCoord x1 = p.x, y1 = p.y;
    const CCoord dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const CCoord dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so err weighs both axes in one number. From (0,0) to (3,1) err starts
    // at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
    CCoord err = dx + dy;
    for (;;) {
        for (CCoord w = 0; w < lineWidth; ++w) {
            // Extra width grows across the main direction: downwards for flat lines and those at
            // 45 degrees, to the right for steep ones.
            if (dx >= -dy)
                plot(x0, y0 + w, frameColor);
            else
                plot(x0 + w, y0, frameColor);
        }
        // Tested after plotting, so a line of zero length still draws its one point.
        if (x0 == x1 && y0 == y1) break;
        const CCoord e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    penPos = p;
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
    if (r.isEmpty()) return;
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        CRect s = r;
        s.offset(offset.x, offset.y);
        s.bound(clip);
        const uint32_t c = packPixel(fillColor);
        for (CCoord y = s.top; y < s.bottom; ++y)
            for (CCoord x = s.left; x < s.right; ++x) blendPixel(x, y, c);
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        // Each pass draws a ring one pixel further in. A 5 x 5 rectangle with line width 4 gets
        // rings 0..4, 1..3 and 2..2, then l = 3 passes rt = 1 and the loop ends.
        for (CCoord w = 0; w < lineWidth; ++w) {
            const CCoord l = r.left + w, t = r.top + w, rt = r.right - 1 - w, b = r.bottom - 1 - w;
            if (l > rt || t > b) break;
            for (CCoord x = l; x <= rt; ++x) {
                plot(x, t, frameColor);
                // When the ring is a single row, top and bottom coincide; drawing both would blend
                // a translucent colour twice. The column loop guards its sides likewise and leaves
                // out the corner rows.
                if (b != t) plot(x, b, frameColor);
            }
            for (CCoord y = t + 1; y < b; ++y) {
                plot(l, y, frameColor);
                if (rt != l) plot(rt, y, frameColor);
            }
        }
    }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
    if (r.isEmpty()) return;
    // Pixel centres tested against the ellipse inscribed in r.
    const double cx = (r.left + r.right) * 0.5, cy = (r.top + r.bottom) * 0.5;
    const double rx = r.width() * 0.5, ry = r.height() * 0.5;
    // The outline is what lies inside the full ellipse but outside one with radii smaller by 1.
    // When a radius is 1 or less there is no such inner ellipse, so all pixels count as edge and
    // no division by zero occurs.
    const double inner = rx > 1.0 && ry > 1.0 ? 1.0 : 0.0;
    for (CCoord y = r.top; y < r.bottom; ++y) {
        for (CCoord x = r.left; x < r.right; ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            const double d = nx * nx + ny * ny;
            if (d > 1.0) continue;
            const double ix = (x + 0.5 - cx) / (rx - inner), iy = (y + 0.5 - cy) / (ry - inner);
            const bool edge = inner == 0.0 || ix * ix + iy * iy > 1.0;
            // In a 4 x 4 rectangle pixel (0,0) has d = 1.125 and is skipped, (0,1) is edge and
            // (1,1) is interior. With kDrawFilled the edge falls through to the fill colour.
            if (edge && style != kDrawFilled)
                plot(x, y, frameColor);
            else if (style != kDrawStroked)
                plot(x, y, fillColor);
        }
    }
}

CCoord CDrawContext::getStringWidth(const char* text) const {
    if (!text || !*text) return 0;
    const bitmapfont::Metrics m = bitmapfont::metricsFor(fontSize);
    const CCoord n = CCoord(std::strlen(text));
    // The gap after the last character is taken off: three characters at advance 6 and scale 1
    // measure 18 - 1 = 17.
    return n * m.advance - (m.advance - bitmapfont::kGlyphWidth * m.scale);
}

void CDrawContext::drawString(const char* text, const CRect& r, bool opaque, CHoriTxtAlign align) {
    if (opaque) drawRect(r, kDrawFilled);
    if (!text || !*text || r.isEmpty()) return;
    const bitmapfont::Metrics m = bitmapfont::metricsFor(fontSize);
    // A text wider than its place is drawn condensed (narrow digits and signs) when that
    // makes it fit, so numbers such as "-0.0250" show whole in small displays.
    CCoord width = getStringWidth(text);
    const bool condensed = width > r.width() && condensedWidth(text) <= r.width();
    if (condensed) width = condensedWidth(text);
    CCoord x = r.left;
    if (align == kCenterText)
        x = r.left + (r.width() - width) / 2;
    else if (align == kRightText)
        x = r.right - width;
    const CCoord glyphH = bitmapfont::kGlyphHeight * m.scale;
    // The + 1 puts an odd spare pixel above the text: height 10 with 7-pixel glyphs leaves 2 above
    // and 1 below.
    const CCoord y = r.top + (r.height() - glyphH + 1) / 2;
    // The text stays inside r.
    CRect saved = clip;
    CRect inside = r;
    inside.offset(offset.x, offset.y);
    clip.bound(inside);
    for (const char* p = text; *p; ++p) {
        int glyphW = bitmapfont::kGlyphWidth;
        const uint8_t* rows = condensed ? bitmapfont::condensedGlyphRows(static_cast<unsigned char>(*p), &glyphW)
                                        : bitmapfont::glyphRows(static_cast<unsigned char>(*p));
        for (int gy = 0; gy < bitmapfont::kGlyphHeight; ++gy) {
            for (int gx = 0; gx < glyphW; ++gx) {
                if (!(rows[gy] & (0x10 >> gx))) continue;
                for (int sy = 0; sy < m.scale; ++sy)
                    for (int sx = 0; sx < m.scale; ++sx) plot(x + gx * m.scale + sx, y + gy * m.scale + sy, fontColor);
            }
        }
        // This step must match the sum in condensedWidth(), or centred and right-aligned texts
        // would be misplaced.
        x += condensed ? (glyphW + 1) * m.scale : m.advance;
    }
    clip = saved;
}

CCoord CDrawContext::condensedWidth(const char* text) const {
    if (!text || !*text) return 0;
    const bitmapfont::Metrics m = bitmapfont::metricsFor(fontSize);
    CCoord w = 0;
    for (const char* p = text; *p; ++p) {
        int glyphW = bitmapfont::kGlyphWidth;
        bitmapfont::condensedGlyphRows(static_cast<unsigned char>(*p), &glyphW);
        w += (glyphW + 1) * m.scale;
    }
    // Drops the last spacing column. At scale 1 "-1.5" is 5 + 5 + 3 + 5 - 1 = 17 pixels.
    return w - m.scale;
}

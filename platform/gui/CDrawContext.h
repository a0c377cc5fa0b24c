#pragma once
// Drawing onto a PixelSurface. Every coordinate passed in is shifted by the context's
// offset (the origin of the container being drawn, in surface pixels) and clipped to the
// clip rectangle (surface pixels). Lines are one pixel wide; texts use the built-in font.
// GUI thread.

#include <string>

#include "platform/gui/CFont.h"
#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelSurface.h"

class CFrame;

class CDrawContext : public CBaseObject {
public:
    CDrawContext(PixelSurface& surface, CFrame* frame = nullptr);

    PixelSurface& getSurface() { return surface; }
    CFrame* getFrame() const { return frame; }

    // Origin of the coordinates given to the drawing operations, in surface pixels.
    CPoint offset;
    void setOffset(const CPoint& o) { offset = o; }
    const CPoint& getOffset() const { return offset; }

    // Clip rectangle in surface pixels (reset: the whole surface).
    void setClipRect(const CRect& r);
    CRect& getClipRect(CRect& r) const {
        r = clip;
        r.offset(-offset.x, -offset.y);
        return r;
    }
    const CRect& getAbsoluteClipRect() const { return clip; }
    void resetClipRect();

    void setFrameColor(const CColor& c) { frameColor = c; }
    CColor getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& c) { fillColor = c; }
    CColor getFillColor() const { return fillColor; }
    void setFontColor(const CColor& c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setLineWidth(CCoord width) { lineWidth = width < 1 ? 1 : width; }
    CCoord getLineWidth() const { return lineWidth; }
    // size > 0 overrides the font's size; style >= 0 overrides its style.
    void setFont(CFontRef font, int32_t size = 0, int32_t style = -1);
    CFontRef getFont() const { return font; }
    int32_t getFontSize() const { return fontSize; }

    void moveTo(const CPoint& p) { penPos = p; }
    void lineTo(const CPoint& p);  // frame colour; the end point is drawn too
    void drawLine(const CPoint& from, const CPoint& to) {
        moveTo(from);
        lineTo(to);
    }
    CPoint getPenPosition() const { return penPos; }
    void drawPoint(const CPoint& p, const CColor& c);
    CColor getPoint(const CPoint& p) const;
    // Stroked: the outline in the frame colour along the inside of r; filled: the fill colour.
    void drawRect(const CRect& r, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& r) { drawRect(r, kDrawFilled); }
    void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked);

    // The text on one line inside r, vertically centred, in the font colour. opaque fills r
    // with the fill colour first. Characters that do not fit are cut at r's edges.
    void drawString(const char* text, const CRect& r, bool opaque = false, CHoriTxtAlign align = kCenterText);
    // Width in pixels of the text in the current font.
    CCoord getStringWidth(const char* text) const;
    // The width of the condensed form that drawString uses for a text too wide for its
    // rectangle.
    CCoord condensedWidth(const char* text) const;

    // Blends one pixel (surface pixels, already offset and clipped by the caller) with the
    // colour's alpha times extraAlpha / 255.
    void blendPixel(int32_t sx, int32_t sy, uint32_t argb, uint32_t extraAlpha = 255);

private:
    void plot(CCoord x, CCoord y, const CColor& c);  // context coordinates, clipped

    PixelSurface& surface;
    CFrame* frame;
    CRect clip;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kWhiteCColor;
    CCoord lineWidth = 1;
    CFontRef font;
    int32_t fontSize = 12;
    CPoint penPos;
};

#pragma once
// The kit's built-in bitmap font: 5 x 7 pixel glyphs for the printable ASCII characters
// (other bytes draw as '?'), one column of spacing.

#include <cstdint>

namespace bitmapfont {

constexpr int kGlyphWidth = 5;   // pixels
constexpr int kGlyphHeight = 7;  // pixels

// Seven rows, top first; bit 4 of each row is the leftmost pixel.
const uint8_t* glyphRows(unsigned char c);

// Layout for a font size: the pixel scale (1 or 2) and the advance per character.
struct Metrics {
    int scale;
    int advance;     // pixels from one character to the next
    int lineHeight;  // pixels
};
Metrics metricsFor(int32_t fontSize);

// The condensed form, for a text that is wider than its place: digits and signs four
// pixels wide, '.', ',' and ':' two, the rest as usual; one column of spacing. Rows as in
// glyphRows, with bit 4 the leftmost pixel; width in pixels.
const uint8_t* condensedGlyphRows(unsigned char c, int* width);

}  // namespace bitmapfont

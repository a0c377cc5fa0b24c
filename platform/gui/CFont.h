#pragma once
// Font descriptions. Texts are drawn with the kit's built-in bitmap font; the name and
// size choose its scale and spacing only (sizes up to 13 draw the 5 x 7 glyphs, larger
// sizes draw them with wider spacing, 18 and more at twice the size).

#include <string>

#include "platform/gui/CBaseObject.h"

enum CTxtFace : int32_t {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3,
};

class CFontDesc : public CBaseObject {
public:
    CFontDesc(const char* name = "Arial", int32_t size = 12, int32_t style = kNormalFace)
        : name(name ? name : ""), size(size), style(style) {}

    const char* getName() const { return name.c_str(); }
    int32_t getSize() const { return size; }
    int32_t getStyle() const { return style; }
    void setSize(int32_t s) { size = s; }
    void setStyle(int32_t s) { style = s; }

private:
    std::string name;
    int32_t size;  // points, taken as pixels of line height
    int32_t style;
};

using CFontRef = CFontDesc*;

// The kit's standard fonts (process-wide, never released).
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;

// A shared Arial font of the given size (one object per size, never released).
CFontRef getArialFont(int32_t size);

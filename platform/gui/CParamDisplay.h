#pragma once
// A control that shows its value as a text: font, colours, alignment and the background
// (bitmap, colour or nothing when transparent). The text comes from getDisplayText(),
// which subclasses replace. GUI thread.

#include <string>

#include "platform/gui/CControl.h"
#include "platform/gui/CFont.h"

// Style bits of the text controls.
enum CParamDisplayStyle : int32_t {
    kNoTextStyle = 1 << 1,
    kNoFrame = 1 << 3,
    kNoDrawStyle = 1 << 6,
    kCheckStyle = 1 << 10,  // option menus: the checked entry shows a tick
};

class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void setFont(CFontRef f) { font = f; setDirty(); }
    CFontRef getFont() const { return font; }
    virtual void setFontColor(const CColor& c) { fontColor = c; setDirty(); }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c) { backColor = c; setDirty(); }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c) { frameColor = c; setDirty(); }
    CColor getFrameColor() const { return frameColor; }
    virtual void setHoriAlign(CHoriTxtAlign a) { horiAlign = a; setDirty(); }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    virtual void setStyle(int32_t s) { style = s; setDirty(); }
    int32_t getStyle() const { return style; }

    void draw(CDrawContext* context) override;
    // The background (bitmap at the back offset, else the back colour unless transparent),
    // then the text in the font colour with the alignment.
    virtual void drawText(CDrawContext* context, const char* text);
    virtual std::string getDisplayText() const;

    bool isTypeOf(const char* name) const override;

protected:
    CFontRef font;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    int32_t style;
};

#pragma once
// The knob and the two value displays, all drawn over the piece of their container's
// background that lies under them:
//   CMIKnob        a film-strip knob, dragged vertically (240 pixels for the whole range,
//                  ten times finer with Shift) or by the angle around its centre;
//   CModDepthDisp  a bipolar modulation amount, shown as a plain number or in semitones
//                  and cents, dragged with acceleration from the press; a double click
//                  sets 0.5 (no modulation) and a second one brings the value back;
//   CVarDisplay    a parameter value as text, dragged vertically.
// GUI thread.

#include <cstdint>

#include "editor/controls/ControlVs.h"
#include "platform/gui/CFont.h"

class CBitmap;
class Synth;

class CMIKnob : public CControlVs {
public:
    CMIKnob(const CRect& size, CControlListenerVs* listener, int32_t tag, CBitmap* background,
            CBitmap* strip, int32_t frameCount, float rotationDegrees, float startDegrees,
            bool singleColumn);
    void draw(CDrawContext* context) override;
    float valueFromMouse(const CPoint& where, bool fine) override;
    virtual void setSensitivity(float x);
    virtual float valueFromAngle(const CPoint& where);
    virtual float valueFromDrag(const CPoint& where, bool fine);

    int32_t getFrameCount() const { return frameCount; }

private:
    float dragRange = 120.0f;  // pixels
    bool endless;
    bool singleColumn;
    int32_t frameCount;
    CBitmap* backgroundBitmap;
    CPoint backgroundOffset;
    CBitmap* strip;
    float inverseRange;  // 1 / rotation range in radians
    float startAngle;    // radians
};

class CModDepthDisp : public CControlVs {
public:
    CModDepthDisp(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                  CBitmap* background);
    void draw(CDrawContext* context) override;
    void setValue(float v) override;
    // The plug-in's value; a new one forgets the value a double click remembered.
    void setValueByTag(int32_t tag, float x) override;
    void onDoubleClick() override;
    float valueFromPoint(const CPoint& where) override;
    virtual void setTextFont(CFontRef f) { font = f; }
    virtual void setTextColour(const CColor& c) { textColour = c; }
    virtual void setTextStyle(int32_t alignment) { textAlignment = alignment; }

    void setSemitoneRange(int32_t r);
    int32_t getSemitoneRange() const { return semitoneRange; }
    int32_t getSemitoneCents() const;
    std::string getShownText() const;

private:
    CBitmap* backgroundBitmap;
    CPoint backgroundOffset;
    CFontRef font;
    CColor textColour = {255, 255, 255, 255};
    int32_t textAlignment = 1;
    int32_t semitoneRange = 0;
    float remembered = -1.0f;
};

class CVarDisplay : public CControlVs {
public:
    CVarDisplay(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                CBitmap* background);
    void draw(CDrawContext* context) override;
    float valueFromMouse(const CPoint& where, bool fine) override;
    virtual void setTextFont(CFontRef f) { font = f; }
    virtual void setTextColour(const CColor& c) { textColour = c; }
    virtual void setTextStyle(int32_t alignment) { textAlignment = alignment; }

    std::string getShownText() const;

private:
    CBitmap* backgroundBitmap;
    CPoint backgroundOffset;
    CFontRef font;
    CColor textColour = {255, 255, 255, 255};
    int32_t textAlignment = 1;
    uint32_t displayKind = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int16_t decimals = 0;
};

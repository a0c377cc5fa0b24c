#pragma once
// The simple controls built on CControlVs:
//   CTouchAreaVs    a button that posts a plug-in command to the idle queue, with
//                   auto-repeat while held (600 ms, then 40 ms shorter each time, at
//                   least 200 ms); without repeat it shows its pressed frame for 500 ms;
//   COnLightVs      a lamp (two frames: off, lit) that ignores clicks;
//   CRadioButtonVs  a grid of choices drawn from one bitmap (upper half normal, lower half
//                   selected), or from a strip of frames;
//   COnOffButtonVs  a button that steps through N states (N frames stacked vertically).
// Bitmaps are borrowed from the editor's shared table. GUI thread.

#include "editor/controls/ControlVs.h"

class CBitmap;
class Synth;

class CTouchAreaVs : public CControlVs {
public:
    static constexpr int32_t kFirstRepeatMs = 600;
    static constexpr int32_t kClearMs = 500;

    CTouchAreaVs(const CRect& size, CControlListenerVs* listener, int32_t tag, Synth* plugin,
                 int32_t code, int32_t a, int32_t b, bool repeat, CBitmap* bitmap);
    ~CTouchAreaVs() override;

    CMessageResult notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;

    void setAltCommand(int32_t code, int32_t a, int32_t b) {
        altCode = code;
        altA = a;
        altB = b;
    }
    bool isPressedLook() const { return pressed; }
    int32_t getRepeatInterval() const { return repeatInterval; }

private:
    void post(bool alternative);

    Synth* plugin;
    CBitmap* bitmap;
    int32_t code, cmdA, cmdB;
    int32_t altCode = -1, altA = -1, altB = -1;
    bool repeat;
    int32_t repeatInterval = kFirstRepeatMs;  // ms
    int32_t latestButtons = 0;
    CVSTGUITimer* clearTimer = nullptr;
    CVSTGUITimer* pressTimer = nullptr;
    bool pressed = false;
    bool held = false;
    int32_t pendingPost = 0;  // 0 none, 1 command, 2 alternative
};

class COnLightVs : public CControlVs {
public:
    COnLightVs(const CRect& size, CControlListenerVs* listener, int32_t tag, CBitmap* bitmap,
               int32_t mode);
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;

private:
    CBitmap* bitmap;
    int32_t mode;
};

class CRadioButtonVs : public CControlVs {
public:
    // rows < 0: the bitmap is a strip of frames, one per cell.
    CRadioButtonVs(const CRect& size, CControlListenerVs* listener, int32_t tag, int32_t columns,
                   int32_t rows, bool rowMajor, CBitmap* bitmap, bool highlightHidden);
    void draw(CDrawContext* context) override;
    float valueFromPoint(const CPoint& where) override;

private:
    CBitmap* bitmap;
    int32_t columns;
    int32_t rows;
    bool rowMajor;
    bool highlightHidden;
    bool strip;
    int32_t cellWidth;   // pixels
    int32_t cellHeight;  // pixels
};

class COnOffButtonVs : public CControlVs {
public:
    COnOffButtonVs(const CRect& size, CControlListenerVs* listener, int32_t tag, CBitmap* bitmap,
                   int32_t states);
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;

private:
    CBitmap* bitmap;
    int32_t states;
};

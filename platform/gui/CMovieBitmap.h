#pragma once
// A control that shows its value as one frame of an image strip (frames stacked
// vertically, each the control's height): frame int((frames - 1) * value + 0.001).
// GUI thread.

#include "platform/gui/CControl.h"

// Frame of an image strip of frameCount frames for a normalised value (clamped to 0..1).
int32_t stripFrameIndex(float value, int32_t frameCount);

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t frameCount, CBitmap* strip,
                 const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    int32_t getFrameCount() const { return frameCount; }
    bool isTypeOf(const char* name) const override;

private:
    int32_t frameCount;
    CPoint offset;
};

/*
 * Turns a control's value into a frame number and draws that slice of the background strip.
 */
#include "platform/gui/CMovieBitmap.h"

#include "platform/gui/CBitmap.h"

int32_t stripFrameIndex(float value, int32_t frameCount) {
    if (frameCount <= 1) return 0;
    if (!(value > 0.f)) value = 0.f;  // NaN too
    if (value > 1.f) value = 1.f;
    // The 0.001 keeps a value stored slightly low from truncating to the frame before: with 5
    // frames, 0.5 gives 2.001 and so frame 2.
    return int32_t(float(frameCount - 1) * value + 0.001f);
}

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t frames, CBitmap* strip,
                           const CPoint& offset)
    : CControl(size, listener, tag, strip), frameCount(frames < 1 ? 1 : frames), offset(offset) {}

void CMovieBitmap::draw(CDrawContext* context) {
    if (background) {
        const int32_t frame = stripFrameIndex(value, frameCount);
        // Frame 2 at height 30 starts 60 below the offset.
        background->draw(context, size, CPoint(offset.x, offset.y + frame * size.height()));
    }
    setDirty(false);
}

bool CMovieBitmap::isTypeOf(const char* name) const {
    static const char* const names[] = {"CMovieBitmap", "CControl", "CView"};
    return kitTypeIs(name, names, 3);
}

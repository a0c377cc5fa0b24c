/*
 * Draws a text over an optional background. draw() asks the virtual getDisplayText() for the
 * string and hands it to drawText(), so a subclass can change the text alone and keep the look.
 */
#include "platform/gui/CParamDisplay.h"

#include <cstdio>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CViewContainer.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* bg, int32_t style)
    : CControl(size, nullptr, -1, bg), font(kNormalFontSmall), style(style) {}

std::string CParamDisplay::getDisplayText() const {
    char text[32];
    // Two decimals, so 0.5 shows as "0.50"; a longer result is cut to 31 characters.
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

void CParamDisplay::draw(CDrawContext* context) {
    drawText(context, getDisplayText().c_str());
    setDirty(false);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
    if (!(style & kNoDrawStyle)) {
        if (background) {
            background->draw(context, size, backOffset);
        } else if (!transparent) {
            context->setFillColor(backColor);
            context->drawRect(size, kDrawFilled);
            // The frame belongs to the filled background: a control with a bitmap or a transparent
            // one gets none.
            if (!(style & kNoFrame)) {
                context->setFrameColor(frameColor);
                context->drawRect(size, kDrawStroked);
            }
        }
    }
    if (style & kNoTextStyle) return;
    context->setFont(font);
    context->setFontColor(fontColor);
    CRect r = size;
    // One unit of space keeps the text off the edge it is aligned to; centred text uses the full
    // width.
    if (horiAlign == kLeftText)
        r.left += 1;
    else if (horiAlign == kRightText)
        r.right -= 1;
    context->drawString(text, r, false, horiAlign);
}

bool CParamDisplay::isTypeOf(const char* name) const {
    static const char* const names[] = {"CParamDisplay", "CControl", "CView"};
    return kitTypeIs(name, names, 3);
}

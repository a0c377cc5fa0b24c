/*
 * Turns mouse points into values and draws the result for a knob, a semitone depth display and a
 * number display. CControlVs calls their valueFromMouse or valueFromPoint during a drag, clamps
 * the answer and tells the listener; the picture follows the shown value, not the drag value. The
 * depth display also remembers one value, so that a double-click can centre it and the next can
 * bring it back. Drawing includes the base draw, which marks the values as drawn.
 */
#include "editor/controls/ValueControls.h"

#include <cmath>

#include "editor/framework/EditorFonts.h"
#include "editor/framework/EditorRules.h"
#include "host/synth/Synth.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

using namespace editor_rules;

namespace {
// Restores the font colour afterwards, but not the frame colour, fill colour or font. A null font
// keeps the current one, and an alignment other than 0 or 2 centres the text.
void drawText(CDrawContext* context, CFontRef font, const CColor& fontColour,
              const CColor& textColour, const std::string& text, const CRect& r,
              int32_t alignment) {
    const CColor previous = context->getFontColor();
    context->setFontColor(fontColour);
    context->setFrameColor(textColour);
    context->setFillColor(textColour);
    if (font) {
        context->setFont(font);
    }
    CHoriTxtAlign align = kCenterText;
    if (alignment == 0) align = kLeftText;
    if (alignment == 2) align = kRightText;
    context->drawString(text.c_str(), r, false, align);
    context->setFontColor(previous);
}
}  // namespace

// --- CMIKnob ------------------------------------------------------------------------------

CMIKnob::CMIKnob(const CRect& size, CControlListenerVs* listener, int32_t tag,
                 CBitmap* background, CBitmap* strip, int32_t frameCount, float rotationDegrees,
                 float startDegrees, bool singleColumn)
    : CControlVs(size, listener, tag), endless(rotationDegrees >= 359.99f),
      singleColumn(singleColumn), frameCount(frameCount), backgroundBitmap(background),
      backgroundOffset(size.left, size.top), strip(strip),
      inverseRange(knobInverseRange(rotationDegrees)), startAngle(knobStartAngle(startDegrees)) {
    setKind(kKindKnob);
}

// Multiplies the range already set, so calls build on one another: 2 followed by 2 gives four
// times the range. A factor outside 0.01 to 2 is pulled to the nearest limit.
void CMIKnob::setSensitivity(float x) {
    if (x < 0.01f) x = 0.01f;
    if (x > 2.0f) x = 2.0f;
    dragRange *= x;
}

float CMIKnob::valueFromMouse(const CPoint& where, bool fine) {
    return isCircular() ? valueFromAngle(where) : valueFromDrag(where, fine);
}

float CMIKnob::valueFromDrag(const CPoint& where, bool fine) {
    float start = getDragValue();
    // Drags are worked out on the shown side, and onMouseMoved flips the answer back: a drag value
    // of 0.3 starts at 0.7, and a result of 0.8 is stored as 0.2.
    if (inverted) {
        start = 1.0f - start;
    }
    return knobDragValue(start, lastPoint.y, where.y, dragRange, fine, endless);
}

float CMIKnob::valueFromAngle(const CPoint& where) {
    const int32_t dx = where.x - size.left - size.width() / 2;
    const int32_t dy = where.y - size.top - size.height() / 2;
    return knobAngleValue(dx, dy, startAngle, inverseRange, getShownValue(), getDragValue(),
                          endless);
}

void CMIKnob::draw(CDrawContext* context) {
    if (!strip) {
        return;
    }
    CControlVs::draw(context);
    const int32_t frame = stripFrame(frameCount, getShownValue());
    const StripCell cell = knobStripCell(frame, frameCount, singleColumn);
    if (backgroundBitmap) {
        backgroundBitmap->draw(context, size, backgroundOffset);
    }
    const CPoint offset(cell.column * size.width(), cell.row * size.height());
    if (transparentDraw) {
        strip->drawTransparent(context, size, offset);
    } else {
        strip->draw(context, size, offset);
    }
}

// --- CModDepthDisp ------------------------------------------------------------------------

CModDepthDisp::CModDepthDisp(const CRect& size, CControlListenerVs* listener, int32_t tag,
                             Synth* /*plugin*/, CBitmap* background)
    : CControlVs(size, listener, tag), backgroundBitmap(background),
      backgroundOffset(size.left, size.top), font(editorFont(11)) {
    setKind(kKindModDepth);
    setDoubleClickEnabled(true);
    colour = {0, 0, 0, 255};
}

void CModDepthDisp::setSemitoneRange(int32_t r) {
    if (r != semitoneRange) {
        semitoneRange = r;
        setDirty(true);
    }
}

int32_t CModDepthDisp::getSemitoneCents() const {
    return semitoneCents(getShownValue(), semitoneRange);
}

std::string CModDepthDisp::getShownText() const {
    return modDepthText(getShownValue(), semitoneRange);
}

// A value other than the dragged one drops the memory; -1, below the range of values, stands for
// none.
void CModDepthDisp::setValue(float v) {
    if (v != getDragValue()) {
        remembered = -1.0f;
    }
    CControlVs::setValue(v);
}

void CModDepthDisp::setValueByTag(int32_t tag, float x) {
    // The editor's own echo of a change brings back the drag value: that keeps the memory.
    if (tag == getTag() && std::fabs(x - getDragValue()) > 1e-5f) {
        remembered = -1.0f;
    }
    CControlVs::setValueByTag(tag, x);
}

// Works as a toggle: at 0.8 the first double-click remembers 0.8 and goes to 0.5, and the next
// returns to 0.8 and forgets it. The base calls the listener afterwards.
void CModDepthDisp::onDoubleClick() {
    if (remembered > -0.99f) {
        entries[0].dragValue = remembered;
        remembered = -1.0f;
    } else {
        remembered = entries[0].dragValue;
        entries[0].dragValue = 0.5f;
    }
}

float CModDepthDisp::valueFromPoint(const CPoint& where) {
    // A drag drops the memory. A double-click does not come through here, because the base stops
    // the deferred single click before calling onDoubleClick.
    remembered = -1.0f;
    const int32_t centre = (size.top + size.bottom) / 2;
    // The start value stays fixed for the press and the distance is counted from the middle of the
    // control, so repeated moves do not add up.
    return modDepthDragValue(getStartValue(), where.y - centre, semitoneRange);
}

void CModDepthDisp::draw(CDrawContext* context) {
    if (backgroundBitmap) {
        backgroundBitmap->draw(context, size, backgroundOffset);
    }
    drawText(context, font, colour, textColour, getShownText(), size, textAlignment);
    CControlVs::draw(context);
}

// --- CVarDisplay --------------------------------------------------------------------------

CVarDisplay::CVarDisplay(const CRect& size, CControlListenerVs* listener, int32_t tag,
                         Synth* plugin, CBitmap* background)
    : CControlVs(size, listener, tag), backgroundBitmap(background),
      backgroundOffset(size.left, size.top), font(editorFont(11)) {
    setKind(kKindVarDisplay);
    // Without this flag setText would ignore its text, as the text flag is off by default.
    setButtonFlag(true);
    colour = {0, 0, 0, 255};
    if (plugin) {
        displayKind = plugin->getHostParamKind(tag);
        minimum = plugin->getHostParamMin(tag);
        maximum = plugin->getHostParamMax(tag);
        decimals = static_cast<int16_t>(plugin->getHostParamDecimals(tag));
    }
}

float CVarDisplay::valueFromMouse(const CPoint& where, bool fine) {
    // Screen y grows downward, so moving up raises the value: 50 pixels add 0.2, or 0.02 with
    // Shift held.
    const float perPixel = fine ? 0.0004f : 0.004f;
    return clampUnit(getDragValue() + static_cast<float>(lastPoint.y - where.y) * perPixel);
}

std::string CVarDisplay::getShownText() const {
    // A text given through setText wins over the formatted number; setting an empty text brings
    // the number back.
    if (!getDisplayText().empty()) {
        return getDisplayText();
    }
    return varDisplayText(displayKind, getShownValue(), minimum, maximum, decimals);
}

void CVarDisplay::draw(CDrawContext* context) {
    if (backgroundBitmap) {
        backgroundBitmap->draw(context, size, backgroundOffset);
    }
    drawText(context, font, colour, textColour, getShownText(), size, textAlignment);
    CControlVs::draw(context);
}

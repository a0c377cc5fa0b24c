// SynthEditor_c: the factories that create the maker's controls, register them under their
// tags and add them to a container. A factory does nothing when the container, the plug-in
// or a required bitmap is missing, or when a size is zero or negative. GUI thread.

#include <new>
#include <string>

#include "editor/framework/EditorFonts.h"
#include "editor/controls/FileDialog4Vs.h"
#include "editor/controls/SimpleControls.h"
#include "editor/controls/ValueControls.h"
#include "editor/framework/SynthEditor.h"
#include "editor/menus/Menus.h"
#include "host/synth/Commands.h"
#include "host/synth/Synth.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CViewContainer.h"

namespace {
// Turns tags, rectangles and bitmaps into controls and wires them to the plug-in's parameters. A
// creation method checks its arguments, builds a control and hands it to registerPrimary or
// registerSecondary, which fill the tag's slot in controlTable, load the current value and then
// add the control to the container. That table is the shared state: setTagMouseEnabled and
// setModDepthRange later find controls through it. The slot holds plain pointers and takes no
// reference, because the reference from creation goes to the container.
CRect fromXYWH(CCoord x, CCoord y, CCoord w, CCoord h) { return CRect(x, y, x + w, y + h); }
// Maps a display height to a font: 10 gives editorFont(9), 11 to 13 give editorFont(11), and other
// heights, those below 10 included, give editorFont(12). createTextEdit uses its own bands, so a
// change here does not reach text fields.
CFontRef fontForHeight(CCoord h) {
    if (h == 10) return editorFont(9);
    if (h >= 11 && h <= 13) return editorFont(11);
    return editorFont(12);
}
}  // namespace

// Expects a tag already inside controlTable and a non-null control, container and plugin, since it
// checks none of them; callers must do so first. It leaves slot.secondary as it was.
void SynthEditor_c::registerPrimary(CControlVs* control, int32_t tag, int32_t kind,
                                    CViewContainer* container) {
    ControlSlot_c& slot = controlTable[tag];
    slot.primary = control;
    slot.kind = kind;
    // tagToParam translates the tag into the parameter index, so the default is whatever the
    // plug-in reports for that parameter at registration.
    control->setDefaultValue(plugin->getParamNormalised(tagToParam[tag]));
    // refreshControl receives the tag and not the control, so the slot is filled before this call.
    // Adding the view comes last, when the value is already loaded.
    refreshControl(tag, false);
    container->addView(control);
}

// Takes a plain CControl, which the primary pointer, a CControlVs, cannot hold. The preconditions
// are those of registerPrimary.
void SynthEditor_c::registerSecondary(CControl* control, int32_t tag, int32_t kind,
                                      CViewContainer* container) {
    ControlSlot_c& slot = controlTable[tag];
    slot.secondary = control;
    // Clearing primary means a tag registered here is no longer seen by code that reads only the
    // primary pointer, such as setModDepthRange.
    slot.primary = nullptr;
    slot.kind = kind;
    control->setDefaultValue(plugin->getParamNormalised(tagToParam[tag]));
    refreshControl(tag, false);
    container->addView(control);
}

// Takes over the caller's reference: the control either ends up in the container or is released
// here, so the caller must not release it again.
void SynthEditor_c::addControl(CControlVs* control, int32_t tag, CViewContainer* container) {
    if (!control) {
        return;
    }
    // No container will take the control on this path, so forget() gives up the reference that
    // would otherwise leak.
    if (!container || !plugin) {
        control->forget();
        return;
    }
    // An out-of-range tag is clamped instead of refused: -5 becomes 0, and a tag above
    // parameterCount becomes parameterCount. The kMaxTags limit comes last so that the index stays
    // inside controlTable even when parameterCount is larger than the table.
    if (tag < 0) tag = 0;
    if (tag > parameterCount) tag = parameterCount;
    if (tag >= kMaxTags) tag = kMaxTags - 1;
    // Passing the slot's own kind back keeps the kind it already had.
    registerPrimary(control, tag, controlTable[tag].kind, container);
}

// Unlike addControl, this refuses an out-of-range tag and releases the menu instead of clamping.
// Ownership passes in just the same way.
void SynthEditor_c::addMenuControl(CControl* menu, int32_t tag, CViewContainer* container) {
    if (!menu) {
        return;
    }
    if (!container || !plugin || tag < 0 || tag >= kMaxTags) {
        menu->forget();
        return;
    }
    registerSecondary(menu, tag, controlTable[tag].kind, container);
}

void SynthEditor_c::createMenuWithSub(CViewContainer* container, const CColor& colour,
                                      int32_t tag, CBitmap* bitmap, const PanelRect& r,
                                      int32_t alignment, bool suffixOnly, bool textFlag) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0 || tag < 0 || tag >= kMaxTags) {
        return;
    }
    // The nothrow form returns null when memory runs out, which is what makes the check below
    // meaningful; plain new would throw instead. bitmap may be null here, and
    // createPlainMenuWithSub relies on that.
    CMenuWithSub* menu = new (std::nothrow)
        CMenuWithSub(fromXYWH(r.x, r.y, r.w, r.h), this, tag, plugin, colour, textFlag, bitmap,
                     nullptr, 0, suffixOnly, alignment);
    if (!menu) {
        return;
    }
    // Alignment 0 is left and 2 is right; 1 and other values are centred.
    menu->setHoriAlign(alignment == 0 ? kLeftText : (alignment == 2 ? kRightText : kCenterText));
    registerSecondary(menu, tag, kKindMenu, container);
}

void SynthEditor_c::createPlainMenuWithSub(CViewContainer* container, const CColor& colour,
                                           int32_t tag, const PanelRect& r, bool textFlag,
                                           int32_t alignment) {
    createMenuWithSub(container, colour, tag, nullptr, r, alignment, false, textFlag);
}

void SynthEditor_c::createEcsMenu(CViewContainer* container, const CColor& colour,
                                  CBitmap* bitmap, int32_t tag, CCoord x, CCoord y) {
    if (!container || !plugin || !bitmap || tag < 0 || tag >= kMaxTags) {
        return;
    }
    // The size comes from the bitmap, with half its height: a 40 by 30 bitmap gives a 40 by 15
    // menu. This is why the bitmap must be checked before this line.
    CMenuECS* menu = new (std::nothrow) CMenuECS(
        fromXYWH(x, y, bitmap->getWidth(), bitmap->getHeight() / 2), this, tag, plugin, colour);
    if (!menu) {
        return;
    }
    menu->setButtonBitmap(bitmap);
    registerSecondary(menu, tag, kKindMenu, container);
}

void SynthEditor_c::createTouchArea(CViewContainer* container, int32_t tag, int32_t code,
                                    int32_t a, int32_t b, const PanelRect& r, bool repeat,
                                    CBitmap* bitmap, int32_t altCode, int32_t altA, int32_t altB) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0) {
        return;
    }
    // The tag is clamped, not refused, so the guard above does not test it. The clamped value must
    // go to both the control and the slot, or the two would disagree.
    tag = clampTag(tag);
    CTouchAreaVs* area = new (std::nothrow) CTouchAreaVs(
        fromXYWH(r.x, r.y, r.w, r.h), this, tag, plugin, code, a, b, repeat, bitmap);
    if (!area) {
        return;
    }
    area->setAltCommand(altCode, altA, altB);
    registerPrimary(area, tag, kKindPlain, container);
}

void SynthEditor_c::createFrameSwitchArea(CViewContainer* container, int32_t tag,
                                          const PanelRect& r) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0) {
        return;
    }
    tag = clampTag(tag);
    CTouchAreaVs* area = new (std::nothrow)
        CTouchAreaVs(fromXYWH(r.x, r.y, r.w, r.h), this, tag, plugin,
                     kCmdToggleBackFrame, 0, 0, false, nullptr);
    if (!area) {
        return;
    }
    // The kind is stored twice, in the control and in the slot. Both are set because they are read
    // separately; setModDepthRange, for one, asks the control.
    area->setKind(kKindFrameSwitch);
    registerPrimary(area, tag, kKindFrameSwitch, container);
}

void SynthEditor_c::createVarDisplay(CViewContainer* container, int32_t tag, const PanelRect& r,
                                     const CColor& colour) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0 || tag < 0 || tag >= kMaxTags) {
        return;
    }
    CVarDisplay* display = new (std::nothrow) CVarDisplay(
        fromXYWH(r.x, r.y, r.w, r.h), this, tag, plugin, container->getBackground());
    if (!display) {
        return;
    }
    display->setTextFont(fontForHeight(r.h));
    display->setColour(colour);
    display->setTextStyle(1);
    registerPrimary(display, tag, kKindVarDisplay, container);
}

// The returned pointer is borrowed, as the container holds the reference, and is null when nothing
// was created. The display sits one unit below the given y: y 20 with h 12 covers 21 to 33.
CModDepthDisp* SynthEditor_c::createModDepthDisplay(CViewContainer* container, int32_t tag,
                                                    CCoord x, CCoord y, CCoord w, CCoord h) {
    if (!container || !plugin || w <= 0 || h <= 0 || tag < 0 || tag >= kMaxTags) {
        return nullptr;
    }
    CModDepthDisp* display = new (std::nothrow)
        CModDepthDisp(fromXYWH(x, y + 1, w, h), this, tag, plugin, container->getBackground());
    if (!display) {
        return nullptr;
    }
    display->setTextFont(editorFont(11));
    display->setColour(controlColour);
    display->setTextStyle(1);
    registerPrimary(display, tag, kKindModDepth, container);
    return display;
}

void SynthEditor_c::createRadioButton(CViewContainer* container, int32_t tag, CCoord x, CCoord y,
                                      int32_t columns, int32_t rows, CBitmap* bitmap,
                                      bool rowMajor) {
    if (!container || !plugin || !bitmap || columns <= 0 || rows == 0 || tag < 0 ||
        tag >= kMaxTags) {
        return;
    }
    // Divides the bitmap's height into the button's height. Positive rows always use half;
    // negative rows use columns times their absolute value, so columns 3 and rows -2 give 6, and a
    // height of 120 becomes 20. The guard refuses zero rows, which would make the divisor zero.
    const int32_t d = rows > 0 ? 2 : columns * (rows < 0 ? -rows : rows);
    CRadioButtonVs* radio = new (std::nothrow)
        CRadioButtonVs(fromXYWH(x, y, bitmap->getWidth(), bitmap->getHeight() / d), this, tag,
                       columns, rows, rowMajor, bitmap, false);
    if (!radio) {
        return;
    }
    registerPrimary(radio, tag, kKindRadio, container);
}

void SynthEditor_c::createOnOffButton(CViewContainer* container, int32_t tag, CCoord x, CCoord y,
                                      CBitmap* bitmap, bool transparentDraw) {
    if (!container || !plugin || !bitmap || tag < 0 || tag >= kMaxTags) {
        return;
    }
    // Counts the parameter's integer steps, both ends included: a range of 0 to 3 gives 4 states
    // and a quarter of the bitmap's height. A count of zero or less is refused before it is used
    // as a divisor.
    const int32_t states = plugin->getHostParamMax(tag) - plugin->getHostParamMin(tag) + 1;
    if (states <= 0) {
        return;
    }
    COnOffButtonVs* button = new (std::nothrow)
        COnOffButtonVs(fromXYWH(x, y, bitmap->getWidth(), bitmap->getHeight() / states), this,
                       tag, bitmap, states);
    if (!button) {
        return;
    }
    button->setTransparentDraw(transparentDraw);
    registerPrimary(button, tag, kKindOnOff, container);
}

void SynthEditor_c::createOnLight(CViewContainer* container, int32_t tag, CCoord x, CCoord y,
                                  CBitmap* bitmap, int32_t mode) {
    if (!container || !plugin || !bitmap || tag < 0 || tag >= kMaxTags) {
        return;
    }
    COnLightVs* lamp = new (std::nothrow) COnLightVs(
        fromXYWH(x, y, bitmap->getWidth(), bitmap->getHeight() / 2), this, tag, bitmap, mode);
    if (!lamp) {
        return;
    }
    registerPrimary(lamp, tag, kKindOnOff, container);
}

void SynthEditor_c::createFileListMenu(CViewContainer* container, int32_t tag,
                                       int32_t instrument, CBitmap* bitmap, const PanelRect& r,
                                       bool bankList, const char* placeholder) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0 || tag < 0 || tag >= kMaxTags) {
        return;
    }
    CMenuFileList* menu = new (std::nothrow) CMenuFileList(
        fromXYWH(r.x, r.y, r.w, r.h), this, tag, bitmap, bankList, instrument, plugin,
        placeholder);
    if (!menu) {
        return;
    }
    menu->setFont(editorFont(12));
    menu->setFontColor(controlColour);
    controlTable[tag].kind = kKindFileList;
    registerSecondary(menu, tag, kKindFileList, container);
}

void SynthEditor_c::createPlainFileListMenu(CViewContainer* container, int32_t tag,
                                            int32_t instrument, const PanelRect& r, bool bankList,
                                            const char* placeholder) {
    createFileListMenu(container, tag, instrument, nullptr, r, bankList, placeholder);
}

// Builds and configures the button but does not register it. The caller receives the creation
// reference and must pass the button on to registerPrimary. A null bitmap is accepted.
CFileDialog4Vs* SynthEditor_c::makeFileDialogButton(CViewContainer* container, int32_t tag,
                                                const char* title, const char* description,
                                                const PatternList_c& patterns,
                                                const char* rememberName, int32_t mode,
                                                CBitmap* bitmap, const PanelRect& r) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0 || tag < 0 || tag >= kMaxTags) {
        return nullptr;
    }
    CFileDialog4Vs* button = new (std::nothrow)
        CFileDialog4Vs(fromXYWH(r.x, r.y, r.w, r.h), this, tag, plugin, bitmap);
    if (!button) {
        return nullptr;
    }
    button->setTextFlag(true);
    button->setButtonFlag(true);
    FileDialog_c& dialog = button->getDialog();
    dialog.title = title;
    dialog.description = description;
    dialog.setPatterns(patterns);
    dialog.setRememberName(rememberName);
    dialog.mode = mode;
    return button;
}

void SynthEditor_c::createFileDialogButton(CViewContainer* container, int32_t tag,
                                           const char* title, const char* description,
                                           const PatternList_c& patterns, const char* rememberName,
                                           int32_t mode, CBitmap* bitmap, const PanelRect& r) {
    // makeFileDialogButton would accept a null bitmap, so this variant has to refuse it itself.
    if (!bitmap) {
        return;
    }
    if (CFileDialog4Vs* button = makeFileDialogButton(container, tag, title, description, patterns,
                                                      rememberName, mode, bitmap, r)) {
        registerPrimary(button, tag, kKindPlain, container);
    }
}

void SynthEditor_c::createPlainFileDialogButton(CViewContainer* container, int32_t tag,
                                                const char* title, const char* description,
                                                const PatternList_c& patterns,
                                                const char* rememberName, int32_t mode,
                                                const PanelRect& r, int32_t altCode, int32_t altA,
                                                int32_t altB) {
    if (CFileDialog4Vs* button = makeFileDialogButton(container, tag, title, description, patterns,
                                                      rememberName, mode, nullptr, r)) {
        button->setAltCommand(altCode, altA, altB);
        registerPrimary(button, tag, kKindPlain, container);
    }
}

CTextEdit* SynthEditor_c::createTextEdit(CViewContainer* container, int32_t tag,
                                         const PanelRect& r, const CColor& colour, int32_t style,
                                         int32_t alignment, bool toEditor, bool transparent) {
    if (!container || !plugin || r.w <= 0 || r.h <= 0 || tag < 0 || tag >= kMaxTags) {
        return nullptr;
    }
    std::string text;
    plugin->getParamDisplayText(tag, text);
    // Caps the initial text at 318 bytes; longer text loses its end.
    if (text.size() > 318) {
        text.resize(318);
    }
    CTextEdit* field = new (std::nothrow)
        CTextEdit(fromXYWH(r.x, r.y + 1, r.w, r.h), this, tag, text.c_str(),
                  transparent ? nullptr : container->getBackground(), style);
    if (!field) {
        return nullptr;
    }
    // Heights outside the bands below, under 8 or above 15, keep editorFont(14).
    CFontRef font = editorFont(14);
    if (r.h >= 8 && r.h <= 10) font = editorFont(9);
    else if (r.h >= 11 && r.h <= 13) font = editorFont(11);
    else if (r.h == 14 || r.h == 15) font = editorFont(12);
    field->setFont(font);
    field->setFontColor(colour);
    // Sums the colour channels, 0 to 765, ignoring alpha, to pick a contrasting background: text
    // of 200, 200, 200 sums to 600 and gets the dark one, while 100, 100, 100 sums to 300 and gets
    // the light one.
    const int32_t brightness = colour.red + colour.green + colour.blue;
    field->setBackColor(brightness > 333 ? CColor{20, 20, 40, 255} : CColor{240, 240, 255, 255});
    field->setHoriAlign(alignment == 0 ? kLeftText : (alignment == 2 ? kRightText : kCenterText));
    // Repeats the field's own origin, including the one-unit shift down, so the container's
    // background lines up behind it. Change both together.
    field->setBackOffset(CPoint(r.x, r.y + 1));
    if (transparent) {
        field->setTransparency(true);
    }
    registerSecondary(field, tag, toEditor ? kKindTextToEditor : kKindTextToSynth, container);
    return field;
}



void SynthEditor_c::setTagMouseEnabled(int32_t tag, bool on) {
    if (tag < 0 || tag >= kMaxTags) {
        return;
    }
    // Either pointer may be null, depending on how the tag was registered, so each is tested on
    // its own.
    if (controlTable[tag].primary) controlTable[tag].primary->setMouseEnabled(on);
    if (controlTable[tag].secondary) controlTable[tag].secondary->setMouseEnabled(on);
}

void SynthEditor_c::setModDepthRange(int32_t tag, int32_t semitones) {
    if (tag < 0 || tag >= kMaxTags) {
        return;
    }
    CControlVs* control = controlTable[tag].primary;
    // The kind test guards the static_cast: a tag may hold another type of control, and then the
    // call does nothing.
    if (control && control->getKind() == kKindModDepth) {
        static_cast<CModDepthDisp*>(control)->setSemitoneRange(semitones);
        control->invalid();
    }
}

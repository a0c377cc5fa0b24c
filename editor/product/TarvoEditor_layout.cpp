// TarvoEditor_c: the panel layout. Pixels from the panel's top-left corner; rectangles are
// x, y, width, height. The rows are built in table order, which is also the drawing order.

#include <new>

#include "editor/controls/ValueControls.h"
#include "editor/framework/BitmapTable.h"
#include "editor/menus/ModulFrameVs.h"
#include "foundation/dialogs/FileDialog.h"
#include "editor/product/TarvoEditor.h"
#include "host/synth/Commands.h"
#include "platform/gui/CBitmap.h"

namespace {

// The kind picks the branch in buildControls and with it the fields of the row that are read.
// Fields that a kind does not read are 0 in the table, so a zero width on a knob or lamp row is
// not a zero-sized control.
enum class Row : uint8_t {
    kKnob,         // CMIKnob 25 x 25 at (x, y) on the knob strip
    kMenu,         // menu with submenus, text shown, centred; w x h
    kModDepth,     // modulation-depth display
    kRadio,        // filter-type selector: 5 columns, 1 row
    kOnOff,        // glide-mode button
    kVarDisplay,   // value display
    kFileList,     // bank (a = 1) or program (a = 0) list
    kTouch,        // touch area posting command a; b = 1: repeat
    kLamp,         // chorus lamp
    kEcsMenu,      // controller-assignment menu
    // Goes onto the main container, while kBackSwitch goes onto the back one. A switch area placed
    // with the wrong kind would sit on the wrong panel, since the row has no other field that
    // names its container.
    kFrameSwitch,  // swaps the panels
    kBackSwitch,   // swaps the panels, on the back panel
    kImport,       // program file import button
    kExport,       // program file export button (Alt+Shift: save over the loaded file)
};

// One control of the panel. The fields are filled by position, so their order here must match the
// table. The tag is handed to the create call unchanged, and a and b have a meaning only for
// kFileList (a) and kTouch (a and b).
struct LayoutRow {
    Row kind;
    int16_t tag;
    int16_t x, y, w, h;
    int16_t a, b;
};

// Added to the y of oscillator 1's rows so that both blocks keep the same shape: the first menu
// moves from 20 to 124 and the knob from 66 to 170. The x values stay as they are.
constexpr int16_t kOsc2 = 104;  // y offset of oscillator 2

// Oscillators, filter, amplifier, LFO, matrix, glide, presets, back panel.
const LayoutRow kLayout[] = {
    {Row::kMenu, 0, 73, 20, 53, 11, 0, 0},
    {Row::kMenu, 2, 73, 36, 53, 11, 0, 0},
    {Row::kMenu, 4, 127, 20, 21, 11, 0, 0},
    {Row::kMenu, 6, 127, 36, 21, 11, 0, 0},
    {Row::kKnob, 8, 70, 66, 0, 0, 0, 0},
    {Row::kMenu, 1, 73, 20 + kOsc2, 53, 11, 0, 0},
    {Row::kMenu, 3, 73, 36 + kOsc2, 53, 11, 0, 0},
    {Row::kMenu, 5, 127, 20 + kOsc2, 21, 11, 0, 0},
    {Row::kMenu, 7, 127, 36 + kOsc2, 21, 11, 0, 0},
    {Row::kKnob, 9, 70, 66 + kOsc2, 0, 0, 0, 0},
    {Row::kKnob, 61, 120, 66, 0, 0, 0, 0},
    {Row::kKnob, 11, 221, 24, 0, 0, 0, 0},
    {Row::kKnob, 12, 271, 24, 0, 0, 0, 0},
    {Row::kKnob, 17, 221, 86, 0, 0, 0, 0},
    {Row::kKnob, 19, 271, 86, 0, 0, 0, 0},
    {Row::kKnob, 21, 221, 128, 0, 0, 0, 0},
    {Row::kKnob, 25, 271, 128, 0, 0, 0, 0},
    {Row::kKnob, 23, 221, 170, 0, 0, 0, 0},
    {Row::kKnob, 13, 271, 170, 0, 0, 0, 0},
    {Row::kRadio, 10, 214, 65, 0, 0, 0, 0},
    {Row::kKnob, 48, 321, 24, 0, 0, 0, 0},
    {Row::kKnob, 49, 371, 24, 0, 0, 0, 0},
    {Row::kKnob, 16, 321, 86, 0, 0, 0, 0},
    {Row::kKnob, 18, 371, 86, 0, 0, 0, 0},
    {Row::kKnob, 20, 321, 128, 0, 0, 0, 0},
    {Row::kKnob, 24, 371, 128, 0, 0, 0, 0},
    {Row::kKnob, 22, 321, 170, 0, 0, 0, 0},
    {Row::kKnob, 32, 487, 128, 0, 0, 0, 0},
    {Row::kKnob, 26, 537, 128, 0, 0, 0, 0},
    {Row::kMenu, 29, 431, 124, 45, 11, 0, 0},
    {Row::kMenu, 38, 431, 140, 45, 11, 0, 0},
    {Row::kMenu, 77, 417, 23, 106, 11, 0, 0},
    {Row::kModDepth, 41, 523, 23, 36, 11, 0, 0},
    {Row::kMenu, 84, 559, 23, 106, 11, 0, 0},
    {Row::kMenu, 78, 417, 34, 106, 11, 0, 0},
    {Row::kModDepth, 42, 523, 34, 36, 11, 0, 0},
    {Row::kMenu, 85, 559, 34, 106, 11, 0, 0},
    {Row::kMenu, 79, 417, 45, 106, 11, 0, 0},
    {Row::kModDepth, 43, 523, 45, 36, 11, 0, 0},
    {Row::kMenu, 86, 559, 45, 106, 11, 0, 0},
    {Row::kMenu, 80, 417, 56, 106, 11, 0, 0},
    {Row::kModDepth, 44, 523, 56, 36, 11, 0, 0},
    {Row::kMenu, 87, 559, 56, 106, 11, 0, 0},
    {Row::kMenu, 81, 417, 67, 106, 11, 0, 0},
    {Row::kModDepth, 45, 523, 67, 36, 11, 0, 0},
    {Row::kMenu, 88, 559, 67, 106, 11, 0, 0},
    {Row::kMenu, 82, 417, 78, 106, 11, 0, 0},
    {Row::kModDepth, 46, 523, 78, 36, 11, 0, 0},
    {Row::kMenu, 89, 559, 78, 106, 11, 0, 0},
    {Row::kMenu, 83, 417, 89, 106, 11, 0, 0},
    {Row::kModDepth, 47, 523, 89, 36, 11, 0, 0},
    {Row::kMenu, 90, 559, 89, 106, 11, 0, 0},
    {Row::kKnob, 50, 637, 128, 0, 0, 0, 0},
    {Row::kOnOff, 51, 587, 123, 0, 0, 0, 0},
    {Row::kVarDisplay, 52, 585, 139, 33, 11, 0, 0},
    {Row::kFrameSwitch, 69, 48, 250, 205, 25, 0, 0},
    {Row::kFileList, 72, 298, 231, 122, 13, 1, 0},
    {Row::kFileList, 73, 298, 246, 122, 13, 0, 0},
    {Row::kTouch, 93, 270, 225, 15, 13, kCmdPreviousProgram, 1},
    {Row::kImport, 91, 270, 238, 15, 13, 0, 0},
    {Row::kTouch, 94, 270, 251, 15, 13, kCmdNextProgram, 1},
    {Row::kExport, 92, 429, 226, 30, 12, 0, 0},
    {Row::kKnob, 64, 537, 232, 0, 0, 0, 0},
    {Row::kLamp, 107, 531, 225, 0, 0, 0, 0},
    {Row::kKnob, 65, 587, 232, 0, 0, 0, 0},
    {Row::kKnob, 66, 637, 232, 0, 0, 0, 0},
    {Row::kEcsMenu, 70, 429, 239, 0, 0, 0, 0},
    {Row::kTouch, 103, 429, 252, 30, 12, kCmdRandomize, 0},
    {Row::kFrameSwitch, 95, 155, 5, 55, 225, 0, 0},
    {Row::kMenu, 63, 93, 212, 34, 12, 0, 0},
    {Row::kBackSwitch, 96, 0, 0, 350, 60, 0, 0},
    {Row::kBackSwitch, 97, 0, 60, 724, 222, 0, 0},
    {Row::kKnob, 62, 120, 171, 0, 0, 0, 0},
};

}  // namespace

// Walks kLayout once and makes one control per row through the create calls of the base class.
// mainContainer must exist before the call; without it nothing is built, not even the areas of the
// back panel.
void TarvoEditor_c::buildControls() {
    CModulFrameVs* main = mainContainer;
    if (!main) {
        return;
    }
    // Fetched once for the whole loop because the knob rows share it. If it is null, only the
    // knobs are left out and the other rows are still built.
    CBitmap* knobStrip = getSharedBitmap(kKnobStrip);
    for (const LayoutRow& row : kLayout) {
        // Carries width and height, whereas the CRect of a knob takes right and bottom edges. The
        // knob with tag 8 at (70, 66) therefore gets CRect(70, 66, 95, 91).
        const PanelRect r{row.x, row.y, row.w, row.h};
        switch (row.kind) {
        case Row::kKnob:
            if (knobStrip) {
                addControl(new (std::nothrow) CMIKnob(CRect(row.x, row.y, row.x + 25, row.y + 25),
                                                      this, row.tag, main->getBackground(),
                                                      knobStrip, 55, 330.0f, 0.0f, false),
                           row.tag, main);
            }
            break;
        // The matrix relies on these rectangles meeting without gaps: a source menu at x 417 is
        // 106 wide and ends at 523, where the depth display starts, and that one is 36 wide and
        // ends at 559, where the destination menu starts. A changed width means moving the
        // neighbours too.
        case Row::kMenu:
            createPlainMenuWithSub(main, controlColour, row.tag, r, true, 1);
            break;
        case Row::kModDepth:
            createModDepthDisplay(main, row.tag, row.x, row.y, row.w, row.h);
            break;
        // The row gives only the corner. The 5 by 1 grid is fixed here, so a selector with another
        // number of choices needs a change in this call and not just in the table.
        case Row::kRadio:
            createRadioButton(main, row.tag, row.x, row.y, 5, 1, getSharedBitmap(kFilterSelector),
                              true);
            break;
        case Row::kOnOff:
            createOnOffButton(main, row.tag, row.x, row.y, getSharedBitmap(kGlideButton), false);
            break;
        case Row::kVarDisplay:
            createVarDisplay(main, row.tag, r, controlColour);
            break;
        // Only a == 1 makes the bank list (tag 72); any other value makes the program list (tag
        // 73).
        case Row::kFileList:
            createPlainFileListMenu(main, row.tag, 0, r, row.a == 1, "- - -");
            break;
        // The command number comes straight from the row. Previous and next program have b = 1 and
        // repeat, while randomize has b = 0 and is posted without repeating.
        case Row::kTouch:
            createTouchArea(main, row.tag, row.a, -1, 0, r, row.b == 1, nullptr);
            break;
        case Row::kLamp:
            createOnLight(main, row.tag, row.x, row.y, getSharedBitmap(kLamp), 0);
            break;
        case Row::kEcsMenu:
            createEcsMenu(main, controlColour, getSharedBitmap(kEcsButton), row.tag, row.x, row.y);
            break;
        case Row::kFrameSwitch:
            createFrameSwitchArea(main, row.tag, r);
            break;
        // The two rows of this kind cover the back panel below y = 60 in full width (60 + 222 =
        // 282, the panel height) but only the left 350 pixels above it. The upper right part does
        // not swap the panels.
        case Row::kBackSwitch:
            createFrameSwitchArea(backContainer, row.tag, r);
            break;
        case Row::kImport:
            createPlainFileDialogButton(main, row.tag, "Import Tarvo Sound Program",
                                        "Standard FXP format", programPatterns, "TarvoPresets",
                                        FileDialog_c::kModeOpen, r);
            break;
        // Takes the same file patterns and the same "TarvoPresets" string as the import button, so
        // a change to one call belongs in the other as well. The extra arguments, kCmdReloadPreset
        // and the row's own tag, are passed for this button only.
        case Row::kExport:
            createPlainFileDialogButton(main, row.tag, "Export Tarvo Sound Program",
                                        "Standard FXP format", programPatterns, "TarvoPresets",
                                        FileDialog_c::kModeSave, r, kCmdReloadPreset, row.tag, 0);
            break;
        }
    }
}

#pragma once
// Kinds of the editor's control-table entries, and the separate kind each maker control
// carries itself. The editor's value transport chooses its path by them.

#include <cstdint>

enum ControlKind : int32_t {
    kKindPlain = 0,         // the wheel is ignored
    kKindKnob = 2,
    kKindDisplayColour = 3,  // the colour goes to the Edit record's display control
    kKindOnOff = 5,
    kKindRadio = 7,
    kKindMenu = 9,          // menus with submenus, the controller-assignment menu
    kKindFileList = 10,     // file-list menus
    kKindVarDisplay = 11,
    kKindModDepth = 13,
    kKindFrameSwitch = 15,  // areas that swap the main and the back panel
    kKindNoWheel = 16,      // the wheel is ignored
    kKindSecondaryValue = 17,  // refresh sets the secondary control's value
    kKindTextToSynth = 18,  // text fields whose text is set on the host parameter
    kKindTextToEditor = 19,  // text fields whose text goes to the editor's onTextEntered
};

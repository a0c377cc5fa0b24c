#pragma once
// Small records of the interface: pin properties, the editor rectangle and key codes.

#include <cstddef>
#include <cstdint>

#include "platform/vst2/VstAbi.h"

enum VstPinPropertiesFlags : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,   // first channel of a stereo pair
    kVstPinUseSpeaker = 1 << 2,
};

// Answer to effGetInputProperties / effGetOutputProperties.
struct VstPinProperties {
    char label[vst2::kMaxLabelLen];
    int32_t flags;              // VstPinPropertiesFlags
    int32_t arrangementType;
    char shortLabel[vst2::kMaxShortLabelLen];
    char future[48];
};

// Editor rectangle in pixels, answered (by pointer) to effEditGetRect.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A key passed to effEditKeyDown / effEditKeyUp.
struct VstKeyCode {
    int32_t character;          // ASCII character, 0 if none
    unsigned char virt;         // VstVirtualKey, 0 if none
    unsigned char modifier;     // VstModifierKey bits
};

enum VstVirtualKey : unsigned char {
    VKEY_BACK = 1, VKEY_TAB, VKEY_CLEAR, VKEY_RETURN, VKEY_PAUSE, VKEY_ESCAPE, VKEY_SPACE,
    VKEY_NEXT, VKEY_END, VKEY_HOME, VKEY_LEFT, VKEY_UP, VKEY_RIGHT, VKEY_DOWN, VKEY_PAGEUP,
    VKEY_PAGEDOWN, VKEY_SELECT, VKEY_PRINT, VKEY_ENTER, VKEY_SNAPSHOT, VKEY_INSERT,
    VKEY_DELETE, VKEY_HELP, VKEY_NUMPAD0, VKEY_NUMPAD1, VKEY_NUMPAD2, VKEY_NUMPAD3,
    VKEY_NUMPAD4, VKEY_NUMPAD5, VKEY_NUMPAD6, VKEY_NUMPAD7, VKEY_NUMPAD8, VKEY_NUMPAD9,
    VKEY_MULTIPLY, VKEY_ADD, VKEY_SEPARATOR, VKEY_SUBTRACT, VKEY_DECIMAL, VKEY_DIVIDE,
    VKEY_F1, VKEY_F2, VKEY_F3, VKEY_F4, VKEY_F5, VKEY_F6, VKEY_F7, VKEY_F8, VKEY_F9,
    VKEY_F10, VKEY_F11, VKEY_F12, VKEY_NUMLOCK, VKEY_SCROLL, VKEY_SHIFT, VKEY_CONTROL,
    VKEY_ALT, VKEY_EQUALS
};

enum VstModifierKey : unsigned char {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,   // Ctrl on Windows
    MODIFIER_CONTROL = 1 << 3,
};

static_assert(sizeof(VstPinProperties) == 128, "pin properties size");
static_assert(offsetof(VstPinProperties, flags) == 64, "pin properties layout");
static_assert(offsetof(VstPinProperties, shortLabel) == 72, "pin properties layout");
static_assert(sizeof(ERect) == 8, "rectangle size");
static_assert(sizeof(VstKeyCode) == 8, "key code size");

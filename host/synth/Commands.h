#pragma once
// The command codes of the plug-in's two command queues (CmdRecord_c::code) and the
// numeric commands of Synth::executeCommand.
//
// Audio queue (drained at the start of every processing block): the letters 'Q', 'X', 'R',
// 'S', 'W', 'Y'. Any other code that reaches the audio queue is moved on to the idle queue.
// Idle queue (drained on the GUI side under the idle lock): 28 and the letters 'E' to 'P',
// 'U' and 'V';
// any other code goes to executeCommand. Code 0 is a cancelled record and does nothing.
//
// Field use per code (a, b: 16-bit numbers; d, e: pointers) is told next to each code.
// Only kCmdMessage owns a pointer: its text d, allocated with std::malloc (use
// newCommandText); whoever ends the record's life frees it with std::free: the idle
// executor after showing the box, or the queue's drop handler when the record is dropped.

#include <cstdint>

enum CmdCode : uint8_t {
    // --- audio queue -------------------------------------------------------------------
    kCmdMidiZoned = 'Q',  // a instrument; MIDI bytes: a keyboard note, zone test on
    kCmdMidi = 'X',       // as kCmdMidiZoned, zone test off
    kCmdResetMidi = 'R',  // every note off, voices released
    kCmdNotesOff = 'S',   // a instrument, or 255 for all: release its voices
    kCmdSendCC = 'Y',     // a instrument, b host-parameter record or -1 for all: echo as CC
    kCmdDispatchRoutes = 'W',  // a set: sounding notes take the conditional routes anew

    // --- idle queue --------------------------------------------------------------------
    kCmdSetPartValue = 28,        // d part, a set, b parameter, e pointer to a double (0..1)
    kCmdGlobalProgram = 'E',      // b program of the global list
    kCmdGlobalBank = 'F',         // b bank of the global list
    kCmdProgramChange = 'I',      // b program (the host's program change; one at a time)
    kCmdInstrumentProgram = 'J',  // a instrument, b program
    kCmdInstrumentBank = 'K',     // a instrument, b bank
    kCmdSettingReaction = 'L',    // a set, d part, b parameter: run the settings reaction
    kCmdProgram = 'M',            // a instrument, b program (MIDI program change)
    kCmdBank = 'N',               // a instrument, b bank (MIDI bank select)
    kCmdSelectInstrument = 'O',   // a instrument to edit
    kCmdMessage = 'P',            // d message text (owned, malloc), e caption (borrowed)
    kCmdSaveControllers = 'U',    // store the controller assignments in the registry
    kCmdControllerValue = 'V',    // a record, b set, d part; MIDI bytes: the float value's
                                  // bytes (a controller's value for a registry-writing part)

    // --- executeCommand (a = -1: the current instrument) -------------------------------
    kCmdEditorKey = 5,            // b: virtual key + 256 x modifier bits
    kCmdReloadPreset = 13,        // a host index that takes the current "Preset Load Path"
    kCmdNextProgram = 15,         // a instrument
    kCmdPreviousProgram = 16,     // a instrument
    kCmdRandomize = 50,           // a instrument (the product's command)
    kCmdToggleBackFrame = 51,     // a instrument
    kCmdPreviewNote = 61,         // a instrument, d pointer to a Note_c
    kCmdForgetLearned = 62,       // forget the controller learned for the last touched control
    kCmdToggleOn = 63,
    kCmdToggleOff = 64,
    kCmdModWheel = '[',           // a channel, b value 0..127 (91)
};

// Virtual keys of the editor's key command that step programs.
enum : int32_t {
    kEditorKeyLeft = 11,
    kEditorKeyRight = 13,
};

// Any thread but the audio thread: a malloc'd copy of text for a kCmdMessage record
// (null for a null text or when the allocation fails).
char* newCommandText(const char* text);

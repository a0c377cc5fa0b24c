#pragma once
// CmdRecord_c: the fixed-size record that the command queues carry. The codes and what
// each field means per code belong to the plug-in class's command handling.

#include <cstdint>

struct CmdRecord_c {
    uint8_t code = 0; // ASCII letter naming the command; 0 = cancelled / no command
    int16_t a = 0;    // argument (signed)
    int16_t b = 0;    // argument (signed)
    int16_t c = 0;    // unused by the posters, always 0; takes part in equals()
    void* d = nullptr; // argument: text, buffer or object
    void* e = nullptr; // argument: text, buffer or object
    uint8_t status = 0; // MIDI status byte
    uint8_t data1 = 0;  // MIDI data byte 1
    uint8_t data2 = 0;  // MIDI data byte 2
    uint8_t extra = 0;  // fourth MIDI byte; every poster leaves it 0

    void clear() { *this = CmdRecord_c(); }
    void copyFrom(const CmdRecord_c& other) { *this = other; }
    // All fields equal; also true whenever both codes are 'I' (one program change at a time).
    bool equals(const CmdRecord_c& other) const {
        if (code == 'I' && other.code == 'I')
            return true;
        return code == other.code && d == other.d && b == other.b && c == other.c &&
               e == other.e && a == other.a && status == other.status &&
               data1 == other.data1 && data2 == other.data2 && extra == other.extra;
    }
};

#pragma once
// Parameter kinds and the flag word of a parameter descriptor.

#include <cstdint>

// Parameter kinds (ParaDef_c::kind). 0 means "not defined".
enum : uint32_t {
    kParaUndefined = 0,
    kParaNumeric = 1,     // fixed point: value / divisor
    kParaEnum = 2,        // item index + min into a fixed-width item list
    kParaMidiChannel = 3, // 0..15, 16 = all channels
    kParaNote = 4,        // note number, or note in cents when width is 2
    kParaLevel = 5,       // level in steps of 0.2 dB
    kParaSwitch = 6,      // 0 off, 1 on
    kParaText = 7,        // the value is an owned text
    kParaFloatArray = 8,  // the value is an owned array of `width` floats
    kParaPan = 9,         // pan position in hundredths, negative = left
    kParaNoValue = 10,    // occupies no room in a stored block
    kParaStdString = 11,  // the value is an owned std::string
};

// Bits of ParaFlags_c.
enum : uint32_t {
    kParaFlagMinInfinite = 1,  // minimum stands for minus infinity (level gain 0 there)
    kParaFlagMaxInfinite = 2,  // maximum stands for infinity (display "oo")
    kParaFlagNoteName = 4,     // note shown as name and octave
    kParaFlagFileName = 8,     // text shown as its file name only
    kParaFlagNoExtension = 16, // text shown without its extension
};

class ParaFlags_c {
public:
    void clear() { word = 0; }
    void set(uint32_t bits) { word |= bits; }
    // Clears the given bits; like the stored flag words it also clears the upper 16 bits.
    void unset(uint32_t bits) { word &= (0xFFFFu - bits) & 0xFFFFu; }
    bool test(uint32_t bits) const { return (word & bits) != 0; }
    void assign(uint32_t bits, bool on)
    {
        if (on)
            set(bits);
        else
            unset(bits);
    }

    uint32_t word = 0;
};

#pragma once
// Basic types of the VST 2.4 binary interface: calling convention, integer widths and the
// four-character codes that the interface uses as identifiers.

#include <cstdint>

// Every function that crosses the plug-in boundary (entry point, dispatcher, processing
// entries, host callback) uses the C calling convention. On 32-bit Windows that is the
// compiler default already; the macro states it so a change of default cannot break hosts.
#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALL __cdecl
#else
#define VSTCALL
#endif

namespace vst2 {

// Four characters packed into a 32-bit number, first character most significant:
// fourCC("VstP") == 0x56737450.
constexpr int32_t fourCC(const char (&text)[5]) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

constexpr int32_t kEffectMagic = fourCC("VstP");  // first field of every effect record
constexpr int32_t kVstVersion = 2400;             // interface version: 2.4

// Capacities of the text buffers that hosts pass in, terminator included. Every text we copy
// to the host is cut to these sizes.
constexpr int kMaxProgNameLen = 24;    // program names
constexpr int kMaxParamStrLen = 24;    // parameter names, labels and display texts
constexpr int kMaxEffectNameLen = 32;  // effect name
constexpr int kMaxVendorStrLen = 64;   // vendor and product strings
constexpr int kMaxLabelLen = 64;       // pin labels
constexpr int kMaxShortLabelLen = 8;   // short pin labels

}  // namespace vst2

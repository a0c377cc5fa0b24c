#pragma once
// Pure rules behind the plug-in's answers about itself and its host: the vendor version
// derived from a version text, the host kind derived from the host's product and vendor
// strings, and the canDo table. Any thread; no state.

#include <cstdint>

// Host kinds (what the plug-in adapts to). 3 and 7 are not assigned.
enum HostKind : int32_t {
    kHostCubase = 0,  // Cubase, Cubasis, Nuendo
    kHostProTools = 1,
    kHostLogic = 2,
    kHostOrion = 4,
    kHostLive = 5,
    kHostFruity = 6,
    kHostMakingWaves = 8,
    kHostMultitrackStudio = 9,
    kHostSingerSongWriter = 10,
    kHostCakewalk = 11,
    kHostSamplitude = 12,
    kHostTracktion = 13,
    kHostGarageBand = 14,
    kHostReaper = 15,
    kHostReceptor = 16,
    kHostChainer = 17,
    kHostFxTeleport = 18,
    kHostKore = 19,
    kHostUnknown = 20,
};

// The decimal digits of text, in order, other characters ignored, form a number; reading
// stops once it reaches 1000, and a number below 1000 is scaled by 10 until it is at least
// 1000: "3.2" -> 3200, "12.5" -> 1250. Digits that give 0 (or none, or a null text) -> 0.
int32_t vendorVersionFromText(const char* text);

// The host kind of a product string and a vendor string (either may be null).
int32_t hostKindFromStrings(const char* product, const char* vendor);

// The canDo answer: 1 for the capabilities the plug-in has, -1 for everything else.
int32_t canDoAnswer(const char* text);

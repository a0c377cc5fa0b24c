/*
 * Turns short texts into numbers: a version text is folded digit by digit, host strings run
 * through a prefix table, and capability names are looked up by exact comparison. The three public
 * functions work independently, and each accepts null: it gives 0, matches no prefix, or gives -1.
 */
#include "host/synth/HostInfo.h"

#include <cstring>

int32_t vendorVersionFromText(const char* text) {
    if (!text) {
        return 0;
    }
    int32_t n = 0;
    for (const char* p = text; *p && n < 1000; ++p) {
        if (*p >= '0' && *p <= '9') {
            n = n * 10 + (*p - '0');
        }
    }
    // A text whose digits give 0 ("0.0", "v") would never reach 1000 by scaling.
    if (n <= 0) {
        return 0;
    }
    while (n < 1000) {
        n *= 10;
    }
    return n;
}

namespace {
struct HostPrefix {
    const char* prefix;
    bool onVendor;  // tested on the vendor string instead of the product
    int32_t kind;
};

// Tested in this order; every match sets the kind, so a later match overrides an earlier one.
const HostPrefix kHostPrefixes[] = {
    {"Cubase", false, kHostCubase},
    {"Cubasis", false, kHostCubase},
    {"Nuendo", false, kHostCubase},
    {"ProTools", false, kHostProTools},
    {"Live", false, kHostLive},
    {"Fruity", false, kHostFruity},
    {"Orion", false, kHostOrion},
    {"Logic", false, kHostLogic},
    {"Making Waves", false, kHostMakingWaves},
    {"MultitrackStudio", false, kHostMultitrackStudio},
    {"SingerSongWriter", false, kHostSingerSongWriter},
    {"Cakewalk", false, kHostCakewalk},
    {"Samplitude", false, kHostSamplitude},
    {"Tracktion", false, kHostTracktion},
    {"GarageBand", false, kHostGarageBand},
    {"Receptor", false, kHostReceptor},
    {"Muse Research", true, kHostReceptor},
    {"REAPER", false, kHostReaper},
    {"Chainer", false, kHostChainer},
    {"FX Teleport Server", false, kHostFxTeleport},
    {"Kore", false, kHostKore},
};

bool startsWith(const char* text, const char* prefix) {
    // Comparing only the prefix's length lets a longer name such as "Cubase LE" match; case
    // counts.
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}  // namespace

int32_t hostKindFromStrings(const char* product, const char* vendor) {
    int32_t kind = kHostUnknown;
    // No early exit: product "Live" with vendor "Muse Research" first gives kHostLive, then ends
    // as kHostReceptor. Reordering rows can change such results.
    for (const HostPrefix& h : kHostPrefixes) {
        if (startsWith(h.onVendor ? vendor : product, h.prefix)) {
            kind = h.kind;
        }
    }
    return kind;
}

int32_t canDoAnswer(const char* text) {
    static const char* const kCanDo[] = {
        "receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent",
        "midiProgramNames",
    };
    if (!text) {
        return -1;
    }
    for (const char* c : kCanDo) {
        // The whole string must match, including case, so a longer name that merely starts with an
        // entry gets -1.
        if (std::strcmp(text, c) == 0) {
            return 1;
        }
    }
    return -1;
}

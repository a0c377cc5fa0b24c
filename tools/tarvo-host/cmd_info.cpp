// tarvo-host info: what the plug-in says about itself.

#include <cstring>
#include <string>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstRecords.h"
#include "tools/tarvo-host/Commands.h"

namespace tarvohost {

namespace {

// Reads the id from its highest byte down: 0x5474536E gives "TtSn". One unprintable byte turns the
// whole id into hex, so 1 gives "0x00000001".
std::string fourCharText(int32_t id) {
    char c[5];
    for (int i = 0; i < 4; ++i) {
        c[i] = static_cast<char>((static_cast<uint32_t>(id) >> (24 - 8 * i)) & 0xFF);
        // Bytes from 0x80 up are refused either way: they are negative where char is signed and
        // above 0x7E where it is not.
        if (c[i] < 0x20 || c[i] > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "0x%08X", static_cast<uint32_t>(id));
            return hex;
        }
    }
    c[4] = '\0';
    return c;
}

// Each name brings its own leading space, so the result can follow the hex number directly, and no
// flags give an empty string.
std::string flagText(int32_t flags) {
    struct Name {
        int32_t bit;
        const char* name;
    };
    static const Name names[] = {{effFlagsHasEditor, "hasEditor"},       {effFlagsCanReplacing, "canReplacing"},
                                 {effFlagsProgramChunks, "programChunks"}, {effFlagsIsSynth, "isSynth"},
                                 {effFlagsNoSoundInStop, "noSoundInStop"},
                                 {effFlagsCanDoubleReplacing, "canDoubleReplacing"}};
    std::string text;
    int32_t known = 0;
    for (const Name& n : names) {
        known |= n.bit;
        if (flags & n.bit) text += std::string(" ") + n.name;
    }
    // Bits without a name in the table are still shown. With the VST2 values 1 for the editor and
    // 0x100 for a synth, 0x103 gives " hasEditor isSynth other:0x2".
    if (flags & ~known) {
        char other[32];
        std::snprintf(other, sizeof(other), " other:0x%X", static_cast<uint32_t>(flags & ~known));
        text += other;
    }
    return text;
}

// A plug-in compares these strings as text, so the spelling must stay exact. The answers are
// printed as they come; in VST2 1 means yes, -1 no and 0 don't know.
const char* const kPlugCanDo[] = {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent",
                                  "receiveVstTimeInfo", "midiProgramNames", "offline", "bypass"};

}  // namespace

// Reads plain numbers from the AEffect fields and asks for the rest through opcodes. The chunk and
// fxp load commands call it after setting the state, so their listing shows what the plug-in made
// of the loaded data.
void printInfo(HostedPlugin& plugin, std::FILE* out) {
    AEffect* e = plugin.effect();
    std::fprintf(out, "effect name: %s\n", plugin.text(effGetEffectName, 0, 0, vst2::kMaxEffectNameLen).c_str());
    std::fprintf(out, "vendor: %s\n", plugin.text(effGetVendorString, 0, 0, vst2::kMaxVendorStrLen).c_str());
    std::fprintf(out, "product: %s\n", plugin.text(effGetProductString, 0, 0, vst2::kMaxVendorStrLen).c_str());
    std::fprintf(out, "vendor version: %ld\n", static_cast<long>(plugin.dispatch(effGetVendorVersion)));
    std::fprintf(out, "unique id: %s\n", fourCharText(e->uniqueID).c_str());
    std::fprintf(out, "version: %d\n", e->version);
    std::fprintf(out, "vst version: %ld\n", static_cast<long>(plugin.dispatch(effGetVstVersion)));
    std::fprintf(out, "category: %ld\n", static_cast<long>(plugin.dispatch(effGetPlugCategory)));
    std::fprintf(out, "flags: 0x%08X%s\n", static_cast<uint32_t>(e->flags), flagText(e->flags).c_str());
    std::fprintf(out, "inputs: %d\n", e->numInputs);
    std::fprintf(out, "outputs: %d\n", e->numOutputs);
    std::fprintf(out, "initial delay: %d\n", e->initialDelay);
    std::fprintf(out, "parameters: %d\n", e->numParams);
    std::fprintf(out, "programs: %d\n", e->numPrograms);
    std::fprintf(out, "current program: %ld\n", static_cast<long>(plugin.dispatch(effGetProgram)));
    std::fprintf(out, "midi channels: in %ld, out %ld\n", static_cast<long>(plugin.dispatch(effGetNumMidiInputChannels)),
                 static_cast<long>(plugin.dispatch(effGetNumMidiOutputChannels)));
    std::fprintf(out, "can do:");
    for (const char* name : kPlugCanDo) {
        // The opcode's pointer argument is not const, hence the cast; the string is only meant to
        // be read.
        std::fprintf(out, " %s=%ld", name, static_cast<long>(plugin.dispatch(effCanDo, 0, 0, const_cast<char*>(name))));
    }
    std::fprintf(out, "\n");

    std::fprintf(out, "output pins:\n");
    for (int32_t i = 0; i < e->numOutputs; ++i) {
        VstPinProperties pin;
        // Cleared first, so fields the plug-in leaves alone print as empty text and no flags.
        std::memset(&pin, 0, sizeof(pin));
        if (plugin.dispatch(effGetOutputProperties, i, 0, &pin) == 0) {
            std::fprintf(out, "  %2d  (no properties)\n", i);
            continue;
        }
        // Ends the label even if the plug-in filled the whole field.
        pin.label[sizeof(pin.label) - 1] = '\0';
        std::fprintf(out, "  %2d  \"%s\"%s%s\n", i, pin.label, (pin.flags & kVstPinIsActive) ? " active" : "",
                     (pin.flags & kVstPinIsStereo) ? " stereo" : "");
    }

    std::fprintf(out, "parameter table (index, name, label, display, value):\n");
    // The three texts are asked anew for every parameter, so the display column matches the value
    // printed beside it. The widths pad but do not cut: a text over 23 characters shifts the rest
    // of its row.
    for (int32_t i = 0; i < e->numParams; ++i) {
        std::string name = plugin.text(effGetParamName, i, 0, vst2::kMaxParamStrLen);
        std::string label = plugin.text(effGetParamLabel, i, 0, vst2::kMaxParamStrLen);
        std::string display = plugin.text(effGetParamDisplay, i, 0, vst2::kMaxParamStrLen);
        std::fprintf(out, "  %4d  %-23s  %-23s  %-23s  %.6f\n", i, name.c_str(), label.c_str(), display.c_str(),
                     static_cast<double>(plugin.getParameter(i)));
    }

    std::fprintf(out, "programs (index, name):\n");
    for (int32_t i = 0; i < e->numPrograms; ++i) {
        // Much larger than the nominal name length, so a plug-in that writes a longer name still
        // stays inside the buffer. The name is then cut to the nominal length.
        char name[1024];
        std::memset(name, 0, sizeof(name));
        // Asks by index, which gives every name without switching programs; -1 stands for no
        // particular category.
        intptr_t ok = plugin.dispatch(effGetProgramNameIndexed, i, -1, name);
        name[vst2::kMaxProgNameLen - 1] = '\0';
        std::fprintf(out, "  %4d  %s\n", i, ok != 0 ? name : "(no name)");
    }
    std::fprintf(out, "current program name: %s\n", plugin.text(effGetProgramName, 0, 0, vst2::kMaxProgNameLen).c_str());
}

int commandInfo(const Options& options) {
    HostedPlugin plugin;
    if (!preparePlugin(plugin, options.positional[0], options)) return 1;
    printInfo(plugin, stdout);
    return 0;
}

}  // namespace tarvohost

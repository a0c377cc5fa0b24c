/*
 * Turns the command line into a call of one command function and holds the start-up steps for a
 * plug-in. runCommandLine takes the command word, parses the rest into Options, checks the number
 * of positional arguments and passes on the command's exit status. preparePlugin works in a fixed
 * order: host state, load, open, rate and block size, program list, chunk, parameters.
 * preparePluginForLoad runs it without the last two and then reads the file to load.
 */
#include "tools/tarvo-host/Commands.h"

#include <chrono>
#include <cstdio>

#include "tools/tarvo-host/FileAccess.h"
#include "tools/tarvo-host/HostCallback.h"

namespace tarvohost {

namespace {

// Plain text, not generated from the parser: a changed option or default has to be edited here
// too. It goes to stdout when asked for and to stderr after a usage error.
const char kUsage[] =
    "usage: tarvo-host <command> <plugin> [arguments] [options]\n"
    "\n"
    "commands:\n"
    "  info <plugin>                  identity, output pins, parameter table, program names\n"
    "  render <plugin> <out.wav>      render MIDI to a 32-bit float stereo WAV file\n"
    "  bench <plugin>                 time a fixed workload: 16 notes struck every second\n"
    "  chunk save <plugin> <file>     write the plug-in's chunk (bank; --program: program)\n"
    "  chunk load <plugin> <file>     restore a chunk, then print the info table\n"
    "  fxp save <plugin> <file.fxp>   write the current program as a program file\n"
    "  fxp load <plugin> <file.fxp>   load a program file, then print the info table\n"
    "  snapshot <plugin> <out.png>    open the editor offscreen and write what it draws\n"
    "\n"
    "options:\n"
    "  --rate HZ             sample rate (default 44100)\n"
    "  --block N             block size in frames (default 512)\n"
    "  --seconds S           render length (default: last event + 1 s; bench 10 s)\n"
    "  --notes LIST          notes \"start_s:note:velocity:duration_s,...\" on channel 1\n"
    "  --midi FILE           a standard MIDI file (format 0 or 1)\n"
    "  --param INDEX=VALUE   set a parameter (normalised 0..1) before starting; repeatable\n"
    "  --chunk FILE          restore this chunk before starting (with --program: a program)\n"
    "  --program             chunks are of the current program instead of the bank\n"
    "  --voices N            bench: notes struck together (default 16)\n"
    "\n"
    "After opening, the host reads the program list once, as hosts that show it do: a\n"
    "plug-in with a bank beside it loads its start-up program then, before any chunk or\n"
    "--param applies.\n"
    "The host answers canDo supplyIdle, sendVstEvents, sendVstMidiEvent, receiveVstEvents\n"
    "and sendVstTimeInfo, reports 120 beats per minute with the transport playing, and calls\n"
    "effIdle between blocks.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

// Returns the status 2 itself, so a caller can write return usage(...). An empty problem prints
// the help text alone.
int usage(const std::string& problem) {
    if (!problem.empty()) reportError(problem);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

// The text is passed as an argument and not as the format, so a percent sign in a path prints as
// it stands.
void reportError(const std::string& text) { std::fprintf(stderr, "tarvo-host: %s\n", text.c_str()); }

// A false return can come after effOpen, for example when the chunk file cannot be read, so the
// plug-in may already be open then.
bool preparePlugin(HostedPlugin& plugin, const std::string& path, const Options& o, double* openSeconds) {
    resetHostState();
    HostState& host = hostState();
    // Set before the load, because a plug-in can call the host back from its entry function and
    // ask for these values.
    host.sampleRate = o.rate;
    host.blockSize = o.block;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!plugin.load(path, error)) {
        reportError(error);
        return false;
    }
    plugin.dispatch(effOpen);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(o.rate));
    plugin.dispatch(effSetBlockSize, 0, o.block);
    // Taken here so that reading the program list, the chunk and the parameters stays out of the
    // opening time.
    if (openSeconds != nullptr) {
        *openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Like a host that shows the program list, read it once after opening: the plug-in
    // opens its bank folder then and loads its start-up program, so a chunk or parameter
    // values given below apply over that program (instead of being replaced by it at the
    // first resume), and a stored preset path finds this machine's bank.
    char name[1024] = {};  // room for plug-ins that write past the 24 bytes
    // The name itself is not used; the call is made for what it sets off in the plug-in.
    plugin.dispatch(effGetProgramNameIndexed, 0, -1, name);
    if (!o.chunkFile.empty()) {
        std::vector<unsigned char> bytes;
        if (!readWholeFile(o.chunkFile, bytes, error)) {
            reportError(error);
            return false;
        }
        // A result of 0 counts as a refusal. o.program selects a single program instead of the
        // bank.
        if (plugin.setChunk(bytes, o.program) == 0) {
            reportError("the plug-in refused the chunk " + o.chunkFile);
            return false;
        }
    }
    // Comes after the chunk, so a value given with --param wins over the one the chunk holds.
    for (const auto& p : o.params) {
        // With 100 parameters the last index is 99, and 100 is refused. Parameters set earlier in
        // the loop stay set.
        if (p.first >= plugin.effect()->numParams) {
            reportError("parameter " + std::to_string(p.first) + " does not exist (the plug-in has " +
                        std::to_string(plugin.effect()->numParams) + ")");
            return false;
        }
        plugin.setParameter(p.first, p.second);
    }
    return true;
}

// Needs two positional arguments; runCommandLine checks that count before it calls a chunk or fxp
// command.
bool preparePluginForLoad(HostedPlugin& plugin, const Options& o, std::vector<unsigned char>& bytes) {
    // Works on a copy, so the caller's options keep their chunk file and parameters.
    Options rest = o;
    rest.chunkFile.clear();
    rest.params.clear();
    if (!preparePlugin(plugin, o.positional[0], rest)) return false;
    std::string error;
    if (!readWholeFile(o.positional[1], bytes, error)) {
        reportError(error);
        return false;
    }
    return true;
}

// args begins with the command word, without the program's own name. No arguments at all is a
// usage error, while asking for help succeeds.
int runCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return usage("");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Index of the first argument left for the option parser. For "chunk save p f" it becomes 2,
    // which leaves p and f as the positional arguments.
    std::size_t first = 1;
    std::string action;
    if (command == "chunk" || command == "fxp") {
        // The size is tested first, so args[1] is not read when the command stands alone.
        if (args.size() < 2 || (args[1] != "save" && args[1] != "load")) {
            return usage(command + " wants save or load");
        }
        action = args[1];
        first = 2;
    }
    Options options;
    std::string error;
    // Runs before the command word is matched, so a bad option is reported even when the command
    // is unknown too.
    if (!parseOptions(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first), args.end()),
                      options, error)) {
        return usage(error);
    }
    if (command == "info") {
        // The count is checked before each command is called, so the command functions can index
        // positional directly.
        if (options.positional.size() != 1) return usage("info wants one plug-in");
        return commandInfo(options);
    }
    if (command == "render") {
        if (options.positional.size() != 2) return usage("render wants a plug-in and an output file");
        return commandRender(options);
    }
    if (command == "bench") {
        if (options.positional.size() != 1) return usage("bench wants one plug-in");
        return commandBench(options);
    }
    if (command == "snapshot") {
        if (options.positional.size() != 2) return usage("snapshot wants a plug-in and an output file");
        return commandSnapshot(options);
    }
    if (command == "chunk" || command == "fxp") {
        if (options.positional.size() != 2) return usage(command + " " + action + " wants a plug-in and a file");
        // action can only be save or load by now, since anything else returned above.
        return command == "chunk" ? commandChunk(action, options) : commandFxp(action, options);
    }
    return usage("unknown command " + command);
}

}  // namespace tarvohost

#pragma once
// tarvo-host's commands. Each returns the process exit status: 0 success, 1 failure,
// 2 usage error.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/tarvo-host/HostedPlugin.h"
#include "tools/tarvo-host/Options.h"

namespace tarvohost {

int runCommandLine(const std::vector<std::string>& args);

int commandInfo(const Options& options);
int commandRender(const Options& options);
int commandBench(const Options& options);
int commandChunk(const std::string& action, const Options& options);
int commandFxp(const std::string& action, const Options& options);
int commandSnapshot(const Options& options);

// Loads the plug-in named by path, opens it, sets sample rate and block size, then loads
// --chunk (when given) and sets every --param. Messages go to stderr.
// openSeconds, when given, receives the wall time of the entry point, effOpen and the sample
// rate and block size calls.
bool preparePlugin(HostedPlugin& plugin, const std::string& path, const Options& options,
                   double* openSeconds = nullptr);

// Opens the plug-in named first on the command line for a load command and reads the file
// named second into bytes. --chunk and every --param are left out of the opening: the file
// replaces them. Messages go to stderr.
bool preparePluginForLoad(HostedPlugin& plugin, const Options& options,
                          std::vector<unsigned char>& bytes);

// The identity, parameter table and program names, deterministic text.
void printInfo(HostedPlugin& plugin, std::FILE* out);

// Messages: "tarvo-host: <text>" on stderr.
void reportError(const std::string& text);

}  // namespace tarvohost

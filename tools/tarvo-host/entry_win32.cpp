/*
 * Takes the arguments as UTF-16 and passes them on as UTF-8, without the program name.
 */
#include <string>
#include <vector>

#include "tools/tarvo-host/Commands.h"
#include "tools/tarvo-host/TextCodec.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(tarvohost::narrowToUtf8(argv[i]));
    return tarvohost::runCommandLine(args);
}

/*
 * Passes the arguments after the program name on unchanged.
 */
#include <string>
#include <vector>

#include "tools/tarvo-host/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tarvohost::runCommandLine(args);
}

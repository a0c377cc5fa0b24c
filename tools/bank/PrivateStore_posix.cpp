/*
 * Makes a temporary folder, names it in TARVO_REGISTRY_DIR and removes it at exit.
 */
#include "tools/bank/PrivateStore.h"

#include <cstdlib>
#include <filesystem>

bool usePrivateSettingsStore(std::string& error) {
    char pattern[] = "/tmp/tarvo-bank-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        error = "no private settings folder could be made in /tmp";
        return false;
    }
    // Never deleted, so the path still exists when the exit handler reads it.
    static const std::string* folder = new std::string(made);
    setenv("TARVO_REGISTRY_DIR", folder->c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
    });
    return true;
}

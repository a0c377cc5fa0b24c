#pragma once
// A private settings store for one test: Linux points the registry stand-in at a temporary
// folder; under wine the real registry is used and the values a test names are removed.

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/registry/Registry.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

class ScopedRegistryDir {
public:
    explicit ScopedRegistryDir(std::vector<std::string> valueNames)
        : names_(std::move(valueNames))
    {
#if !defined(_WIN32)
        char pattern[] = "/tmp/tarvo-state-registry-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            dir_ = pattern;
            setenv("TARVO_REGISTRY_DIR", dir_.c_str(), 1);
        }
#endif
        forget();
    }
    ~ScopedRegistryDir()
    {
        forget();
#if !defined(_WIN32)
        unsetenv("TARVO_REGISTRY_DIR");
        if (!dir_.empty()) {
            const std::string cmd = "rm -rf '" + dir_ + "'";
            (void)std::system(cmd.c_str());
        }
#endif
    }
    ScopedRegistryDir(const ScopedRegistryDir&) = delete;
    ScopedRegistryDir& operator=(const ScopedRegistryDir&) = delete;

private:
    void forget()
    {
        for (const std::string& n : names_) {
            regDeleteValue(n);
            regDeleteMachineValue(n);
        }
    }
    std::vector<std::string> names_;
    std::string dir_;
};

// Every unit-test process on Windows keeps its registry values under a sub-key of its own,
// so test processes that run side by side under one wine prefix (the shards of a binary,
// the x64 and x86 suites) never see each other's settings. Removed again at exit.

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::wstring gTestKey;

void removeTestKey()
{
    if (!gTestKey.empty()) {
        RegDeleteTreeW(HKEY_CURRENT_USER, gTestKey.c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, gTestKey.c_str());
    }
}

const bool gTestKeySet = [] {
    char name[48];
    std::snprintf(name, sizeof name, "test-%lu", static_cast<unsigned long>(GetCurrentProcessId()));
    _putenv_s("TARVO_REGISTRY_TEST_KEY", name);
    gTestKey = L"Software\\Vostrem\\";
    for (const char* c = name; *c != 0; ++c)
        gTestKey.push_back(static_cast<wchar_t>(*c));
    std::atexit(removeTestKey);
    return true;
}();
}  // namespace
#endif

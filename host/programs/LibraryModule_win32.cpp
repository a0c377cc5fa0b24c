// The module handle of the DLL (or program) that holds this code.

#include "host/programs/LibraryModule.h"

#include <windows.h>

namespace {
void anchor() {}
}  // namespace

const void* thisLibraryModule() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&anchor), &module)) {
        return nullptr;
    }
    return module;
}

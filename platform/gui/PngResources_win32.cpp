/*
 * Looks up a "PNG" resource by number in the module containing this code and returns a pointer
 * into that loaded module.
 */
#include "platform/gui/PngResources.h"

#include <windows.h>

namespace {

// The module (DLL or program) that this code was linked into.
HMODULE ownModule() {
    HMODULE module = nullptr;
    // The flag leaves the reference count unchanged, so the handle needs no FreeLibrary.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

}  // namespace

PngResourceData loadPngResource(int32_t id) {
    PngResourceData out;
    // MAKEINTRESOURCEW keeps only 16 bits: 0x10001 would otherwise find resource 1.
    if (id <= 0 || id > 0xffff) return out;
    HMODULE module = ownModule();
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!info) return out;
    HGLOBAL handle = LoadResource(module, info);
    if (!handle) return out;
    out.data = static_cast<const unsigned char*>(LockResource(handle));
    out.size = out.data ? size_t(SizeofResource(module, info)) : 0;
    return out;
}

#pragma once
// The library's PNG artwork by resource id. Windows: the "PNG" resources of the module
// that holds this code (the plug-in DLL). Other systems: the files embedded at build time.

#include <cstddef>
#include <cstdint>

struct PngResourceData {
    const unsigned char* data = nullptr;  // null: no such resource
    size_t size = 0;                      // bytes
};

// Any thread. The bytes stay valid for the life of the library.
PngResourceData loadPngResource(int32_t id);

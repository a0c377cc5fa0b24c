// An address inside this library (dladdr finds the file from it).

#include "host/programs/LibraryModule.h"

namespace {
void anchor() {}
}  // namespace

const void* thisLibraryModule() {
    return reinterpret_cast<const void*>(&anchor);
}

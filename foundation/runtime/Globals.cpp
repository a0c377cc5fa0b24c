#include "foundation/runtime/Globals.h"

#include "foundation/runtime/Lock.h"

#include <new>

// Never deleted on purpose: editors may release their bitmaps during static destruction.
Lock_c* const gBitmapCacheLock = new (std::nothrow) Lock_c();

const std::string gEmptyString;

#pragma once
// Objects that exist once per process from the moment the library is loaded.
//
// gEmptyPath (an empty PathName_c) lives with PathName_c in foundation/files/PathName.h.

#include <string>

class Lock_c;

// Guards the bitmap table that all editor objects of the process share. Allocated at
// load time and never destroyed (it outlives every editor); null when that failed.
extern Lock_c* const gBitmapCacheLock;

// The empty text that list lookups return when they find nothing.
extern const std::string gEmptyString;

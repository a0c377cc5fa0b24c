#pragma once
// The bitmap table shared by every editor object of the process: one CBitmap per PNG
// resource id 0..600, decoded on first use and released when the last editor object goes.
// The table holds the only reference to each bitmap; editors and controls borrow them.
// Guarded by the process-wide gBitmapCacheLock. GUI thread (any editor's).

#include <cstdint>

class CBitmap;

constexpr int32_t kBitmapTableSize = 601;

// An editor object was made: the first one clears the table.
void bitmapTableAttach();
// An editor object went: the last one releases every bitmap.
void bitmapTableDetach();
// The bitmap of a PNG resource, loaded on first use; null above 600 or when it cannot be
// loaded (the entry stays empty and the next request tries again).
CBitmap* getSharedBitmap(int32_t id);
// Live editor objects.
int32_t bitmapTableUsers();

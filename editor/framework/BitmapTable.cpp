/*
 * Counts the live editor objects and holds a lazily filled array of bitmaps for them. The first
 * attach empties the array, lookups fill it one entry at a time, and the last detach gives up the
 * array's references. All three take the same lock for their whole run, so the count and the
 * entries change together.
 */
#include "editor/framework/BitmapTable.h"

#include <atomic>
#include <new>

#include "foundation/runtime/Globals.h"
#include "foundation/runtime/Lock.h"
#include "platform/gui/CBitmap.h"

namespace {
CBitmap* gBitmapTable[kBitmapTableSize] = {};
std::atomic<int32_t> gEditorCount{0};

class CacheHold {
public:
    CacheHold() {
        if (gBitmapCacheLock) gBitmapCacheLock->lock();
    }
    ~CacheHold() {
        if (gBitmapCacheLock) gBitmapCacheLock->unlock();
    }
};
}  // namespace

void bitmapTableAttach() {
    CacheHold hold;
    // fetch_add returns the count before the addition, so 0 + 1 == 1 marks the first editor.
    if (gEditorCount.fetch_add(1) + 1 == 1) {
        for (CBitmap*& b : gBitmapTable) {
            b = nullptr;
        }
    }
}

void bitmapTableDetach() {
    CacheHold hold;
    if (gEditorCount.fetch_sub(1) - 1 == 0) {
        for (CBitmap*& b : gBitmapTable) {
            if (b) {
                b->forget();
                b = nullptr;
            }
        }
    }
}

CBitmap* getSharedBitmap(int32_t id) {
    if (id < 0 || id >= kBitmapTableSize) {
        return nullptr;
    }
    CacheHold hold;
    CBitmap*& entry = gBitmapTable[id];
    if (!entry) {
        CBitmap* made = new (std::nothrow) CBitmap(id);
        if (made && made->isLoaded()) {
            entry = made;
        } else if (made) {
            made->forget();
        }
    }
    return entry;
}

int32_t bitmapTableUsers() { return gEditorCount.load(); }

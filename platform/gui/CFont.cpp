/*
 * Defines the standard fonts as static objects and hands out further Arial sizes from a cache.
 * These objects are shared, so changing the size or style of one affects everyone who uses it.
 */
#include "platform/gui/CFont.h"

#include <map>
#include <mutex>

namespace {
CFontDesc gSystemFont("Arial", 12, kBoldFace);
CFontDesc gVeryBig("Arial", 18);
CFontDesc gBig("Arial", 14);
CFontDesc gNormal("Arial", 12);
CFontDesc gSmall("Arial", 11);
CFontDesc gSmaller("Arial", 10);
CFontDesc gVerySmall("Arial", 9);
}  // namespace

const CFontRef kSystemFont = &gSystemFont;
const CFontRef kNormalFontVeryBig = &gVeryBig;
const CFontRef kNormalFontBig = &gBig;
const CFontRef kNormalFont = &gNormal;
const CFontRef kNormalFontSmall = &gSmall;
const CFontRef kNormalFontSmaller = &gSmaller;
const CFontRef kNormalFontVerySmall = &gVerySmall;

CFontRef getArialFont(int32_t size) {
    static std::mutex guard;
    static std::map<int32_t, CFontDesc*> fonts;  // never freed: fonts live as long as the process
    std::lock_guard<std::mutex> hold(guard);
    // The lookup inserts a null entry for a new size, and the reference lets the next line fill it
    // in place while the lock is held.
    CFontDesc*& f = fonts[size];
    if (!f) f = new CFontDesc("Arial", size);
    return f;
}

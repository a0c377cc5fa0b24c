// PresetFolders_c and the process-wide remembered default preset path.

#include "host/programs/PresetFolders.h"

#include <mutex>

// Replaces all lists, so pointers handed out earlier by programList or bankList must not be used
// afterwards. A count of 0 or less still makes one list of each kind.
void PresetFolders_c::setup(int32_t instruments, int32_t maxEntries) {
    const int32_t n = instruments > 0 ? instruments : 1;
    programLists.assign(static_cast<size_t>(n), FolderList_c());
    bankLists.assign(static_cast<size_t>(n), FolderList_c());
    const PatternList_c files(kProgramPattern);
    const PatternList_c folders;
    for (int32_t i = 0; i < n; ++i) {
        programLists[static_cast<size_t>(i)].setup(kPlaceholder, files, maxEntries, false);
        bankLists[static_cast<size_t>(i)].setup(kPlaceholder, folders, maxEntries, false);
    }
}

namespace {
// count must not be 0, or the result would be -1; both callers return null for an empty vector
// first. With 4 lists, index 9 becomes 3 and -2 becomes 0.
int32_t clampIndex(int32_t i, size_t count) {
    if (i < 0) {
        return 0;
    }
    return i >= static_cast<int32_t>(count) ? static_cast<int32_t>(count) - 1 : i;
}
}  // namespace

FolderList_c* PresetFolders_c::programList(int32_t instrument) {
    if (programLists.empty()) {
        return nullptr;
    }
    return &programLists[static_cast<size_t>(clampIndex(instrument, programLists.size()))];
}

FolderList_c* PresetFolders_c::bankList(int32_t instrument) {
    if (bankLists.empty()) {
        return nullptr;
    }
    return &bankLists[static_cast<size_t>(clampIndex(instrument, bankLists.size()))];
}

namespace {
struct Remembered {
    std::mutex lock;
    PathName_c path;
    bool known = false;
};
// A local static is built on the first call, even when several threads arrive together, so it is
// ready however early it is needed.
Remembered& remembered() {
    static Remembered r;
    return r;
}
}  // namespace

bool rememberedPresetPathKnown() {
    Remembered& r = remembered();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.known;
}

// Returns a copy made under the lock, so the caller's path cannot change when another thread sets
// a new one.
PathName_c getRememberedPresetPath() {
    Remembered& r = remembered();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.path;
}

void setRememberedPresetPath(const PathName_c& path) {
    Remembered& r = remembered();
    std::lock_guard<std::mutex> hold(r.lock);
    r.path = path;
    // An empty path also counts as known.
    r.known = true;
}

void forgetRememberedPresetPath() {
    Remembered& r = remembered();
    std::lock_guard<std::mutex> hold(r.lock);
    r.path = PathName_c();
    r.known = false;
}

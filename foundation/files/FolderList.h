// The sorted names of one folder's files or sub-folders, for the preset browser and the
// program and bank selection.
//
// A listing keeps at most the maximum count of names in the order the system enumerates
// them, and sorts only those (pathLessNoCase). The folder "z patterns arp" is never
// listed. Lookups return their results by value, so a result stays valid for as long as
// the caller keeps it; an index outside the entries (negative or at/after the end) gives
// the empty title or the placeholder path.
//
// Thread: GUI thread (setFolder, rescan and selectPath read the disk); the lookups may be
// made on any thread that does not run a listing of the same object at the same time.
#pragma once

#include "foundation/files/PathName.h"
#include "foundation/files/PatternList.h"

#include <cstdint>
#include <string>
#include <vector>

class FolderList_c {
public:
    static constexpr int32_t kNoMatch = -3;
    static constexpr int32_t kEmptyPath = -4;

    FolderList_c() = default;

    // Does nothing at all for a null placeholder.
    void setup(const char* placeholder, const PatternList_c& patterns, int32_t maxCount,
               bool pseudoEntry);

    // Lists the folder anew (an empty folder is ignored) and sorts the names.
    void setFolder(const PathName_c& folder, bool foldersMode);
    // Clears the entries and lists the current folder without sorting.
    void rescan(bool foldersMode);
    // The listing's callback: appends the name unless it is "z patterns arp".
    void addEntry(const PathName_c& name);

    // Lists the folder that holds the path (folders mode: the siblings of the folder that
    // holds it) and returns the index of the last entry equal to the path's name without
    // regard to case; kNoMatch or kEmptyPath.
    int32_t selectPath(const PathName_c& path, bool foldersMode);

    // Entry i without its extension; empty outside the entries.
    std::string getEntryTitle(int32_t index) const;
    // Entry i, joined to the folder when asked and the folder is known; the path made from
    // the placeholder outside the entries.
    PathName_c getEntryPath(int32_t index, bool withFolder) const;

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    const std::vector<PathName_c>& entries() const { return entries_; }
    const PathName_c& folder() const { return folder_; }
    int32_t maxCount() const { return maxCount_; }
    const std::string& placeholder() const { return placeholder_; }
    const PatternList_c& patterns() const { return patterns_; }

private:
    bool inRange(int32_t index) const { return index >= 0 && index < count(); }

    int32_t maxCount_ = 0;  // most names a listing keeps; 0 until setup
    std::string placeholder_ = "empty";
    std::vector<PathName_c> entries_;
    PathName_c folder_;
    PatternList_c patterns_;  // bare extensions; empty means every file
    bool pseudoEntry_ = false;  // appends the entry "Layer" after each listing
};

/*
 * Fills a list of names from a folder on disk and looks entries up by index or by name. A listing
 * clears the entries and lets FileSys_c::listFolder hand names back through addEntry; setFolder
 * then adds the optional extra entry and sorts. selectPath runs a new listing before it searches,
 * so indexes held from an earlier listing no longer apply. setup has to come first, since the
 * maximum count is 0 until then.
 */
#include "foundation/files/FolderList.h"

#include "foundation/files/FileSys.h"

#include "foundation/text/StringUtil.h"

#include <algorithm>

namespace {

bool equalNoCase(const std::string& a, const std::string& b)
{
    return strCompare(a, b, false) == 0;
}

}  // namespace

void FolderList_c::setup(const char* placeholder, const PatternList_c& patterns,
                         int32_t maxCount, bool pseudoEntry)
{
    if (!placeholder)
        return;
    placeholder_ = placeholder;
    patterns_ = patterns;
    maxCount_ = maxCount;
    pseudoEntry_ = pseudoEntry;
}

void FolderList_c::rescan(bool foldersMode)
{
    entries_.clear();
    // Keeps one place free for "Layer", which setFolder appends later: a maximum of 100 leaves
    // room for 99 names.
    const int32_t room = pseudoEntry_ ? maxCount_ - 1 : maxCount_;
    FileSys_c::listFolder(*this, folder_, foldersMode, patterns_, room);
}

void FolderList_c::addEntry(const PathName_c& name)
{
    // A folder of the maker's own tooling that never belongs in a list.
    if (equalNoCase(name.text(), "z patterns arp"))
        return;
    entries_.push_back(name);
}

void FolderList_c::setFolder(const PathName_c& folder, bool foldersMode)
{
    if (folder.empty())
        return;
    folder_ = folder;
    rescan(foldersMode);
    // Added before the sort, so "Layer" ends up at its alphabetical place and has no fixed index.
    if (pseudoEntry_)
        entries_.emplace_back("Layer");
    std::sort(entries_.begin(), entries_.end(), pathLessNoCase);
}

int32_t FolderList_c::selectPath(const PathName_c& path, bool foldersMode)
{
    if (path.empty())
        return kEmptyPath;
    PathName_c wanted;
    PathName_c listed;
    // For "C:\Kits\A\x.sfz" the folders mode lists "C:\Kits" and looks for "A"; the files mode
    // lists "C:\Kits\A" and looks for "x.sfz".
    if (foldersMode) {
        const PathName_c holder = path.getParentFolder();
        wanted = holder.getFileName();
        listed = holder.getParentFolder();
    } else {
        wanted = path.getFileName();
        listed = path.getParentFolder();
    }
    // setFolder ignores an empty folder, which is the parent of "\a.fxp". Without this clear the
    // search would then run over the previous listing.
    entries_.clear();
    setFolder(listed, foldersMode);
    int32_t found = kNoMatch;
    for (int32_t i = 0; i < count(); ++i)
        if (equalNoCase(entries_[static_cast<std::size_t>(i)].text(), wanted.text()))
            found = i;
    return found;
}

std::string FolderList_c::getEntryTitle(int32_t index) const
{
    if (!inRange(index))
        return std::string();
    return entries_[static_cast<std::size_t>(index)].stripExtension().text();
}

PathName_c FolderList_c::getEntryPath(int32_t index, bool withFolder) const
{
    if (!inRange(index))
        return PathName_c(placeholder_);
    const PathName_c& entry = entries_[static_cast<std::size_t>(index)];
    if (withFolder && !folder_.empty())
        return joinPath(folder_, entry);
    return entry;
}

#include "foundation/files/FileSys.h"

#include "foundation/files/FolderList.h"

#include "foundation/text/StringUtil.h"

#include <cstring>

namespace {

bool equalNoCase(const std::string& a, const std::string& b)
{
    return strCompare(a, b, false) == 0;
}

// "." and ".." are the folder itself and its parent, never a listed file.
bool isDotEntry(const std::string& name)
{
    return name == "." || name == "..";
}

bool passesFile(const FindData_c& data, const PatternList_c& patterns)
{
    return !isDotEntry(data.name) && FileSys_c::hasExtension(patterns, PathName_c(data.name));
}

// Starts a search of the folder at its first entry that accept() takes; kNoSearch (and the
// search closed) when there is none.
template <typename Accept>
SearchHandle firstAccepted(const PathName_c& folder, FindData_c& data, Accept accept)
{
    if (folder.empty())
        return kNoSearch;
    const SearchHandle h = filesys_native::findFirst(folder.text(), data);
    if (h == kNoSearch)
        return kNoSearch;
    // The test comes before the step because findFirst has already put the first entry into data;
    // stepping first would skip it.
    do {
        if (accept(data))
            return h;
    } while (filesys_native::findNext(h, data));
    filesys_native::findClose(h);
    return kNoSearch;
}

// 0 at the search's next entry that accept() takes; -1 (and the search closed) at the end.
template <typename Accept>
int32_t nextAccepted(SearchHandle handle, FindData_c& data, Accept accept)
{
    if (handle == kNoSearch)
        return -1;
    // After -1 the handle is closed, and the caller must neither use it nor close it again.
    while (filesys_native::findNext(handle, data))
        if (accept(data))
            return 0;
    filesys_native::findClose(handle);
    return -1;
}

}  // namespace

bool FileSys_c::open(const PathName_c& path, bool read, bool binary)
{
    if (path.empty())
        return false;
    close();
    if (read) {
        file_ = filesys_native::openRegularForReading(path.text(), binary);
    } else {
        file_ = filesys_native::openFile(path.text(), binary ? "wb" : "wt");
    }
    return file_ != nullptr;
}

bool FileSys_c::replaceFile(const PathName_c& path, const void* data, std::size_t size)
{
    if (path.empty() || (data == nullptr && size > 0))
        return false;
    const std::string& target = path.text();
    if (filesys_native::replaceableTarget(target) < 0)
        return false;
    std::string temp;
    std::FILE* f = filesys_native::createTemporaryBeside(target, temp);
    if (!f)
        return false;
    // Every step is checked: a full disk or a size limit may show only at the flush, the
    // sync or the close.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = ok && filesys_native::syncToDisk(f);
    ok = std::fclose(f) == 0 && ok;
    ok = ok && filesys_native::replaceWith(temp, target);
    if (!ok)
        filesys_native::removeFile(temp);
    return ok;
}

void FileSys_c::close()
{
    // The null check together with the reset below makes a repeated close() harmless.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

int32_t FileSys_c::readLine(char* buffer, int32_t capacity)
{
    if (!file_)
        return kNoFile;
    // With room for the terminator only, the runtime reads nothing and reports success
    // for ever; such a buffer cannot carry a line.
    if (!buffer || capacity < 2)
        return kBadBuffer;
    // A line that does not fit arrives in pieces over several calls: with capacity 4, "abcdef" and
    // its line end give "abc", "def" and then an empty line of length 0. A read error is reported
    // as kEndOfFile too.
    if (!std::fgets(buffer, capacity, file_))
        return kEndOfFile;
    std::size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == '\n')
        buffer[--n] = '\0';
    // Removes the rest of a CR LF line end that was read untranslated: for "ab" with CR LF, n goes
    // from 4 to 3 above and to 2 here.
    if (n > 0 && buffer[n - 1] == '\r')
        buffer[--n] = '\0';
    if (n > 0 && buffer[n - 1] == '\n')
        buffer[--n] = '\0';
    return static_cast<int32_t>(n);
}

PathName_c FileSys_c::getCurrentFolder()
{
    return PathName_c(filesys_native::currentFolder());
}

void FileSys_c::setCurrentFolder(const PathName_c& path)
{
    if (path.empty())
        return;
    filesys_native::setCurrentFolder(path.text());
}

PathName_c FileSys_c::getModuleFileFolder(const void* module)
{
    const std::string name = filesys_native::moduleFilePath(module);
    if (name.empty())
        return gEmptyPath;
    return PathName_c(name).getParentFolder();
}

bool FileSys_c::isRegularFile(const PathName_c& path)
{
    // Relative paths are refused, so the answer does not depend on the current folder, which
    // setCurrentFolder can change.
    return path.isAbsolute() && filesys_native::isRegularFile(path.text());
}

bool FileSys_c::isSubfolder(const FindData_c& data)
{
    // The test on the first character drops "." and ".." and also every folder whose name starts
    // with a dot. Files are treated differently: passesFile rejects only the two special names.
    return (data.attributes & FindData_c::kFolderBit) != 0 && !data.name.empty() &&
           data.name[0] != '.';
}

SearchHandle FileSys_c::firstSubfolder(const PathName_c& folder, FindData_c& data)
{
    return firstAccepted(folder, data, isSubfolder);
}

int32_t FileSys_c::nextSubfolder(SearchHandle handle, FindData_c& data)
{
    return nextAccepted(handle, data, isSubfolder);
}

bool FileSys_c::hasExtension(const PatternList_c& patterns, const PathName_c& path)
{
    if (path.empty())
        return false;
    // An empty pattern list accepts every non-empty path. Otherwise the extension must equal one
    // whole item; wildcards are not expanded here.
    if (patterns.empty())
        return true;
    const std::string ext = path.getExtension();
    for (const std::string& item : patterns.items())
        if (equalNoCase(ext, item))
            return true;
    return false;
}

SearchHandle FileSys_c::firstFile(const PathName_c& folder, FindData_c& data,
                                  const PatternList_c& patterns)
{
    return firstAccepted(folder, data,
                         [&patterns](const FindData_c& d) { return passesFile(d, patterns); });
}

int32_t FileSys_c::nextFile(SearchHandle handle, FindData_c& data, const PatternList_c& patterns)
{
    // The handle does not carry the patterns, so the caller has to pass the same list to each step
    // that it gave to firstFile.
    return nextAccepted(handle, data,
                        [&patterns](const FindData_c& d) { return passesFile(d, patterns); });
}

void FileSys_c::closeSearch(SearchHandle handle)
{
    if (handle != kNoSearch)
        filesys_native::findClose(handle);
}

void FileSys_c::listFolder(FolderList_c& list, const PathName_c& folder, bool foldersMode,
                           const PatternList_c& patterns, int32_t count)
{
    if (folder.empty())
        return;
    FindData_c data;
    SearchHandle h = foldersMode ? firstSubfolder(folder, data) : firstFile(folder, data, patterns);
    while (h != kNoSearch) {
        // The limit is checked while the search is still open, which is why it is closed here.
        // With count 2 and five matches, two entries are added, the third is found but not added,
        // and the search ends. A count of 0 or less adds nothing.
        if (count <= 0) {
            closeSearch(h);
            return;
        }
        // Only the bare name is added, without the folder.
        list.addEntry(PathName_c(data.name));
        const int32_t more = foldersMode ? nextSubfolder(h, data) : nextFile(h, data, patterns);
        if (more != 0)
            h = kNoSearch;  // the next-operation closed it
        --count;
    }
}

bool FileSys_c::findFirstFile(const PathName_c& folder, PathName_c& out,
                              const PatternList_c& patterns, int32_t maximum)
{
    if (folder.empty())
        return false;
    // Cleared only after the folder check: an empty folder leaves out untouched, while a search
    // without a match leaves it empty.
    out = gEmptyPath;
    FolderList_c list;
    list.setup("empty", patterns, maximum, false);
    list.setFolder(folder, false);
    if (list.count() == 0)
        return false;
    out = list.getEntryPath(0, true);
    return true;
}

bool FileSys_c::findFirstKitFile(const PathName_c& folder, PathName_c& out, int32_t maximum)
{
    // Built on the first call and shared by later ones, so the text is parsed once.
    static const PatternList_c kKitTypes("FXP FXB KIT SFZ");
    return findFirstFile(folder, out, kKitTypes, maximum);
}

// The program's one door to files and folders.
//
// FileSys_c opens a file by its UTF-8 Windows-form path (see PathName.h), reads text
// lines, reports and changes the process's current folder, finds the folder of a loaded
// module, and searches folders for sub-folders or for files of given types.
//
// On Windows the paths go to the wide file functions as UTF-16. On other systems the path
// is mapped at this edge only (NativePath.h: '\' becomes '/', a drive letter becomes the
// configurable drive root) and handed over as UTF-8; names read back are mapped the other
// way, so callers see Windows-form paths on every build.
//
// Thread: GUI thread (file work never runs on the audio thread). A FileSys_c object is
// used by one thread at a time; the search operations work on their arguments alone.
#pragma once

#include "foundation/files/PathName.h"
#include "foundation/files/PatternList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class FolderList_c;

// One entry of a folder search.
struct FindData_c {
    static constexpr uint32_t kFolderBit = 0x10;
    uint32_t attributes = 0;  // kFolderBit set for a folder
    std::string name;         // UTF-8, the entry's name without its folder
};

// A running folder search, or kNoSearch.
using SearchHandle = intptr_t;
constexpr SearchHandle kNoSearch = -1;

class FileSys_c {
public:
    // readLine results besides a length.
    static constexpr int32_t kNoFile = -1;
    static constexpr int32_t kEndOfFile = -2;
    static constexpr int32_t kBadBuffer = -3;  // no buffer, or room for less than one byte

    FileSys_c() = default;
    ~FileSys_c() { close(); }
    FileSys_c(const FileSys_c&) = delete;
    FileSys_c& operator=(const FileSys_c&) = delete;

    // Opens in "rb", "rt", "wb" or "wt"; a write mode creates or empties the file.
    // A file that is still open is closed first. False for an empty path or a failure.
    // A read opens only a regular file: a folder, a device or a FIFO is refused, and the
    // test is made on the opened handle, so a name swapped after a check cannot slip in
    // (and opening a FIFO does not wait for a writer).
    bool open(const PathName_c& path, bool read, bool binary);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    std::FILE* file() const { return file_; }

    // Reads at most capacity - 1 bytes up to and including the next line feed and
    // removes a trailing LF, then CR, then LF. Returns the length left in the buffer
    // (0-terminated), kNoFile, kEndOfFile (end or read error) or kBadBuffer.
    // A longer line arrives in pieces, one per call.
    int32_t readLine(char* buffer, int32_t capacity);

    // The process's current folder; empty when it does not fit 1023 units.
    static PathName_c getCurrentFolder();
    static void setCurrentFolder(const PathName_c& path);

    // The folder of a loaded module's file. On Windows the module is an HMODULE (null:
    // the program); elsewhere any address inside the library (null: the program).
    // The empty path when the name is not available or did not fit 1023 units.
    static PathName_c getModuleFileFolder(const void* module);

    // Saves bytes as the file at path without ever leaving a half-written file there: the
    // bytes go to a new temporary file in the same folder, which is written, flushed to the
    // disk and closed, and then takes the target's place in one step. On any failure the
    // temporary file is removed, the target stays as it was, and the result is false. A
    // target that exists but is no regular file we may write (a folder, a device, a FIFO,
    // a read-only file) is refused.
    static bool replaceFile(const PathName_c& path, const void* data, std::size_t size);

    // True only for an absolute path that names an existing plain file: not a folder, not
    // a device, not a stored name that means nothing on this system.
    static bool isRegularFile(const PathName_c& path);

    static bool isSubfolder(const FindData_c& data);
    static SearchHandle firstSubfolder(const PathName_c& folder, FindData_c& data);
    static int32_t nextSubfolder(SearchHandle handle, FindData_c& data);

    // False for an empty path; true for an empty pattern list or when the path's
    // extension equals an item without regard to ASCII case.
    static bool hasExtension(const PatternList_c& patterns, const PathName_c& path);
    static SearchHandle firstFile(const PathName_c& folder, FindData_c& data,
                                  const PatternList_c& patterns);
    static int32_t nextFile(SearchHandle handle, FindData_c& data, const PatternList_c& patterns);

    // Ends a search before its end was reached; kNoSearch is ignored.
    static void closeSearch(SearchHandle handle);

    // Hands up to count names of the folder's sub-folders (folders mode) or matching
    // files to list.addEntry, in the order the system enumerates them.
    static void listFolder(FolderList_c& list, const PathName_c& folder, bool foldersMode,
                           const PatternList_c& patterns, int32_t count);

    // The full path of the first matching file in sorted order among the first maximum
    // names found; false (out cleared) when there is none, false (out untouched) for an
    // empty folder.
    static bool findFirstFile(const PathName_c& folder, PathName_c& out,
                              const PatternList_c& patterns, int32_t maximum);
    // findFirstFile for the kit-file types "FXP FXB KIT SFZ".
    static bool findFirstKitFile(const PathName_c& folder, PathName_c& out, int32_t maximum);

private:
    std::FILE* file_ = nullptr;
};

// The system side of FileSys_c, one implementation per system.
namespace filesys_native {
std::FILE* openFile(const std::string& path, const char* mode);
// Starts a search of every entry of the folder; kNoSearch when it cannot be listed or is
// empty.
SearchHandle findFirst(const std::string& folder, FindData_c& data);
// True at the next entry; false at the end (the handle stays open).
bool findNext(SearchHandle handle, FindData_c& data);
void findClose(SearchHandle handle);
std::string currentFolder();  // empty on failure
void setCurrentFolder(const std::string& path);
std::string moduleFilePath(const void* module);  // empty on failure or truncation
bool isRegularFile(const std::string& path);
// Opens an existing regular file for reading (mode "rb" or "rt"); null for anything else.
std::FILE* openRegularForReading(const std::string& path, bool binary);
// 1: the target is a regular file that may be replaced; 0: it does not exist; -1: it
// exists but must not be replaced.
int32_t replaceableTarget(const std::string& path);
// A new, empty file in the folder of path, open for binary writing; its name in tempPath.
std::FILE* createTemporaryBeside(const std::string& path, std::string& tempPath);
// After fflush: the file's bytes reach the disk.
bool syncToDisk(std::FILE* file);
// The temporary file takes the target's place in one step.
bool replaceWith(const std::string& tempPath, const std::string& path);
void removeFile(const std::string& path);
}  // namespace filesys_native

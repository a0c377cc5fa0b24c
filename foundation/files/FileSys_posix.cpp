// File system calls of POSIX systems. Paths arrive in Windows form and are mapped here.
#include "foundation/files/FileSys.h"
#include "foundation/files/NativePath.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <new>

namespace {

// A SearchHandle on this system is the address of one of these, allocated by findFirst. The caller
// owns it from then on, and findClose has to be called once for each handle, because that is what
// closes dir and frees the object.
struct PosixSearch {
    DIR* dir = nullptr;
    std::string folder;  // POSIX form, for the folder test of entries
};

// Moves the search on by one entry. The end and a read error both give false and leave data as it
// was. readdir also reports "." and "..", and both are passed on as folders.
bool readEntry(PosixSearch& s, FindData_c& data)
{
    const dirent* e = readdir(s.dir);
    if (!e)
        return false;
    data.name = e->d_name;
    bool folder = false;
    // The type in the entry saves a stat call where the file system supplies it. An unknown type
    // or a link needs stat, which follows links, so a link to a folder counts as a folder and a
    // dangling link does not.
    if (e->d_type == DT_DIR) {
        folder = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
        struct stat info;
        const std::string full = s.folder + "/" + data.name;
        folder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    data.attributes = folder ? FindData_c::kFolderBit : 0;
    return true;
}

PosixSearch* fromHandle(SearchHandle h)
{
    return reinterpret_cast<PosixSearch*>(h);
}

}  // namespace

namespace filesys_native {

std::FILE* openFile(const std::string& path, const char* mode)
{
    const std::string native = windowsToPosixPath(path);
    std::FILE* f = std::fopen(native.c_str(), mode);
    if (!f)
        return nullptr;
    // A folder opens for reading here but not on Windows; treat it alike.
    struct stat info;
    if (fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

SearchHandle findFirst(const std::string& folder, FindData_c& data)
{
    PosixSearch* s = new (std::nothrow) PosixSearch;
    if (!s)
        return kNoSearch;
    s->folder = windowsToPosixPath(folder);
    s->dir = opendir(s->folder.c_str());
    // The first entry is read here because a handle is only given out together with filled data.
    // On failure the directory and the object are released at once, so the caller has nothing to
    // close.
    if (!s->dir || !readEntry(*s, data)) {
        if (s->dir)
            closedir(s->dir);
        delete s;
        return kNoSearch;
    }
    return reinterpret_cast<SearchHandle>(s);
}

bool findNext(SearchHandle handle, FindData_c& data)
{
    return readEntry(*fromHandle(handle), data);
}

void findClose(SearchHandle handle)
{
    PosixSearch* s = fromHandle(handle);
    closedir(s->dir);
    delete s;
}

std::string currentFolder()
{
    char buffer[1024];
    // The size includes the terminating 0, so a folder of up to 1023 bytes fits; a longer one
    // makes getcwd fail.
    if (!getcwd(buffer, sizeof buffer))
        return std::string();
    return posixToWindowsPath(buffer);
}

void setCurrentFolder(const std::string& path)
{
    if (chdir(windowsToPosixPath(path).c_str()) != 0) {
        // Like the Windows call, a failure leaves the current folder as it was.
    }
}

std::string moduleFilePath(const void* module)
{
    std::string native;
    if (module) {
        Dl_info info;
        if (dladdr(module, &info) == 0 || !info.dli_fname)
            return std::string();
        native = info.dli_fname;
        if (!native.empty() && native[0] != '/') {
            char resolved[PATH_MAX];
            if (!realpath(native.c_str(), resolved))
                return std::string();
            native = resolved;
        }
    } else {
        char buffer[1024];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
        // readlink cuts a long name without an error and writes no terminating 0. A result that
        // fills the buffer may therefore be cut, and the length has to be handed to assign.
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer))
            return std::string();  // a cut name is no name
        native.assign(buffer, static_cast<std::size_t>(n));
    }
    // The limit applies to the POSIX form, before a drive is put in front: 1023 bytes may leave
    // here as 1025 with "C:" added.
    if (native.size() > 1023)
        return std::string();
    return posixToWindowsPath(native);
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return stat(windowsToPosixPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace filesys_native

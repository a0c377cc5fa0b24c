// File system calls of POSIX systems. Paths arrive in Windows form and are mapped here.
#include "foundation/files/FileSys.h"
#include "foundation/files/NativePath.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

// The file a save replaces: a symbolic link is followed, so the link stays and the file it
// names gets the new bytes.
std::string saveTarget(const std::string& windowsForm)
{
    const std::string native = windowsToPosixPath(windowsForm);
    struct stat info;
    if (lstat(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(native.c_str(), resolved))
            return resolved;
    }
    return native;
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

std::FILE* openRegularForReading(const std::string& path, bool binary)
{
    const std::string native = windowsToPosixPath(path);
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat info;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, binary ? "rb" : "r");
    if (!f)
        ::close(fd);
    return f;
}

int32_t replaceableTarget(const std::string& path)
{
    const std::string native = saveTarget(path);
    struct stat info;
    if (stat(native.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : -1;
    if (!S_ISREG(info.st_mode))
        return -1;
    // A file the user made read-only stays unwritten, as an open for writing would leave it.
    return access(native.c_str(), W_OK) == 0 ? 1 : -1;
}

std::FILE* createTemporaryBeside(const std::string& path, std::string& tempPath)
{
    static std::atomic<unsigned> serial{0};
    const std::string native = saveTarget(path);
    // The new file keeps the permissions of the file it replaces.
    struct stat old;
    const bool hadOld = stat(native.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A short name of its own, so a long target name cannot make it too long; the
        // ".tmp" extension keeps it out of the program lists while it exists.
        const std::size_t slash = native.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
        const std::string name = folder + ".tarvo-" + std::to_string(getpid()) + "-" +
                                 std::to_string(serial++) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (hadOld)
            (void)fchmod(fd, old.st_mode & 07777);
        std::FILE* f = fdopen(fd, "wb");
        if (!f) {
            ::close(fd);
            unlink(name.c_str());
            return nullptr;
        }
        tempPath = posixToWindowsPath(name);
        return f;
    }
    return nullptr;
}

bool syncToDisk(std::FILE* file)
{
    return fsync(fileno(file)) == 0;
}

bool replaceWith(const std::string& tempPath, const std::string& path)
{
    return rename(windowsToPosixPath(tempPath).c_str(), saveTarget(path).c_str()) == 0;
}

void removeFile(const std::string& path)
{
    (void)unlink(windowsToPosixPath(path).c_str());
}

}  // namespace filesys_native

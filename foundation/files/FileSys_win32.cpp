// File system calls of Windows: wide paths throughout.
#include "foundation/files/FileSys.h"
#include "foundation/files/WinPath.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <new>
#include <string>

namespace {

// Reduces the Windows attributes to the folder bit alone, so callers see the same values as from
// the POSIX side.
void fillData(const WIN32_FIND_DATAW& found, FindData_c& data)
{
    data.attributes = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FindData_c::kFolderBit
                                                                         : 0;
    data.name = fromWidePath(found.cFileName);
}

// Device and raw-volume names ("\\.\COM1", "\\?\...") are never files of ours.
bool isDeviceName(const std::string& path)
{
    return path.size() >= 4 && path[0] == '\\' && path[1] == '\\' &&
           (path[2] == '.' || path[2] == '?') && path[3] == '\\';
}

HANDLE handleOf(std::FILE* f)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
}

}  // namespace

namespace filesys_native {

std::FILE* openFile(const std::string& path, const char* mode)
{
    const std::wstring wide = toWidePath(path);
    if (wide.empty())
        return nullptr;
    // The modes are plain ASCII such as "rb", so each char can be widened by itself.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(wide.c_str(), wideMode.c_str());
}

SearchHandle findFirst(const std::string& folder, FindData_c& data)
{
    // "*.*" matches names without a dot as well. The pattern is built as a plain string because
    // PathName_c would turn each '*' into '_'.
    const std::wstring pattern = toWidePath(folder + "\\*.*");
    if (pattern.empty())
        return kNoSearch;
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return kNoSearch;
    // FindFirstFileW has already delivered the first entry; findNext starts with the second.
    fillData(found, data);
    return reinterpret_cast<SearchHandle>(h);
}

// False stands for the end as well as for an error, and in both cases the handle still has to go
// to findClose.
bool findNext(SearchHandle handle, FindData_c& data)
{
    WIN32_FIND_DATAW found;
    if (!FindNextFileW(reinterpret_cast<HANDLE>(handle), &found))
        return false;
    fillData(found, data);
    return true;
}

void findClose(SearchHandle handle)
{
    FindClose(reinterpret_cast<HANDLE>(handle));
}

std::string currentFolder()
{
    wchar_t buffer[1024];
    // On success the result is the length without the terminating 0; when the buffer is too small
    // it is the size needed, which is above 1023. The longest folder accepted is thus 1022 units.
    const DWORD n = GetCurrentDirectoryW(1023, buffer);
    if (n == 0 || n >= 1023)
        return std::string();  // failed, or the folder needs more room
    return fromWidePath(buffer);
}

void setCurrentFolder(const std::string& path)
{
    const std::wstring wide = toWidePath(path);
    if (!wide.empty())
        SetCurrentDirectoryW(wide.c_str());
}

std::string moduleFilePath(const void* module)
{
    wchar_t buffer[1024];
    // A null module names the program itself. The size passed is one less than the array holds, so
    // even a result of 1023 stays a valid index.
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(const_cast<void*>(module)), buffer,
                                       1023);
    // A name that filled the buffer was cut short: that is no name.
    if (n == 0 || n >= 1023)
        return std::string();
    buffer[n] = L'\0';
    return fromWidePath(buffer);
}

bool isRegularFile(const std::string& path)
{
    if (isDeviceName(path))
        return false;
    const std::wstring wide = toWidePath(path);
    if (wide.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace filesys_native

namespace filesys_native {

std::FILE* openRegularForReading(const std::string& path, bool binary)
{
    if (isDeviceName(path))
        return nullptr;
    const std::wstring wide = toWidePath(path);
    if (wide.empty())
        return nullptr;
    std::FILE* f = _wfopen(wide.c_str(), binary ? L"rb" : L"rt");
    if (!f)
        return nullptr;
    // The handle itself must be a file on a disk: not a pipe, a console or another device,
    // and not a folder.
    const HANDLE h = handleOf(f);
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

int32_t replaceableTarget(const std::string& path)
{
    if (isDeviceName(path))
        return -1;
    const std::wstring wide = toWidePath(path);
    if (wide.empty())
        return -1;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : -1;
    }
    const DWORD refused =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY;
    return (attributes & refused) == 0 ? 1 : -1;
}

std::FILE* createTemporaryBeside(const std::string& path, std::string& tempPath)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A short name of its own, so a long target name cannot make it too long; the
        // ".tmp" extension keeps it out of the program lists while it exists.
        // (A drive-relative "C:x.fxp" keeps its drive.)
        const std::size_t slash = path.find_last_of("\\/");
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        if (folder.empty() && path.size() >= 2 && path[1] == ':')
            folder = path.substr(0, 2);
        const std::string name = folder + "~tarvo-" + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(serial++) + ".tmp";
        const std::wstring wide = toWidePath(name);
        if (wide.empty())
            return nullptr;
        const HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            DeleteFileW(wide.c_str());
            return nullptr;
        }
        std::FILE* f = _fdopen(fd, "wb");
        if (!f) {
            _close(fd);
            DeleteFileW(wide.c_str());
            return nullptr;
        }
        tempPath = name;
        return f;
    }
    return nullptr;
}

bool syncToDisk(std::FILE* file)
{
    const HANDLE h = handleOf(file);
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
}

bool replaceWith(const std::string& tempPath, const std::string& path)
{
    const std::wstring from = toWidePath(tempPath);
    const std::wstring to = toWidePath(path);
    if (from.empty() || to.empty())
        return false;
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeFile(const std::string& path)
{
    const std::wstring wide = toWidePath(path);
    if (!wide.empty())
        DeleteFileW(wide.c_str());
}

}  // namespace filesys_native

// File system calls of Windows: wide paths throughout.
#include "foundation/files/FileSys.h"
#include "foundation/files/WinPath.h"

#include <windows.h>

#include <new>

namespace {

// Reduces the Windows attributes to the folder bit alone, so callers see the same values as from
// the POSIX side.
void fillData(const WIN32_FIND_DATAW& found, FindData_c& data)
{
    data.attributes = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FindData_c::kFolderBit
                                                                         : 0;
    data.name = fromWidePath(found.cFileName);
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
    // Device and raw-volume names ("\\.\COM1", "\\?\...") are never tuning or preset files.
    if (path.size() >= 4 && path[0] == '\\' && path[1] == '\\' &&
        (path[2] == '.' || path[2] == '?') && path[3] == '\\')
        return false;
    const std::wstring wide = toWidePath(path);
    if (wide.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // GetFileAttributesW also succeeds for folders, so existing is not enough: either of these
    // bits rules the path out.
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace filesys_native

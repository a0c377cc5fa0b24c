/*
 * Answers 1, 0, -1 or -2 from one attribute query; the error code is read at once, before another
 * call can replace it.
 */
#include "foundation/files/PathName.h"
#include "foundation/files/WinPath.h"

#include <windows.h>

int32_t getPathStatus(const std::string& path)
{
    const std::wstring wide = toWidePath(path);
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES)
        return 1;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return 0;
    case ERROR_ACCESS_DENIED:
        return -1;
    default:
        return -2;
    }
}

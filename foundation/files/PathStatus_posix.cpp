/*
 * Turns the outcome of stat into 1 for present, 0 for absent, -1 for access denied and -2
 * otherwise.
 */
#include "foundation/files/NativePath.h"
#include "foundation/files/PathName.h"

#include <cerrno>
#include <sys/stat.h>

int32_t getPathStatus(const std::string& path)
{
    struct stat info;
    if (stat(windowsToPosixPath(path).c_str(), &info) == 0)
        return 1;
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return 0;
    case EACCES:
        return -1;
    default:
        return -2;
    }
}

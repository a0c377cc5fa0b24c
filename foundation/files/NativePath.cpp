/*
 * Maps path text between the drive-letter form and the '/' form around one drive root. The
 * one-argument functions fetch the shared root with getDriveRoot and pass it to the two-argument
 * ones, which work on their arguments alone. A mutex guards the root; if it is read before
 * setDriveRoot was called, it is taken from the environment once and kept.
 */
#include "foundation/files/NativePath.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex gRootMutex;
bool gRootKnown = false;
std::string gRoot;

// The root without trailing '/', so "/" and "" both stand for the system root.
std::string normaliseRoot(std::string root)
{
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string swapSeparators(const std::string& s, char from, char to)
{
    std::string out(s);
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

}  // namespace

void setDriveRoot(const std::string& root)
{
    std::lock_guard<std::mutex> hold(gRootMutex);
    gRoot = normaliseRoot(root);
    gRootKnown = true;
}

std::string getDriveRoot()
{
    std::lock_guard<std::mutex> hold(gRootMutex);
    if (!gRootKnown) {
        const char* env = std::getenv("TARVO_DRIVE_ROOT");
        gRoot = normaliseRoot(env ? env : "");
        gRootKnown = true;
    }
    return gRoot;
}

std::string windowsToPosixPath(const std::string& w, const std::string& rootIn)
{
    const std::string root = normaliseRoot(rootIn);
    // With the root "/data", "C:\x\a" gives "/data/x/a", "D:" gives "/data" and "C:a" gives "a".
    // The bare drive matters because getParentFolder returns "C:" for "C:\a".
    if (w.size() >= 2 && isAsciiLetter(w[0]) && w[1] == ':') {
        const std::string rest = w.substr(2);
        if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
            return root + swapSeparators(rest, '\\', '/');
        if (rest.empty())
            return root.empty() ? std::string("/") : root;
        return swapSeparators(rest, '\\', '/');
    }
    return swapSeparators(w, '\\', '/');
}

std::string posixToWindowsPath(const std::string& p, const std::string& rootIn)
{
    const std::string root = normaliseRoot(rootIn);
    if (!p.empty() && p[0] == '/') {
        if (root.empty())
            return "C:" + swapSeparators(p, '/', '\\');
        // The root has to end at a '/' or at the end of the path. With the root "/data", "/data/x"
        // becomes "C:\x", but "/database/x" lies outside and becomes "\database\x".
        if (p.compare(0, root.size(), root) == 0 &&
            (p.size() == root.size() || p[root.size()] == '/')) {
            const std::string rest = p.substr(root.size());
            // The root itself becomes "C:\" and not "C:", which would not count as absolute.
            return "C:" + (rest.empty() ? std::string("\\") : swapSeparators(rest, '/', '\\'));
        }
    }
    return swapSeparators(p, '/', '\\');
}

std::string windowsToPosixPath(const std::string& windowsForm)
{
    return windowsToPosixPath(windowsForm, getDriveRoot());
}

std::string posixToWindowsPath(const std::string& posixForm)
{
    return posixToWindowsPath(posixForm, getDriveRoot());
}

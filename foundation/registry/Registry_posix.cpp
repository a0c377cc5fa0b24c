/*
 * Keeps named string values in two text files, one for the user and one for the machine. A read
 * parses a whole file into a map and looks the name up, trying the user's file first. Writes and
 * removals share one routine that locks, loads the current values, changes one entry and swaps in
 * a finished file. Paths are worked out from the environment on each call, so nothing is cached
 * between calls.
 */
#include "foundation/registry/Registry.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The settings files. One line per value: name=value, where a backslash escapes itself,
// line breaks ("\n", "\r") and, in names, '='. Unreadable lines are skipped.

namespace {
// A settings file is read whole; far more than the values of this program ever need.
constexpr long kMaxFileBytes = 64L << 20;

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    // Unset and empty variables look alike to the callers, so both fall through to the next choice
    // of folder.
    return v != nullptr ? std::string(v) : std::string();
}

std::string userFolder() {
    std::string dir = envOrEmpty("TARVO_REGISTRY_DIR");
    if (!dir.empty())
        return dir;
    dir = envOrEmpty("XDG_CONFIG_HOME");
    if (!dir.empty())
        return dir + "/Vostrem";
    dir = envOrEmpty("HOME");
    if (!dir.empty())
        return dir + "/.config/Vostrem";
    // With no usable variable the path stays empty, which readFile and updateFile both refuse.
    return std::string();
}

std::string userFile() {
    const std::string dir = userFolder();
    return dir.empty() ? std::string() : dir + "/registry.txt";
}

std::string machineFile() {
    const std::string dir = envOrEmpty("TARVO_REGISTRY_DIR");
    if (!dir.empty())
        return dir + "/registry-machine.txt";
    return "/etc/xdg/Vostrem/registry.txt";
}

std::string escape(const std::string& s, bool isName) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=':
            // Only the first bare '=' splits a line, so a value can hold one as it is: name a=b
            // with value c=d is written a\=b=c=d.
            if (isName)
                out += "\\=";
            else
                out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// Parses one line; false for a line without an unescaped '='.
bool parseLine(const std::string& line, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    std::string* target = &name;
    bool seenEquals = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A backslash takes the next character with it; one at the very end of the line counts as
        // an ordinary character.
        if (c == '\\' && i + 1 < line.size()) {
            const char n = line[++i];
            *target += n == 'n' ? '\n' : (n == 'r' ? '\r' : n);
        } else if (c == '=' && !seenEquals) {
            seenEquals = true;
            target = &value;
        } else {
            *target += c;
        }
    }
    return seenEquals && !name.empty();
}

// Reads a whole settings file; false when it does not exist or cannot be read.
bool readFile(const std::string& path, std::map<std::string, std::string>& values) {
    values.clear();
    if (path.empty())
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::string content;
    char buffer[65536];
    size_t got;
    bool ok = true;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Checked before appending, so content stays within the limit; a larger file fails as a
        // whole instead of being cut short.
        if (static_cast<long>(content.size() + got) > kMaxFileBytes) {
            ok = false;
            break;
        }
        content.append(buffer, got);
    }
    if (std::ferror(f))
        ok = false;
    std::fclose(f);
    if (!ok)
        return false;
    size_t start = 0;
    std::string name, value;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        // When a name occurs on several lines, the last one wins.
        if (parseLine(content.substr(start, end - start), name, value))
            values[name] = value;
        start = end + 1;
    }
    return true;
}

bool readValue(const std::string& path, const std::string& name, std::string& text) {
    std::map<std::string, std::string> values;
    if (!readFile(path, values))
        return false;
    auto it = values.find(name);
    // An oversized value counts as missing, so regGetString goes on to the machine-wide file.
    if (it == values.end() || it->second.size() > static_cast<size_t>(kRegistryMaxValueBytes))
        return false;
    text = it->second;
    return true;
}

bool makeFolders(const std::string& path) {
    // Starting at 1 keeps a leading '/' from giving an empty folder name: /a/b makes /a, then
    // /a/b. Folders that already exist are accepted.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

std::atomic<unsigned> gTempCounter{0};

// Re-reads the file under an exclusive file lock, applies the change (value or removal)
// and replaces the file by renaming a complete new one.
bool updateFile(const std::string& path, const std::string& name, const std::string* text) {
    if (path.empty() || name.empty())
        return false;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    // The lock needs a file of its own: the rename below replaces the settings file, and a lock on
    // the replaced one would not stop a writer that opens the new one.
    const std::string lockPath = path + ".lock";
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0)
        return false;
    while (::flock(lockFd, LOCK_EX) != 0) {
        // A signal can interrupt the wait, which is then simply repeated; other errors give up.
        if (errno != EINTR) {
            ::close(lockFd);
            return false;
        }
    }
    bool ok = false;
    std::map<std::string, std::string> values;
    const bool existed = readFile(path, values);
    // After a failed read, this tells a file that opens but would not load from one that is yet to
    // be created, which starts from an empty map.
    FILE* probe = existed ? nullptr : std::fopen(path.c_str(), "rb");
    if (probe != nullptr) {
        // The file exists but could not be read: never overwrite what we cannot merge.
        std::fclose(probe);
    } else {
        if (text != nullptr)
            values[name] = *text;
        else
            values.erase(name);
        // The process id separates processes and the counter separates calls within one. Staying
        // in the target's folder lets the rename replace the file in one step.
        const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." +
                                 std::to_string(gTempCounter.fetch_add(1));
        FILE* f = std::fopen(temp.c_str(), "wb");
        if (f != nullptr) {
            bool written = true;
            for (const auto& kv : values) {
                const std::string line = escape(kv.first, true) + "=" + escape(kv.second, false) + "\n";
                if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) {
                    written = false;
                    break;
                }
            }
            // The data has to reach the disk before the rename, or a crash could leave an
            // incomplete file under the real name.
            if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0)
                written = false;
            if (std::fclose(f) != 0)
                written = false;
            // On failure only the temporary file goes; the previous settings file stays as it was.
            if (written && std::rename(temp.c_str(), path.c_str()) == 0)
                ok = true;
            else
                std::remove(temp.c_str());
        }
    }
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return ok;
}
} // namespace

bool regGetString(const std::string& name, std::string& text) {
    text.clear();
    if (readValue(userFile(), name, text))
        return true;
    text.clear();
    if (readValue(machineFile(), name, text))
        return true;
    text.clear();
    return false;
}

bool regSetString(const std::string& name, const std::string& text) {
    if (text.size() > static_cast<size_t>(kRegistryMaxValueBytes))
        return false;
    return updateFile(userFile(), name, &text);
}

// A null text asks for removal. The file is rewritten even when the name was not in it.
bool regDeleteValue(const std::string& name) { return updateFile(userFile(), name, nullptr); }

bool regSetMachineString(const std::string& name, const std::string& text) {
    if (text.size() > static_cast<size_t>(kRegistryMaxValueBytes))
        return false;
    return updateFile(machineFile(), name, &text);
}

bool regDeleteMachineValue(const std::string& name) {
    return updateFile(machineFile(), name, nullptr);
}

/*
 * Moves whole files between disk and a byte vector; failure gives false and a message naming the
 * path. An owning handle closes the file on early returns, while a completed write closes it by
 * hand to see the result.
 */
#include "tools/tarvo-host/FileAccess.h"

#include <cstdio>
#include <memory>

#include "tools/tarvo-host/FileOpen.h"

namespace tarvohost {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, bool write) { return File(openFileUtf8(path, write)); }

}  // namespace

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
                   std::size_t maxBytes) {
    File f = openFile(path, false);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    bytes.clear();
    unsigned char buffer[65536];
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof(buffer), f.get());
        if (n == 0) break;
        // Tested before the append, so bytes never outgrows maxBytes; a refusal leaves the chunks
        // read so far in it.
        if (bytes.size() + n > maxBytes) {
            error = path + " is too large";
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // A count of 0 means end of file or a read error; ferror tells them apart.
    if (std::ferror(f.get())) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    File f = openFile(path, true);
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        error = "cannot write " + path;
        return false;
    }
    // Buffered data may reach the disk only now, so a full disk can first show here; release()
    // keeps the deleter from closing again.
    if (std::fclose(f.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tarvohost

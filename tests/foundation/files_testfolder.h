// A temporary folder for file tests, removed with everything in it at the end.
#pragma once

#include "foundation/files/NativePath.h"
#include "foundation/files/PathName.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

// Creates a uniquely named folder under the system's temporary directory and deletes it with its
// contents when the object goes out of scope. Files and subfolders are made from UTF-8 names
// relative to root_, and path() gives the same places in the form the program uses. Copying is
// disabled because two objects would otherwise share one folder, and the first to be destroyed
// would remove it under the other.
class TestFolder {
public:
    TestFolder()
    {
        static std::atomic<int> serial{0};
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::string name = "tarvo-files-" + std::to_string(counterSeed()) + "-" +
                                     std::to_string(serial++);
            root_ = base / name;
            std::error_code ec;
            // create_directory also returns false, without an error, when the name already exists.
            // A folder left by another process is therefore not adopted: the loop goes on with the
            // next serial.
            if (std::filesystem::create_directory(root_, ec))
                return;
        }
    }
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& native() const { return root_; }

    // The folder, or a relative name inside it, as the program writes paths.
    PathName_c path(const std::string& relative = std::string()) const
    {
        const PathName_c folder(programForm(root_));
        return relative.empty() ? folder : joinPath(folder, PathName_c(relative));
    }

    void makeFolder(const std::string& relative) const
    {
        std::filesystem::create_directories(root_ / std::filesystem::u8path(relative));
    }
    void writeFile(const std::string& relative, const std::string& bytes) const
    {
        // Opening a file does not create its parent folders, so makeFolder has to run first for a
        // nested name. Binary mode keeps line ends as given.
        std::ofstream out(root_ / std::filesystem::u8path(relative), std::ios::binary);
        out << bytes;
    }

    static std::string programForm(const std::filesystem::path& p)
    {
#ifdef _WIN32
        return p.u8string();
#else
        return posixToWindowsPath(p.u8string());
#endif
    }

private:
    static long counterSeed()
    {
        return static_cast<long>(
            std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
    }
    std::filesystem::path root_;
};

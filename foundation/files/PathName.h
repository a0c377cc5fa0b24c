// Path names as the program passes them around.
//
// A PathName_c holds a UTF-8 path text in Windows form ('\' separators, optional drive
// letter) and a flag that tells whether it is absolute. Every construction from text and
// every assignment of text cleans the text first (see sanitize), so a PathName_c never
// holds a character Windows refuses in names. Copies keep text and flag as they are.
//
// All path logic works on this Windows form on every build; the file layer maps it to
// the system's own form at its edge (see FileSys.h).
//
// Thread: none of these operations touch shared state; any thread may use them on its
// own objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PathName_c {
public:
    PathName_c() = default;
    PathName_c(const std::string& text);  // NOLINT: implicit on purpose, paths come from text
    PathName_c(const char* text);         // NOLINT: a null pointer gives the empty path

    void assign(const std::string& text);
    void assign(const char* text);

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    bool isAbsolute() const { return absolute_; }

    // The byte at index; 0 at or beyond the end.
    char getCharAt(std::size_t index) const;

    // The cleaned form of a text: '*', '|', '"', '?' become '_', '/' becomes '\',
    // every ':' from index 2 on is dropped, and a leading ':' turns into a blank after
    // which the text is trimmed of blanks at both ends.
    static std::string sanitize(const std::string& text);

    // Recomputes the absolute flag from the text: "X:\..." or "\...".
    void updateAbsolute();

    // True for a drive root such as "C:\".
    bool isRoot() const;

    // The text after the last '.' of the whole text; empty without a '.' or when the
    // '.' is the last character. A '.' in a folder name counts too.
    std::string getExtension() const;

    // The part after the last '\'; the empty path when the text ends with '\';
    // the path itself when it holds no '\'.
    PathName_c getFileName() const;

    // The part before the last '\'; a root or a path without '\' gives itself.
    PathName_c getParentFolder() const;

    // The path without the extension of its last element.
    PathName_c stripExtension() const;

    bool operator==(const PathName_c& other) const { return text_ == other.text_; }
    bool operator!=(const PathName_c& other) const { return text_ != other.text_; }

private:
    std::string text_;
    bool absolute_ = false;
};

// The empty path that path operations stand for when the part asked for is missing.
extern const PathName_c gEmptyPath;

// folder + '\' + name; an absolute name stands alone, an empty side gives the other.
PathName_c joinPath(const PathName_c& folder, const PathName_c& name);

// Sort order of folder lists: ASCII letters without case, bytes compared as signed
// values (so letters outside ASCII sort first); a prefix sorts before the longer text.
bool pathLessNoCase(const PathName_c& a, const PathName_c& b);

// 1 the path exists, 0 it does not, -1 access denied, -2 any other error.
// Thread: any thread (asks the file system).
int32_t getPathStatus(const std::string& path);

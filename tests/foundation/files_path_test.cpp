/*
 * Pins down the text rules for paths: how an assigned path is cleaned, how it is split, joined and
 * ordered, and how the Windows form converts to POSIX and back. Most tests walk a table of inputs
 * and expected results, with SCOPED_TRACE naming the row that failed. No files are created, and
 * the conversions receive the drive root as an argument, so they do not depend on the setting used
 * for file access.
 */
#include "foundation/files/NativePath.h"
#include "foundation/files/PathName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The flags describe the cleaned text. Absolute means a letter, colon and backslash at the start,
// or a backslash with something after it: "\x" is absolute, but "\", "C:" and "1:\a" are not. Root
// is true only for a drive such as "C:\" with nothing behind it.
struct CleanCase {
    const char* input;
    const char* stored;
    bool absolute;
    bool root;
};

const CleanCase kCleanCases[] = {
    {"C:/a*b?c|d.fxp", "C:\\a_b_c_d.fxp", true, false},
    {"C:\\x:y", "C:\\xy", true, false},
    {":abc ", "abc", false, false},          // leading colon becomes a blank, then trimmed
    {" abc ", " abc ", false, false},        // no leading colon: blanks stay
    {"::abc", ":abc", false, false},         // only the first colon turns into a blank
    {"a:b:c", "a:bc", false, false},         // colon at index 1 stays
    {"\"quoted\"", "_quoted_", false, false},
    {"\\", "\\", false, false},
    {"\\x", "\\x", true, false},
    {"C:", "C:", false, false},
    {"C:\\", "C:\\", true, true},
    {"z:/", "z:\\", true, true},
    {"1:\\a", "1:\\a", false, false},
    {"C:\\a", "C:\\a", true, false},
    {"C:a", "C:a", false, false},
    {"", "", false, false},
    {":", "", false, false},
    {"//server/share", "\\\\server\\share", true, false},
};

TEST(PathNameClean, TableOfAssignments)
{
    for (const CleanCase& c : kCleanCases) {
        SCOPED_TRACE(c.input);
        const PathName_c constructed(c.input);
        PathName_c assigned("old");
        // Assigning over an old value must give the same text and flags as constructing, with
        // nothing left of "old".
        assigned.assign(c.input);
        // The cast gives both pointers the same type; with different types the braced list could
        // not be deduced.
        for (const PathName_c* p : {&constructed, static_cast<const PathName_c*>(&assigned)}) {
            EXPECT_EQ(p->text(), c.stored);
            EXPECT_EQ(p->isAbsolute(), c.absolute);
            EXPECT_EQ(p->isRoot(), c.root);
        }
        EXPECT_EQ(PathName_c::sanitize(c.input), c.stored);
    }
}

TEST(PathNameClean, NullAndCopies)
{
    const PathName_c fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    const PathName_c a("C:\\dir\\f.fxp");
    const PathName_c b = a;
    EXPECT_EQ(b.text(), a.text());
    EXPECT_TRUE(b.isAbsolute());
    EXPECT_EQ(a.getCharAt(0), 'C');
    // Reading at or beyond the length gives a zero character, so callers may look ahead without
    // checking the length.
    EXPECT_EQ(a.getCharAt(a.length()), '\0');
    EXPECT_EQ(a.getCharAt(a.length() + 10), '\0');
}

// The extension starts after the last dot, even one in a folder name: "C:\my.folder\file" gives
// "folder\file". Stripping is stricter and leaves that path alone, because its dot comes before
// the last separator. A path without a separator is its own parent, and so is "C:\".
struct SplitCase {
    const char* path;
    const char* extension;
    const char* fileName;
    const char* parent;
    const char* stripped;
};

const SplitCase kSplitCases[] = {
    {"bank.FXP", "FXP", "bank.FXP", "bank.FXP", "bank"},
    {"name.", "", "name.", "name.", "name"},
    {"C:\\my.folder\\file", "folder\\file", "file", "C:\\my.folder", "C:\\my.folder\\file"},
    {"C:\\dir\\", "", "", "C:\\dir", "C:\\dir\\"},
    {"C:\\dir\\file", "", "file", "C:\\dir", "C:\\dir\\file"},
    {"C:\\dir", "", "dir", "C:", "C:\\dir"},
    {"C:\\", "", "", "C:\\", "C:\\"},
    {"file.fxp", "fxp", "file.fxp", "file.fxp", "file"},
    {"\\file", "", "file", "", "\\file"},
    {"C:\\a.b\\c", "b\\c", "c", "C:\\a.b", "C:\\a.b\\c"},
    {"C:\\a\\c.fxp", "fxp", "c.fxp", "C:\\a", "C:\\a\\c"},
    {".hidden", "hidden", ".hidden", ".hidden", ""},
    {"", "", "", "", ""},
};

TEST(PathNameSplit, TableOfPaths)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.path);
        const PathName_c p(c.path);
        EXPECT_EQ(p.getExtension(), c.extension);
        EXPECT_EQ(p.getFileName().text(), c.fileName);
        EXPECT_EQ(p.getParentFolder().text(), c.parent);
        EXPECT_EQ(p.stripExtension().text(), c.stripped);
    }
}

TEST(PathNameSplit, ParentOfDriveFolderIsNotAbsolute)
{
    // The cut falls before the backslash, leaving a bare drive, which does not count as absolute.
    const PathName_c parent = PathName_c("C:\\dir").getParentFolder();
    EXPECT_EQ(parent.text(), "C:");
    EXPECT_FALSE(parent.isAbsolute());
}

// An absolute name replaces the folder, be it "D:\y" or "\y". Otherwise one separator is put
// between the parts unless the folder already ends in one, and an empty part adds nothing.
struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};

const JoinCase kJoinCases[] = {
    {"C:\\dir", "x.fxp", "C:\\dir\\x.fxp"},
    {"C:\\dir\\", "x.fxp", "C:\\dir\\x.fxp"},
    {"C:\\dir", "D:\\y", "D:\\y"},
    {"C:\\dir", "\\y", "\\y"},
    {"C:\\dir", "", "C:\\dir"},
    {"", "x.fxp", "x.fxp"},
    {"rel", "sub\\x", "rel\\sub\\x"},
    {"", "", ""},
};

TEST(PathJoin, TableOfJoins)
{
    for (const JoinCase& c : kJoinCases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        const PathName_c j = joinPath(PathName_c(c.folder), PathName_c(c.name));
        EXPECT_EQ(j.text(), c.joined);
        // The flag has to match the joined text: "rel" with "sub\x" stays relative, while "C:\dir"
        // with "x.fxp" is absolute.
        EXPECT_EQ(j.isAbsolute(), PathName_c(c.joined).isAbsolute());
    }
}

TEST(PathOrder, CaseBlindSignedBytes)
{
    EXPECT_TRUE(pathLessNoCase(PathName_c("A"), PathName_c("b")));
    EXPECT_TRUE(pathLessNoCase(PathName_c("a"), PathName_c("B")));
    EXPECT_FALSE(pathLessNoCase(PathName_c("b"), PathName_c("A")));
    // When one name begins with the other, the shorter sorts first, whatever the case.
    EXPECT_TRUE(pathLessNoCase(PathName_c("ab"), PathName_c("ABC")));
    EXPECT_FALSE(pathLessNoCase(PathName_c("abc"), PathName_c("AB")));
    // Equal paths are not less than each other, which std::sort requires of its comparison.
    EXPECT_FALSE(pathLessNoCase(PathName_c("x"), PathName_c("x")));
    // A byte from 0x80 up is negative and sorts before ASCII.
    EXPECT_TRUE(pathLessNoCase(PathName_c("\xc3\xa4"), PathName_c("a")));
    EXPECT_FALSE(pathLessNoCase(PathName_c("a"), PathName_c("\xc3\xa4")));
    // '_' (0x5f) lies between the upper-case and lower-case letters: lower-casing puts
    // letters after it.
    EXPECT_TRUE(pathLessNoCase(PathName_c("_"), PathName_c("A")));
}

// The root takes the place of the drive, with no doubled separator if it already ends in one. It
// applies only when a drive letter is followed by a backslash or by nothing: "\x\y" and "C:rel\a"
// ignore it.
struct NativeCase {
    const char* windowsForm;
    const char* root;
    const char* posixForm;
};

const NativeCase kNativeCases[] = {
    {"C:\\x\\y.fxp", "", "/x/y.fxp"},
    {"D:\\x", "", "/x"},
    {"C:\\", "", "/"},
    {"C:", "", "/"},
    {"C:\\x", "/tmp/drive", "/tmp/drive/x"},
    {"C:\\x", "/tmp/drive/", "/tmp/drive/x"},
    {"C:\\", "/tmp/drive", "/tmp/drive/"},
    {"\\x\\y", "/tmp/drive", "/x/y"},
    {"C:rel\\a", "/tmp/drive", "rel/a"},
    {"rel\\a", "", "rel/a"},
    {"", "", ""},
};

TEST(NativePath, WindowsFormToPosix)
{
    for (const NativeCase& c : kNativeCases) {
        SCOPED_TRACE(std::string(c.windowsForm) + " root " + c.root);
        EXPECT_EQ(windowsToPosixPath(c.windowsForm, c.root), c.posixForm);
    }
}

TEST(NativePath, PosixToWindowsFormRoundTrips)
{
    const char* roots[] = {"", "/tmp/drive"};
    // "/tmp/drivex/y" begins with the same characters as the root but lies outside it, so
    // comparing the prefix alone would convert it wrongly.
    const char* paths[] = {"/home/u/a.fxp", "/tmp/drive/x/y", "/tmp/drive", "/tmp/drivex/y",
                           "rel/a", "/"};
    for (const char* root : roots) {
        for (const char* p : paths) {
            SCOPED_TRACE(std::string(p) + " root " + root);
            const std::string w = posixToWindowsPath(p, root);
            EXPECT_TRUE(w.find('/') == std::string::npos);
            const std::string back = windowsToPosixPath(w, root);
            // The root itself comes back with a trailing separator.
            if (std::string(p) == root)
                EXPECT_EQ(back, std::string(root) + "/");
            else
                EXPECT_EQ(back, p);
        }
    }
    EXPECT_EQ(posixToWindowsPath("/tmp/drive/x", "/tmp/drive"), "C:\\x");
    EXPECT_EQ(posixToWindowsPath("/home/x", ""), "C:\\home\\x");
    // A path outside the root gets no drive letter. As "C:\home\x" it would come back as
    // "/tmp/drive/home/x" instead of "/home/x".
    EXPECT_EQ(posixToWindowsPath("/home/x", "/tmp/drive"), "\\home\\x");
}

}  // namespace

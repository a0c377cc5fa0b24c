// The structures the Windows file dialogs run with: the initial folder in the dialog's own
// field and never the current folder, OFN_NOCHANGEDIR, the bare default extension (none for
// "*.*"), and the folder browser's fields. The dialogs themselves are modal and do not
// open here.

#include "foundation/dialogs/FileDialogFields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring text(const wchar_t* p) { return p ? std::wstring(p) : std::wstring(L"<null>"); }

TEST(FileDialogFields, OpenAndSaveDialogs)
{
    const std::string filter("ECS Module Parameters\0*.MOD\0\0", 29);
    OpenFileNameFields f;
    HWND owner = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    buildOpenFileName(f, owner, filter, "ECS", PathName_c("D:\\Banks\\New"),
                      dialogDefaultExtension("*.MOD"));
    const OPENFILENAMEW& o = f.ofn;
    EXPECT_EQ(o.lStructSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(o.hwndOwner, owner);
    EXPECT_EQ(std::wstring(o.lpstrFilter, 29), std::wstring(L"ECS Module Parameters\0*.MOD\0\0", 29));
    EXPECT_EQ(o.nFilterIndex, 1u);
    EXPECT_EQ(o.lpstrCustomFilter, nullptr);
    EXPECT_EQ(o.lpstrFile, f.result);
    EXPECT_EQ(o.nMaxFile, 260u);
    EXPECT_EQ(o.lpstrFile[0], L'\0');
    EXPECT_EQ(o.lpstrFileTitle, nullptr);
    EXPECT_EQ(text(o.lpstrInitialDir), L"D:\\Banks\\New");
    EXPECT_EQ(text(o.lpstrTitle), L"ECS");
    EXPECT_EQ(o.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_PATHMUSTEXIST |
                                          OFN_EXTENSIONDIFFERENT | OFN_HIDEREADONLY |
                                          OFN_NOCHANGEDIR));
    EXPECT_TRUE(o.Flags & OFN_NOCHANGEDIR);
    EXPECT_EQ(text(o.lpstrDefExt), L"MOD");

    // No remembered folder, a "*.*" pattern, a non-ASCII title.
    OpenFileNameFields g;
    buildOpenFileName(g, nullptr, std::string("Any File\0*.*\0\0", 14), "Gr\xc3\xbc\xc3\x9f""e",
                      PathName_c(), dialogDefaultExtension("*.*"));
    EXPECT_EQ(g.ofn.lpstrInitialDir, nullptr);
    EXPECT_EQ(g.ofn.lpstrDefExt, nullptr);
    EXPECT_EQ(text(g.ofn.lpstrTitle), L"Gr\u00fc\u00dfe");
    EXPECT_EQ(g.ofn.hwndOwner, nullptr);
    buildOpenFileName(g, nullptr, filter, "x", PathName_c("C:\\"), dialogDefaultExtension("*.fxp"));
    EXPECT_EQ(text(g.ofn.lpstrInitialDir), L"C:\\");
    EXPECT_EQ(text(g.ofn.lpstrDefExt), L"fxp");
}

TEST(FileDialogFields, FolderBrowser)
{
    BrowseInfoFields b;
    buildBrowseInfo(b, nullptr, "Choose a folder");
    EXPECT_EQ(b.info.hwndOwner, nullptr);
    EXPECT_EQ(b.info.pidlRoot, nullptr);
    EXPECT_EQ(text(b.info.lpszTitle), L"Choose a folder");
    EXPECT_EQ(b.info.ulFlags, 0x41u);
}

}  // namespace

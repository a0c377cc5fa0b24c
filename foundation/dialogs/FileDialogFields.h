// The structures the Windows file dialogs are run with, built by plain functions so that
// their fields can be checked without opening a dialog. Built only for Windows.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "foundation/dialogs/FileDialog.h"

// OPENFILENAMEW for the open and save dialogs, with the texts it points at. The structure
// points into this object: fill it in place and do not copy it.
struct OpenFileNameFields {
    OpenFileNameFields() = default;
    OpenFileNameFields(const OpenFileNameFields&) = delete;
    OpenFileNameFields& operator=(const OpenFileNameFields&) = delete;

    std::wstring filter;     // keeps the filter's inner zeros
    std::wstring title;
    std::wstring folder;     // initial folder; empty: none
    std::wstring extension;  // default extension, bare; empty: none
    wchar_t result[FileDialog_c::kResultUnits] = {};
    OPENFILENAMEW ofn = {};
};

// Flags of both file dialogs. OFN_NOCHANGEDIR: the dialog leaves the process's current
// folder (the host's) where it was.
constexpr DWORD kFileDialogFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_EXTENSIONDIFFERENT |
                                   OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

void buildOpenFileName(OpenFileNameFields& f, HWND owner, const std::string& filter,
                       const char* title, const PathName_c& initialFolder,
                       const std::string& defaultExtension);

// BROWSEINFOW for the folder dialog, with its title text. Fill in place, do not copy.
struct BrowseInfoFields {
    BrowseInfoFields() = default;
    BrowseInfoFields(const BrowseInfoFields&) = delete;
    BrowseInfoFields& operator=(const BrowseInfoFields&) = delete;

    std::wstring title;
    BROWSEINFOW info = {};
};

constexpr UINT kFolderDialogFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;

void buildBrowseInfo(BrowseInfoFields& f, HWND owner, const char* title);
#endif

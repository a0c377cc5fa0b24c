// The Windows file dialogs: GetOpenFileNameW, GetSaveFileNameW and the folder browser.
//
// The process's current folder belongs to the host and is never changed here: the
// remembered folder is the dialog's initial folder, and OFN_NOCHANGEDIR keeps the dialog
// from moving the current folder to the pick.

#include "foundation/dialogs/FileDialog.h"
#include "foundation/dialogs/FileDialogFields.h"

#include <ole2.h>

#include <cstring>
#include <string>

#include "foundation/files/WinPath.h"
#include "foundation/text/Utf.h"

namespace {
std::wstring wide(const std::string& utf8) {
    const std::u16string units = utf8ToU16(utf8);  // keeps inner zeros
    return std::wstring(units.begin(), units.end());
}
}  // namespace

void buildOpenFileName(OpenFileNameFields& f, HWND owner, const std::string& filter,
                       const char* title, const PathName_c& initialFolder,
                       const std::string& defaultExtension) {
    f.filter = wide(filter);
    f.title = wide(title ? title : "");
    f.folder = wide(initialFolder.text());
    f.extension = wide(defaultExtension);
    std::memset(f.result, 0, sizeof(f.result));
    std::memset(&f.ofn, 0, sizeof(f.ofn));
    f.ofn.lStructSize = sizeof(f.ofn);
    f.ofn.hwndOwner = owner;
    f.ofn.lpstrFilter = f.filter.c_str();
    f.ofn.nFilterIndex = 1;
    f.ofn.lpstrFile = f.result;
    f.ofn.nMaxFile = FileDialog_c::kResultUnits;
    f.ofn.lpstrInitialDir = f.folder.empty() ? nullptr : f.folder.c_str();
    f.ofn.lpstrTitle = f.title.c_str();
    f.ofn.Flags = kFileDialogFlags;
    f.ofn.lpstrDefExt = f.extension.empty() ? nullptr : f.extension.c_str();
}

void buildBrowseInfo(BrowseInfoFields& f, HWND owner, const char* title) {
    f.title = wide(title ? title : "");
    std::memset(&f.info, 0, sizeof(f.info));
    f.info.hwndOwner = owner;
    f.info.lpszTitle = f.title.c_str();
    f.info.ulFlags = kFolderDialogFlags;
}

namespace filedialog_native {

bool runDialog(int32_t mode, void* ownerWindow, const std::string& filter, const char* title,
               const PathName_c& initialFolder, const std::string& defaultExtension,
               std::string& chosen) {
    chosen.clear();
    HWND owner = static_cast<HWND>(ownerWindow);
    wchar_t* result = nullptr;
    OpenFileNameFields file;
    wchar_t folderResult[FileDialog_c::kResultUnits] = {};
    if (mode == FileDialog_c::kModeOpen || mode == FileDialog_c::kModeSave) {
        buildOpenFileName(file, owner, filter, title, initialFolder, defaultExtension);
        const BOOL ok = mode == FileDialog_c::kModeOpen ? GetOpenFileNameW(&file.ofn)
                                                        : GetSaveFileNameW(&file.ofn);
        if (!ok) {
            return false;
        }
        result = file.result;
    } else {
        // The folder browser needs OLE on this thread; every successful initialisation
        // (also "already initialised") is balanced before returning.
        const HRESULT ole = OleInitialize(nullptr);
        BrowseInfoFields browse;
        buildBrowseInfo(browse, owner, title);
        LPITEMIDLIST list = SHBrowseForFolderW(&browse.info);
        BOOL ok = FALSE;
        if (list) {
            ok = SHGetPathFromIDListW(list, folderResult);
            CoTaskMemFree(list);
        }
        if (SUCCEEDED(ole)) {
            OleUninitialize();
        }
        if (!ok) {
            return false;
        }
        result = folderResult;
    }
    result[FileDialog_c::kResultUnits - 1] = L'\0';
    chosen = fromWidePath(result);
    return !chosen.empty();
}

}  // namespace filedialog_native

// The Windows file dialogs: GetOpenFileNameW, GetSaveFileNameW and the folder browser.

#include "foundation/dialogs/FileDialog.h"

#include <windows.h>
#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "foundation/files/FileSys.h"
#include "foundation/text/Utf.h"

namespace filedialog_native {

bool runDialog(int32_t mode, void* ownerWindow, const std::string& filter, const char* title,
               const PathName_c& initialFolder, const std::string& defaultExtension,
               std::string& chosen) {
    chosen.clear();
    HWND owner = static_cast<HWND>(ownerWindow);
    const std::u16string wideFilter = utf8ToU16(filter);  // keeps the inner zeros
    const std::u16string wideTitle = utf8ToU16(title ? title : "");
    const std::u16string wideFolder = utf8ToU16(initialFolder.text());
    const std::u16string wideExt = utf8ToU16(defaultExtension);
    // The zeros matter on input too: the file dialogs read this buffer as the initial file name,
    // and an empty string leaves the name field blank.
    wchar_t result[FileDialog_c::kResultUnits] = {};
    if (mode == FileDialog_c::kModeOpen || mode == FileDialog_c::kModeSave) {
        if (!initialFolder.empty()) {
            FileSys_c::setCurrentFolder(initialFolder);
        }
        OPENFILENAMEW ofn;
        // Fields not set below must be null or 0, since the system reads the whole structure.
        std::memset(&ofn, 0, sizeof(ofn));
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        // The casts work because wchar_t has 16 bits on Windows, like char16_t. The structure only
        // borrows these texts, so the wide strings have to stay alive until the dialog returns.
        ofn.lpstrFilter = reinterpret_cast<const wchar_t*>(wideFilter.c_str());
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = result;
        ofn.nMaxFile = FileDialog_c::kResultUnits;
        ofn.lpstrInitialDir =
            initialFolder.empty() ? nullptr : reinterpret_cast<const wchar_t*>(wideFolder.c_str());
        ofn.lpstrTitle = reinterpret_cast<const wchar_t*>(wideTitle.c_str());
        // OFN_OVERWRITEPROMPT is left out because FileDialog_c::run asks that question itself;
        // setting it would ask twice. OFN_PATHMUSTEXIST covers only the folder, so an open can
        // return the name of a file that does not exist.
        ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_EXTENSIONDIFFERENT | OFN_HIDEREADONLY;
        ofn.lpstrDefExt = reinterpret_cast<const wchar_t*>(wideExt.c_str());
        const BOOL ok = mode == FileDialog_c::kModeOpen ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
        if (!ok) {
            return false;
        }
    } else {
        // BIF_NEWDIALOGSTYLE needs OLE initialised on the calling thread, so this has to come
        // before SHBrowseForFolderW.
        OleInitialize(nullptr);
        BROWSEINFOW info;
        std::memset(&info, 0, sizeof(info));
        info.hwndOwner = owner;
        info.lpszTitle = reinterpret_cast<const wchar_t*>(wideTitle.c_str());
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        LPITEMIDLIST list = SHBrowseForFolderW(&info);
        if (!list) {
            return false;
        }
        // The call takes no buffer size and expects room for MAX_PATH (260) units, so kResultUnits
        // must not become smaller. The result is kept in ok so that the item list is freed on
        // failure as well.
        const BOOL ok = SHGetPathFromIDListW(list, result);
        CoTaskMemFree(list);
        if (!ok) {
            return false;
        }
    }
    result[FileDialog_c::kResultUnits - 1] = L'\0';
    chosen = wideToUtf8(reinterpret_cast<const char16_t*>(result));
    return !chosen.empty();
}

}  // namespace filedialog_native

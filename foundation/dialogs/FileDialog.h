#pragma once
// FileDialog_c: the system's file dialogs (open a file, save a file, choose a folder). The
// last folder is remembered in the settings store under the dialog's remember-name, so two
// dialogs with the same name share it.
//
// Windows: GetOpenFileNameW / GetSaveFileNameW / SHBrowseForFolderW. Elsewhere no dialog
// exists and every run is cancelled, unless a test has scripted an answer
// (pushFileDialogAnswer), which works on every build and opens no dialog.
//
// Every failure, cancellation and refusal gives the empty path and writes nothing.
//
// A dialog never changes the process's current folder (it belongs to the host): the
// remembered folder goes to the dialog's own initial-folder field, and the dialog is told
// not to move the current folder either.
//
// Thread: GUI thread (the dialogs are modal and block their caller).

#include <cstdint>
#include <string>

#include "foundation/files/PathName.h"
#include "foundation/files/PatternList.h"

// Whoever runs a dialog: its window becomes the dialog's owner window (null: none).
class FileDialogOwner_i {
public:
    virtual ~FileDialogOwner_i() = default;
    virtual void* getDialogOwnerWindow() = 0;
};

class FileDialog_c {
public:
    enum : int32_t { kModeOpen = 0, kModeSave = 1, kModeFolder = 2 };
    static constexpr int32_t kFilterBytes = 261;       // the whole type filter
    static constexpr int32_t kDescriptionBytes = 259;  // its description part
    static constexpr int32_t kResultUnits = 260;       // UTF-16 units of a chosen path
    static constexpr const char* kDefaultRememberName = "FileDialog";

    explicit FileDialog_c(FileDialogOwner_i* owner);
    virtual ~FileDialog_c();
    FileDialog_c(const FileDialog_c&) = delete;
    FileDialog_c& operator=(const FileDialog_c&) = delete;

    // The chosen file or folder; empty when nothing was chosen.
    virtual PathName_c run();
    // Ignored for null; otherwise the dialog keeps its own copy of the name.
    virtual void setRememberName(const char* name);
    virtual void setPatterns(const PatternList_c& patterns);
    virtual void setPatternText(const char* text);

    // The type filter: description, 0, the patterns joined by ';', 0, 0 (at most
    // kFilterBytes bytes; a longer one is cut inside the patterns, whole patterns first).
    std::string buildFilter() const;

    const std::string& getRememberName() const { return rememberName_; }
    const PatternList_c& getPatterns() const { return patterns_; }
    const PathName_c& getLastFolder() const { return lastFolder_; }

    // Set by the owner before a run; the texts must live as long as the run.
    const char* title = "File Dialog";
    const char* description = "Any File";
    int32_t mode = kModeOpen;

private:
    PatternList_c patterns_{"*.*"};
    std::string rememberName_ = kDefaultRememberName;
    PathName_c lastFolder_;
    FileDialogOwner_i* owner_;
};

// The default extension a dialog appends to a typed name: the bare extension of a pattern
// ("*.MOD" gives "MOD", "fxp" stays "fxp"); none for a pattern whose extension is a
// wildcard ("*.*", "*").
std::string dialogDefaultExtension(const std::string& pattern);
// The folder a pick is remembered under: the chosen folder (folder mode) or the chosen
// file's folder; a drive root stays a root ("C:\", never the drive-relative "C:").
PathName_c dialogFolderOfPick(const PathName_c& chosen, int32_t mode);

// ---- scripted answers, for tests (every build) ----
// The next run returns this path as if the user had picked it (an empty path: cancelled).
void pushFileDialogAnswer(const std::string& path);
void clearFileDialogAnswers();
// Runs so far that took a scripted answer or were cancelled for want of a dialog.
int32_t fileDialogRunCount();

// The system side: runs the dialog; false when nothing was chosen. One file per system.
namespace filedialog_native {
bool runDialog(int32_t mode, void* ownerWindow, const std::string& filter, const char* title,
               const PathName_c& initialFolder, const std::string& defaultExtension,
               std::string& chosen);
}  // namespace filedialog_native

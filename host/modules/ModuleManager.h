#pragma once
// ModuleManager_c: module files and the two part clipboards of a plug-in object. A module
// file holds the parameter-set block of one part's set for one instance and nothing else;
// the clipboards hold one such block each and are shared by every plug-in object of the
// process. A module file is read over the current values (the set is not reset first).
//
// Files are outside input: only a regular file is read, and only when its type code is the
// part's and its size word matches the file; anything else fails and changes nothing.
// A save replaces the old file only with a complete new one; a save that cannot be
// completed leaves the old file as it was, says so in a message box and answers false.
//
// Thread: GUI thread (the editor's menus through the controller part); the clipboards are
// not locked.

#include <cstdint>
#include <memory>

#include "foundation/dialogs/FileDialog.h"
#include "foundation/files/PathName.h"

class Part_c;
class Synth;

class ModuleManager_c {
public:
    enum : int32_t {
        kModuleLoad = 0,
        kModuleSave = 1,
        kModuleCopyA = 2,
        kModulePasteA = 3,
        kModuleCopyB = 4,
        kModulePasteB = 5,
        kModuleResetSet = 6,
    };
    static constexpr int32_t kClipboardBytes = 17408;
    static constexpr int32_t kMaxClipBlock = 16384;  // blocks are below this size
    // Largest module file read (bytes).
    static constexpr int32_t kMaxFileBytes = 4000000;
    static constexpr const char* kEcsModuleName = "ECS";

    explicit ModuleManager_c(Synth* owner);
    virtual ~ModuleManager_c();
    ModuleManager_c(const ModuleManager_c&) = delete;
    ModuleManager_c& operator=(const ModuleManager_c&) = delete;

    void runCommand(Part_c* part, int32_t instance, int32_t command, const char* moduleName);
    bool loadFile(Part_c* part, const PathName_c& path, int32_t instance);
    bool saveFile(Part_c* part, const PathName_c& path, int32_t instance);
    bool copyToBuffer(Part_c* part, int32_t instance, uint8_t* clipboard);
    bool pasteFromBuffer(Part_c* part, int32_t instance, const uint8_t* clipboard);

    FileDialog_c& dialog() { return dialog_; }
    // The process-wide clipboards (kClipboardBytes each, zeroed at first use).
    static uint8_t* clipboardA();
    static uint8_t* clipboardB();

private:
    Synth* owner_;
    FileDialog_c dialog_;
    char productName_[64] = {};
};

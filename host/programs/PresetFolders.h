#pragma once
// PresetFolders_c: what a plug-in object keeps to browse its preset folders. A bank is a
// folder of program files; the bank root is the folder that holds the bank folders. Each
// instrument has a bank list (the sub-folders of the bank root) and a program list (the
// program files of its bank), both sorted without regard to case.
//
// The machine's default preset path is remembered once per process (rememberedPresetPath)
// and shared by every plug-in object; the machine-wide settings keep it across processes.
//
// Thread: GUI thread (the lists read the disk).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/files/FolderList.h"
#include "foundation/files/PathName.h"

class PresetFolders_c {
public:
    static constexpr const char* kProgramPattern = "FXP";
    static constexpr const char* kPlaceholder = "empty";

    // One bank list and one program list per instrument, each of at most maxEntries names.
    void setup(int32_t instruments, int32_t maxEntries);
    bool hasLists() const { return !programLists.empty(); }
    // The lists of an instrument (clamped); null before setup.
    FolderList_c* programList(int32_t instrument);
    FolderList_c* bankList(int32_t instrument);

    std::vector<FolderList_c> programLists;
    std::vector<FolderList_c> bankLists;
    PathName_c pluginFolder;   // folder of the plug-in's library; empty until known
    PathName_c bankRoot;       // parent of the bank folders
};

// The process-wide remembered default preset path. Any thread; guarded by a lock.
bool rememberedPresetPathKnown();
PathName_c getRememberedPresetPath();
void setRememberedPresetPath(const PathName_c& path);
// Tests: forget it, as in a new process.
void forgetRememberedPresetPath();

// Synth: opening the default bank folder at first use, the machine's default preset, the
// plug-in folder and the registry folders of module files.
//
// The default preset path is remembered once per process and shared by every plug-in
// object; the machine-wide settings keep it across processes. The bank root (the folder of
// the bank folders) is the parent of the parent of that path.
//
// Only an existing program file becomes the default: a bank folder without programs stores
// nothing (its list's placeholder text is no file), and a stored default that names no
// existing file counts as unset, so a bank installed later still loads and becomes the
// default, also where an older version stored the placeholder.
//
// Thread: GUI thread (resume, the host's program-name request).

#include <cstdio>
#include <string>

#include "foundation/files/FileSys.h"
#include "foundation/params/ParaSet.h"
#include "foundation/registry/Registry.h"
#include "host/programs/LibraryModule.h"
#include "host/synth/Synth.h"

const PathName_c& Synth::getBaseFolder() {
    if (presetFolders.pluginFolder.empty()) {
        presetFolders.pluginFolder = FileSys_c::getModuleFileFolder(thisLibraryModule());
    }
    return presetFolders.pluginFolder;
}

void Synth::openBankFolder(const PathName_c& folder, bool keepRemembered) {
    loadSystemSettings();
    const PathName_c& base = getBaseFolder();
    PathName_c bankFolder = folder;
    if (!folder.isAbsolute()) {
        if (base.empty()) {
            return;
        }
        bankFolder = joinPath(base, folder);
    }
    loadFirstProgramEach(bankFolder, keepRemembered);
    banksInitialised = true;
}

void Synth::loadFirstProgramEach(const PathName_c& folder, bool keepRemembered) {
    requestProgramChange(0);
    ensurePresetLists();
    for (int32_t i = 0; i < instrumentCount; ++i) {
        FolderList_c* list = presetFolders.programList(i);
        if (!list) {
            return;
        }
        list->setFolder(folder, false);
        // An empty list offers no first program (getEntryPath would give the placeholder);
        // the remembered default may still name one.
        const PathName_c first = list->count() > 0 ? list->getEntryPath(0, true) : PathName_c();
        const PathName_c file = getPresetFolder(first, keepRemembered);
        if (!file.empty()) {
            loadProgramFile(i, file);
        }
    }
}

PathName_c Synth::getPresetFolder(const PathName_c& path, bool keepRemembered) {
    if (!rememberedPresetPathKnown()) {
        PathName_c stored;
        if (ParaSet_c* set = sysGlo.getParaSet()) {
            set->getPath(0, SysGlo_c::kRowDefaultPresetPath, stored);
        }
        setRememberedPresetPath(PathName_c(stored.text()));
    }
    PathName_c remembered = getRememberedPresetPath();
    const bool usable = FileSys_c::isRegularFile(remembered);
    if (!usable || !keepRemembered) {
        if (FileSys_c::isRegularFile(path)) {
            setDefaultPresetPath(path);
            setRememberedPresetPath(path);
            remembered = path;
        } else if (!usable) {
            remembered = PathName_c();  // nothing to load; what is stored stays until a file comes
        }
    }
    if (!remembered.empty()) {
        presetFolders.bankRoot = remembered.getParentFolder().getParentFolder();
    }
    return remembered;
}

void Synth::setDefaultPresetPath(const PathName_c& path) {
    if (!FileSys_c::isRegularFile(path)) {
        return;  // only an existing program file is a default
    }
    if (ParaSet_c* set = sysGlo.getParaSet()) {
        set->setPath(0, SysGlo_c::kRowDefaultPresetPath, path);
        sysGlo.parameterChanged(0, SysGlo_c::kRowDefaultPresetPath);
    }
    presetFolders.bankRoot = path.getParentFolder().getParentFolder();
}

void Synth::getRegistryFolder(const char* valueName, const PathName_c& defaultFolder) {
    if (!valueName || !*valueName) {
        return;
    }
    std::string text;
    if (!regGetString(valueName, text)) {
        regSetString(valueName, defaultFolder.text());
    }
}

void Synth::getModuleFolder(const char* moduleName) {
    const PathName_c& base = getBaseFolder();
    if (base.empty() || !moduleName || !*moduleName) {
        return;
    }
    const std::string valueName = std::string(namePrefix) + "Mod_" + moduleName;
    const PathName_c folder =
        joinPath(joinPath(base, PathName_c(std::string(namePrefix) + "Mod")), PathName_c(moduleName));
    getRegistryFolder(valueName.c_str(), folder);
}

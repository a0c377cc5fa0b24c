// Synth: choosing programs and banks from the preset folders, stepping through the program
// list, program names for the host, and moving a stored preset path into this machine's
// bank root.
//
// Selections by index are ignored for an instrument other than the one being edited, an
// index outside the list or an empty list. A program is loaded by writing its path into
// "Preset Load Path" and running that row's settings reaction, which reports a file that
// does not load.
//
// Stored paths come from projects and files made elsewhere: the names taken from them must
// name an entry inside a folder ("", ".", "..", names of dots and blanks only, and names
// with a separator are refused), so that a stored path never makes the lists scan a folder
// outside the bank root. A refused path leaves the lists as they are.
//
// Thread: GUI thread (the idle queue, the host's program-name request, resume, setChunk).

#include <cstring>
#include <string>

#include "foundation/params/ParaSet.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

namespace {
constexpr const char* kUnknownName = "unknown";
constexpr size_t kHostNameBytes = 23;  // the interface's 24-byte name field, zero excluded

// At most maxBytes bytes of text, never ending inside a UTF-8 sequence.
std::string cutWhole(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    return text.substr(0, n);
}

// A folder or file name that stays inside its folder. Windows drops trailing dots and
// blanks from a name, so "..." and ". ." mean what "." and ".." mean.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos) {
        return false;
    }
    return name.find_first_not_of(". ") != std::string::npos;
}

// No component of the path steps to the folder itself or its parent.
bool hasNoDotComponents(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part.find_first_not_of(". ") == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// A stored path whose file name and bank folder name are plain and that has no dot step.
bool staysInItsFolders(const PathName_c& path) {
    return isPlainName(path.getFileName().text()) &&
           isPlainName(path.getParentFolder().getFileName().text()) &&
           hasNoDotComponents(path.text());
}
}  // namespace

// Sizes the lists only once; later calls leave them alone even if the counts have changed. Before
// the instrument count is known, instrumentSets decides the number of lists.
void Synth::ensurePresetLists() {
    if (!presetFolders.hasLists()) {
        const int32_t lists = instrumentCount > 0 ? instrumentCount : instrumentSets;
        presetFolders.setup(lists, programCount > 0 ? programCount : 1);
    }
}

// Only stores the path and starts no load. The instrument is not clamped here, so callers pass one
// that is in range.
void Synth::writePresetLoadPath(int32_t instrument, const PathName_c& path) {
    if (ParaSet_c* set = synGloIns.getParaSet()) {
        set->setPath(instrument, SynGloIns_c::kRowPresetLoadPath, path);
    }
}

void Synth::setPresetLoadPath(int32_t instrument, const PathName_c& path) {
    if (path.empty() || instrumentCount <= 0) {
        return;
    }
    // The test for instrumentCount above keeps the upper bound from becoming -1. With 4
    // instruments, 7 becomes 3.
    instrument = instrument < 0 ? 0 : (instrument >= instrumentCount ? instrumentCount - 1 : instrument);
    writePresetLoadPath(instrument, path);
}

PathName_c Synth::getPresetLoadPath(int32_t instrument) {
    PathName_c out;
    if (instrumentCount <= 0) {
        return out;
    }
    instrument = instrument < 0 ? 0 : (instrument >= instrumentCount ? instrumentCount - 1 : instrument);
    if (ParaSet_c* set = synGloIns.getParaSet()) {
        set->getPath(instrument, SynGloIns_c::kRowPresetLoadPath, out);
    }
    return out;
}

void Synth::setGlobalPresetPath(const PathName_c& path) {
    ParaSet_c* set = synGlo.getParaSet();
    if (set && !path.empty()) {
        set->setPath(0, SynGlo_c::kRowMultiLoad, path);
    }
}

PathName_c Synth::getGlobalPresetPath() {
    PathName_c out;
    if (ParaSet_c* set = synGlo.getParaSet()) {
        set->getPath(0, SynGlo_c::kRowMultiLoad, out);
    }
    return out;
}

// The index must lie below both programCount and the number of files in the list, which can be
// smaller.
void Synth::selectProgram(int32_t instrument, int32_t program) {
    if (program < 0 || program >= programCount || instrument != currentInstrument) {
        return;
    }
    ensurePresetLists();
    FolderList_c* list = presetFolders.programList(instrument);
    if (!list || program >= list->count()) {
        return;
    }
    // While the flag is 0, selectListEntriesForPath requests no refresh. The old value is put back
    // afterwards, so a caller that had already switched the display off keeps it off and no update
    // is sent from here.
    const uint8_t displayWasOn = displayRefreshOn;
    displayRefreshOn = 0;
    setInstrumentSetting(instrument, SynGloIns_c::kRowProgram, program);
    // Must precede onSettingChanged, whose reaction loads the file named in this row.
    writePresetLoadPath(instrument, list->getEntryPath(program, true));
    setProgramIndex(program);
    onSettingChanged(instrument, &synGloIns, SynGloIns_c::kRowPresetLoadPath);
    displayRefreshOn = displayWasOn;
    if (displayWasOn && hostKind != kHostReaper) {
        updateHostDisplay();
    }
}

void Synth::selectBank(int32_t instrument, int32_t bank) {
    if (bank < 0 || instrument != currentInstrument) {
        return;
    }
    ensurePresetLists();
    FolderList_c* banks = presetFolders.bankList(instrument);
    FolderList_c* programs = presetFolders.programList(instrument);
    if (!banks || !programs || bank >= banks->count()) {
        return;
    }
    // Both rows are written before the new folder is read, so they change even when the bank turns
    // out to hold no program.
    setInstrumentSetting(instrument, SynGloIns_c::kRowBank, bank);
    setInstrumentSetting(instrument, SynGloIns_c::kRowProgram, 0);
    // The program list must move to the new bank first, or entry 0 below would still be a program
    // of the old one.
    programs->setFolder(banks->getEntryPath(bank, true), false);
    const PathName_c first = programs->count() > 0 ? programs->getEntryPath(0, true) : PathName_c();
    if (!first.empty()) {
        writePresetLoadPath(instrument, first);
        onSettingChanged(instrument, &synGloIns, SynGloIns_c::kRowPresetLoadPath);
        setProgramIndex(0);
    } else {
        // Nothing is loaded from an empty bank, so the changed rows are shown by asking for a
        // refresh directly.
        requestEditorRefresh();
    }
    currentBank = bank;
}

// Stops at both ends instead of wrapping. In a list of 5, up from 4 gives 5, is cut back to 4 and
// equals the current program, so nothing is loaded. A stored index beyond the list, such as 9,
// goes to 4 in either direction.
void Synth::stepProgram(int32_t instrument, bool up) {
    if (instrumentCount <= 0) {
        return;
    }
    ensurePresetLists();
    const FolderList_c* list = presetFolders.programList(instrument);
    if (!list || list->count() <= 0) {
        return;
    }
    const int32_t current = getInstrumentSetting(instrument, SynGloIns_c::kRowProgram);
    int32_t target = current + (up ? 1 : -1);
    if (target > list->count() - 1) {
        target = list->count() - 1;
    }
    if (target < 0) {
        target = 0;
    }
    if (target != current) {
        selectProgram(instrument, target);
    }
}

// False only for a null text or an index outside programCount. Past those checks a name is always
// written, "unknown" when the list has no title for the index. The first call may open the plug-in
// and load the banks, so it can take much longer than later ones.
bool Synth::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* text) {
    if (!text || index < 0 || index >= programCount) {
        return false;
    }
    text[0] = '\0';
    if (!opened) {
        open();
    }
    if (!banksInitialised) {
        CallScope call(*this);
        // Keeps selectListEntriesForPath from calling back into the host while the host is still
        // waiting for this name.
        displayRefreshOn = 0;
        initBanks();
        displayRefreshOn = 1;
    }
    ensurePresetLists();
    const FolderList_c* list = presetFolders.programList(getEditedInstrument());
    std::string title = list ? list->getEntryTitle(index) : std::string();
    if (title.empty()) {
        title = kUnknownName;
    }
    const std::string cut = cutWhole(title, kHostNameBytes);
    // cut has at most 23 bytes, so with its terminating zero at most 24 are written; text must
    // have room for them.
    std::memcpy(text, cut.c_str(), cut.size() + 1);
    return true;
}

void Synth::syncPresetListsFromPath(PathName_c& path) {
    if (path.empty() || presetFolders.bankRoot.empty()) {
        return;
    }
    const PathName_c bankFolder = path.getParentFolder().getFileName();
    const PathName_c file = path.getFileName();
    const bool hasFolder = path.text().find('\\') != std::string::npos;
    if (!hasFolder || !isPlainName(bankFolder.text()) || !isPlainName(file.text())) {
        path = PathName_c();  // nothing under the bank root: the lists stay as they are
        return;
    }
    path = joinPath(joinPath(presetFolders.bankRoot, bankFolder), file);
}

void Synth::selectListEntriesForPath(int32_t instrument, const PathName_c& path) {
    if (instrumentCount <= 0 || path.empty() || !staysInItsFolders(path)) {
        return;
    }
    instrument = instrument < 0 ? 0 : (instrument >= instrumentCount ? instrumentCount - 1 : instrument);
    ensurePresetLists();
    FolderList_c* banks = presetFolders.bankList(instrument);
    FolderList_c* programs = presetFolders.programList(instrument);
    if (!banks || !programs) {
        return;
    }
    int32_t bank = banks->selectPath(path, true);
    int32_t program = programs->selectPath(path, false);
    bank = bank < 0 ? 0 : bank;
    program = program < 0 ? 0 : program;
    setInstrumentSetting(instrument, SynGloIns_c::kRowBank, bank);
    setInstrumentSetting(instrument, SynGloIns_c::kRowProgram, program);
    if (instrument == currentInstrument) {
        setProgramIndex(program);
    }
    if (displayRefreshOn) {
        requestEditorRefresh();
        updateHostDisplay();
    }
}

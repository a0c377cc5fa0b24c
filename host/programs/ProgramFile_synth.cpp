// Synth: saving and loading program files. Both are started by writing a path into an
// instrument's "Preset Save Path" or "Preset Load Path" (the settings reaction calls them)
// and by the preset folder operations. After a successful save or load the reserved host
// parameter is nudged twice so that the host marks its project as changed.
//
// A save writes a complete new file beside the old one and only then puts it in the old
// one's place, so a full disk, a read-only folder or a size limit never leaves a cut file;
// such a failure is shown to the user and changes nothing else.
//
// Thread: GUI thread (the idle queue or a settings reaction).

#include <string>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/files/FileSys.h"
#include "foundation/params/ParaSet.h"
#include "foundation/runtime/Random.h"
#include "host/programs/ProgramFile.h"
#include "host/synth/Synth.h"

namespace {
constexpr const char* kSaveErrorCaption = "Vostrem Save Error";
constexpr const char* kSaveErrorText = "This preset could not be saved!\n";

// The second value of a nudge: a random position 0..1 times scale.
float nudgeValue(float scale) {
    return static_cast<float>(random15()) / static_cast<float>(kRandomMax) * scale;
}

// The title of the instrument's current program entry, "unknown" without one.
std::string currentProgramTitle(PresetFolders_c& folders, int32_t instrument, int32_t program) {
    const FolderList_c* list = folders.programList(instrument);
    std::string title = list ? list->getEntryTitle(program) : std::string();
    return title.empty() ? std::string("unknown") : title;
}
}  // namespace

bool Synth::saveProgramFile(int32_t instrument, const PathName_c& path) {
    void* data = nullptr;
    const int32_t size = getProgramChunk(instrument, &data);
    if (!data || size <= 0 || path.empty()) {
        return false;
    }
    const std::string name =
        currentProgramTitle(presetFolders, instrument, getInstrumentSetting(instrument, SynGloIns_c::kRowProgram));
    const std::vector<uint8_t> bytes =
        programfile::build(effectRecord.uniqueID, numParams, name.c_str(),
                           static_cast<const uint8_t*>(data), size);
    if (bytes.empty() || !FileSys_c::replaceFile(path, bytes.data(), bytes.size())) {
        showErrorBox(kSaveErrorCaption, presetErrorText(kSaveErrorText, path));
        return false;
    }
    if (getSystemSetting(SysGlo_c::kRowJumpToSaveDir) != 0) {
        selectListEntriesForPath(instrument, path);
        setPresetLoadPath(getEditedInstrument(), path);
    }
    if (nudgeParam >= 0) {
        AudioEffectX::setParameterAutomated(nudgeParam, 1.0f);
        AudioEffectX::setParameterAutomated(nudgeParam, nudgeValue(1.0f));
    }
    return true;
}

int32_t Synth::loadProgramFile(int32_t instrument, const PathName_c& path) {
    if (path.empty()) {
        return 0;
    }
    FileSys_c file;
    if (!file.open(path, true, true)) {
        return 0;
    }
    std::vector<uint8_t> chunk;
    const programfile::ReadResult read = programfile::readChunk(
        file.file(), [this](int32_t id) { return isAcceptedPresetId(id); }, chunk);
    file.close();
    if (read != programfile::ReadResult::kOk || chunk.empty()) {
        return 0;
    }
    int32_t result = setProgramChunk(instrument, chunk.data(), static_cast<int32_t>(chunk.size()));
    if (result < 0) {
        result = 0;  // a chunk that does not hold together: nothing was installed
    }
    if (result > 0) {
        setPresetLoadPath(instrument, path);
        selectListEntriesForPath(instrument, path);
        if (nudgeParam >= 0) {
            AudioEffectX::setParameterAutomated(nudgeParam, 1.0f);
            AudioEffectX::setParameterAutomated(nudgeParam, nudgeValue(0.9f));
        }
    }
    return result;
}

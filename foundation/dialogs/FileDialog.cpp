// FileDialog_c: the portable part (remembered folder, type filter, overwrite question,
// scripted answers).

#include "foundation/dialogs/FileDialog.h"

#include <deque>
#include <mutex>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/registry/Registry.h"

namespace {
// One lock guards both fields, so the count and the queue change together in takeScriptedAnswer.
struct Script {
    std::mutex lock;
    std::deque<std::string> answers;
    int32_t runs = 0;
};
Script& script() {
    static Script s;
    return s;
}
// Takes the next scripted answer; false when none is queued.
bool takeScriptedAnswer(std::string& out) {
    Script& s = script();
    std::lock_guard<std::mutex> hold(s.lock);
    // Counted before the queue is looked at, so a run that finds no answer still shows up in
    // fileDialogRunCount.
    ++s.runs;
    if (s.answers.empty()) {
        return false;
    }
    out = s.answers.front();
    s.answers.pop_front();
    return true;
}
// The lock is released on return, so another thread could take the answer before run() does; run()
// therefore also checks the result of takeScriptedAnswer.
bool haveScriptedAnswer() {
    Script& s = script();
    std::lock_guard<std::mutex> hold(s.lock);
    return !s.answers.empty();
}
}  // namespace

void pushFileDialogAnswer(const std::string& path) {
    Script& s = script();
    std::lock_guard<std::mutex> hold(s.lock);
    s.answers.push_back(path);
}

void clearFileDialogAnswers() {
    Script& s = script();
    std::lock_guard<std::mutex> hold(s.lock);
    s.answers.clear();
    s.runs = 0;
}

int32_t fileDialogRunCount() {
    Script& s = script();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.runs;
}

namespace {
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "X:" alone names the current folder of drive X, not its root: a remembered folder of
// that form means the root.
PathName_c rootedFolder(const PathName_c& folder) {
    const std::string& t = folder.text();
    if (t.size() == 2 && isAsciiLetter(t[0]) && t[1] == ':') {
        return PathName_c(t + "\\");
    }
    return folder;
}
}  // namespace

std::string dialogDefaultExtension(const std::string& pattern) {
    const size_t dot = pattern.rfind('.');
    const std::string ext = dot == std::string::npos ? pattern : pattern.substr(dot + 1);
    if (ext.find_first_of("*?") != std::string::npos) {
        return std::string();
    }
    return ext;
}

PathName_c dialogFolderOfPick(const PathName_c& chosen, int32_t mode) {
    return rootedFolder(mode == FileDialog_c::kModeFolder ? chosen : chosen.getParentFolder());
}

FileDialog_c::FileDialog_c(FileDialogOwner_i* owner) : owner_(owner) {}

FileDialog_c::~FileDialog_c() {
    // An empty folder is not written, so a dialog that never ran leaves the stored value alone.
    // The name held at this moment decides where the folder goes.
    if (!lastFolder_.empty()) {
        regSetString(rememberName_, lastFolder_.text());
    }
}

void FileDialog_c::setRememberName(const char* name) {
    if (name) {
        rememberName_ = name;
    }
}

void FileDialog_c::setPatterns(const PatternList_c& patterns) {
    patterns_.assign(patterns.sourceText());
}

void FileDialog_c::setPatternText(const char* text) {
    patterns_.assign(text ? text : "");
}

std::string FileDialog_c::buildFilter() const {
    std::string desc = description ? description : "";
    if (desc.size() > static_cast<size_t>(kDescriptionBytes)) {
        desc.resize(static_cast<size_t>(kDescriptionBytes));
    }
    std::string joined;
    for (const std::string& item : patterns_.items()) {
        if (!joined.empty()) {
            joined += ';';
        }
        joined += item;
    }
    // Room for the patterns: the whole filter is at most kFilterBytes with its three zeros.
    const size_t room = static_cast<size_t>(kFilterBytes) - desc.size() - 3;
    // With the default description "Any File" (8 bytes) room is 261 - 8 - 3 = 250. The search
    // starts at index room itself because a ';' exactly there still leaves room bytes of whole
    // patterns in front of it.
    if (joined.size() > room) {
        // Keep whole patterns where one fits, else cut the first one.
        size_t cut = joined.rfind(';', room);
        joined.resize(cut != std::string::npos ? cut : room);
    }
    std::string filter = desc;
    // The zeros are appended as characters because they are part of the content: size() counts
    // them, and the conversion in the Windows part needs them to survive.
    filter += '\0';
    filter += joined;
    filter += '\0';
    filter += '\0';
    return filter;
}

PathName_c FileDialog_c::run() {
    if (!owner_ || patterns_.empty() || mode < kModeOpen || mode > kModeFolder) {
        return PathName_c();
    }
    std::string remembered;
    if (regGetString(rememberName_, remembered)) {
        lastFolder_ = rootedFolder(PathName_c(remembered));
    } else {
        lastFolder_ = PathName_c();
    }
    std::string chosen;
    bool picked = false;
    if (haveScriptedAnswer()) {
        picked = takeScriptedAnswer(chosen) && !chosen.empty();
    } else {
        const std::string ext =
            patterns_.items().empty() ? std::string() : dialogDefaultExtension(patterns_.items()[0]);
        picked = filedialog_native::runDialog(mode, owner_->getDialogOwnerWindow(), buildFilter(),
                                              title ? title : "", lastFolder_, ext, chosen);
        if (!picked) {
            std::string unused;
            takeScriptedAnswer(unused);  // counts the run
        }
    }
    if (!picked || chosen.empty()) {
        return PathName_c();
    }
    const PathName_c result(chosen);
    if (mode == kModeSave && getPathStatus(result.text()) != 0 &&
        !askYesNo(title ? title : "", "Overwrite existing file ?")) {
        return PathName_c();
    }
    // The folder of the pick is remembered (the current folder is not moved by the dialog,
    // so it is taken from the pick itself).
    lastFolder_ = dialogFolderOfPick(result, mode);
    regSetString(rememberName_, lastFolder_.text());
    return result;
}

// Synth: the numeric commands of executeCommand (editor buttons and keys, touch areas,
// codes that came through the idle queue). A product adds its own codes by overriding
// executeCommand and passing the others on.

#include "foundation/files/PathName.h"
#include "foundation/parts/Part.h"
#include "host/synth/Commands.h"
#include "host/synth/Synth.h"

namespace {
// "Preset Load Path" of the per-instrument settings (one set per instrument).
constexpr int32_t kInsRowPresetLoadPath = 14;
}  // namespace

// GUI thread. a = -1 stands for the current instrument.
bool Synth::executeCommand(int32_t code, int32_t a, int32_t b, void* d) {
    CallScope call(*this);
    const int32_t instrument = a == -1 ? currentInstrument : a;
    switch (code) {
    case kCmdEditorKey:
        return onEditorKey(b % 256);
    case kCmdReloadPreset:
        // The host index a takes the file the current instrument's program came from.
        if (perInstrumentSettings) {
            PathName_c path;
            perInstrumentSettings->getPath(currentInstrument, kInsRowPresetLoadPath, path);
            setHostParamString(a, path);
        }
        return true;
    case kCmdNextProgram:
        stepProgram(instrument, true);
        return true;
    case kCmdPreviousProgram:
        stepProgram(instrument, false);
        return true;
    case kCmdToggleBackFrame:
        if (paramEditor) {
            paramEditor->toggleBackFrame();
        }
        return true;
    case kCmdPreviewNote: {
        Note_c note;
        if (d) {
            const Note_c* n = static_cast<const Note_c*>(d);
            note = Note_c(n->key, n->velocity);
        }
        previewNote(instrument, note);
        return true;
    }
    case kCmdForgetLearned:
        // Would remove the controller assignment of the last touched control; no control
        // is ever recorded as last touched, so there is nothing to forget.
        return true;
    case kCmdToggleOn:
    case kCmdToggleOff:
        if (paramEditor) {
            paramEditor->onToggleCommand(code == kCmdToggleOn);
        }
        return true;
    case kCmdModWheel:
        return true;
    default:
        return false;
    }
}

// GUI thread: left and right arrows step the current instrument's program.
bool Synth::onEditorKey(int32_t key) {
    switch (key) {
    case kEditorKeyLeft:
        return executeCommand(kCmdPreviousProgram, -1, 0, nullptr);
    case kEditorKeyRight:
        return executeCommand(kCmdNextProgram, -1, 0, nullptr);
    default:
        return false;
    }
}

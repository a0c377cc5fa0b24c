// Synth: what a changed setting does. Called after a parameter of a settings part changed,
// whatever changed it (host automation, the editor, MIDI controllers, a program or chunk
// load), and with -1 after a program was read, for the rows that follow a full refresh.
//
// Program and bank selections go through the idle queue; voice release and controller
// output through the audio queue. Program files are saved and loaded on the calling
// thread, except on the audio thread: a path row changed there (a controller assignment
// inside a processing block) is handed to the idle queue, since the audio thread never
// does file work.
//
// Thread: the thread of the change, under the instrument's parameter lock.

#include <cmath>
#include <string>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/files/PathName.h"
#include "foundation/params/ParaSet.h"
#include "foundation/parts/Part.h"
#include "host/instrument/Instrument.h"
#include "host/synth/Commands.h"
#include "host/synth/Synth.h"

namespace {
constexpr const char* kLoadErrorCaption = "Vostrem Load Error";
constexpr const char* kLoadErrorText = "This preset could not be loaded!\n";
constexpr size_t kLongestShownPath = 48;
constexpr size_t kShownHead = 16;
constexpr size_t kShownTail = 29;
constexpr int32_t kKeyboardSilent = 200000;  // "keyboard" values from here on play nothing
constexpr int32_t kTuningReference = 4400;   // tenths of Hz

int32_t clampMidi(int32_t v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }
}  // namespace

std::string Synth::presetErrorText(const char* lead, const PathName_c& path) {
    std::string shown = path.text();
    if (shown.size() > kLongestShownPath) {
        shown = shown.substr(0, kShownHead) + "..." + shown.substr(shown.size() - kShownTail);
    }
    return std::string(lead ? lead : "") + shown;
}

std::string Synth::presetLoadErrorText(const PathName_c& path) {
    return presetErrorText(kLoadErrorText, path);
}

void Synth::onSettingChanged(int32_t set, Part_c* part, int32_t param) {
    const bool all = param == -1;
    const bool glo = part != nullptr && part == &synGlo;
    const bool ins = part != nullptr && part == &synGloIns;
    ParaSet_c* gloSet = synGlo.getParaSet();
    ParaSet_c* insSet = synGloIns.getParaSet();
    const int32_t i = set;
    auto gloValue = [&](int32_t row) { return gloSet ? gloSet->getValue(0, row) : 0; };
    auto insValue = [&](int32_t row) { return insSet ? insSet->getValue(i, row) : 0; };
    auto gloRow = [&](int32_t row) { return glo && param == row; };
    auto insRow = [&](int32_t row) { return ins && param == row; };

    if (gloRow(SynGlo_c::kRowEditIns)) {
        const int32_t v = gloValue(SynGlo_c::kRowEditIns);
        if (callsInProgress.load() > 0 || constructing) {
            selectInstrument(v);
        } else {
            postIdleCommand(kCmdSelectInstrument, static_cast<int16_t>(v), 0, nullptr, nullptr,
                            kPushAppend);
        }
    }
    if (gloRow(SynGlo_c::kRowGloTune) || (all && gloSet)) {
        const int32_t t = gloValue(SynGlo_c::kRowGloTune);
        if (t > 0) {
            const float octaves4 = static_cast<float>(
                std::log(static_cast<double>(t) / kTuningReference) * 0.36067376022224085);
            tuningOctaves4.store(octaves4, std::memory_order_relaxed);
            tuningFactor.store(static_cast<float>(std::pow(2.0, 4.0 * static_cast<double>(octaves4))),
                               std::memory_order_relaxed);
        }
    }
    if (gloRow(SynGlo_c::kRowMidiCcMode) || (all && gloSet)) {
        const int32_t old = midiCcMode;
        midiCcMode = gloValue(SynGlo_c::kRowMidiCcMode);
        if (midiCcMode == old + 1) {
            postAudioCommand(kCmdSendCC, -1, -1, nullptr, nullptr, kPushReplace);
        }
    }
    if (gloRow(SynGlo_c::kRowKeyboard)) {
        const int32_t v = gloValue(SynGlo_c::kRowKeyboard);
        if (v < kKeyboardSilent) {
            // The settings part has one set: the keyboard plays the instrument being edited.
            playKeyboardNote(currentInstrument, NoteC_c(clampMidi(v / 1000), clampMidi(v % 1000), 0),
                             true);
        }
    }
    if (insRow(SynGloIns_c::kRowSolo)) {
        applyMuteSolo(i, true, 0, instrumentCount - 1, false);
    }
    if (insRow(SynGloIns_c::kRowMute)) {
        applyMuteSolo(i, false, 0, instrumentCount - 1, false);
    }
    if (insRow(SynGloIns_c::kRowOutputSelection)) {
        selectOutputPair(i);
    }
    if (insRow(SynGloIns_c::kRowBank)) {
        postIdleCommand(kCmdInstrumentBank, static_cast<int16_t>(i),
                        static_cast<int16_t>(insValue(SynGloIns_c::kRowBank)), nullptr, nullptr,
                        kPushAppend);
    }
    if (insRow(SynGloIns_c::kRowProgram)) {
        curProgram = getInstrumentSetting(currentInstrument, SynGloIns_c::kRowProgram);
        postIdleCommand(kCmdInstrumentProgram, static_cast<int16_t>(i),
                        static_cast<int16_t>(insValue(SynGloIns_c::kRowProgram)), nullptr, nullptr,
                        kPushAppend);
    }
    if (gloRow(SynGlo_c::kRowBank)) {
        postIdleCommand(kCmdGlobalBank, 0, static_cast<int16_t>(gloValue(SynGlo_c::kRowBank)),
                        nullptr, nullptr, kPushAppend);
    }
    if (gloRow(SynGlo_c::kRowProgram)) {
        const int32_t w = gloValue(SynGlo_c::kRowProgram);
        curProgram = w;
        postIdleCommand(kCmdGlobalProgram, 0, static_cast<int16_t>(w), nullptr, nullptr, kPushAppend);
    }
    if (insRow(SynGloIns_c::kRowPresetSavePath) || insRow(SynGloIns_c::kRowPresetLoadPath)) {
        if (isOnAudioThread()) {
            postIdleCommand(kCmdSettingReaction, static_cast<int16_t>(i), static_cast<int16_t>(param),
                            part, nullptr, kPushAppend);
        } else if (param == SynGloIns_c::kRowPresetSavePath) {
            PathName_c path;
            synGloIns.getPath(i, SynGloIns_c::kRowPresetSavePath, path);
            saveProgramFile(i, path);
        } else {
            PathName_c path;
            synGloIns.getPath(i, SynGloIns_c::kRowPresetLoadPath, path);
            if (!path.empty() && loadProgramFile(i, path) <= 0) {
                showErrorBox(kLoadErrorCaption, presetLoadErrorText(path));
            }
        }
    }
    Instrument_c* instrument = getInstrument(i);
    const bool insOrAll = ins || all;
    if (instrument && insOrAll && insSet && i >= 0 && i < instrumentCount) {
        if (all || param == SynGloIns_c::kRowReceiveModWheel) {
            instrument->enableModWheel(insValue(SynGloIns_c::kRowReceiveModWheel) != 0);
        }
        if (all || param == SynGloIns_c::kRowReceiveAftertouch) {
            instrument->enableAftertouch(insValue(SynGloIns_c::kRowReceiveAftertouch) != 0);
        }
        if (all || param == SynGloIns_c::kRowReceiveSustain) {
            instrument->enableSustain(insValue(SynGloIns_c::kRowReceiveSustain) != 0);
        }
        if (all || param == SynGloIns_c::kRowNoteFade) {
            postAudioCommand(kCmdNotesOff, static_cast<int16_t>(i), 0, nullptr, nullptr, kPushUnique);
            instrument->setTranspose(insValue(SynGloIns_c::kRowNoteFade));
        }
    }
}

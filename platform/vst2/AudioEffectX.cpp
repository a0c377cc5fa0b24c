/*
 * Routes the host's numbered requests to virtual operations and carries the plug-in's own
 * questions back through callHost. The dispatcher checks or copies the arguments its operations
 * need, and passes opcodes it has no case for to AudioEffect::dispatcher. Texts cross in both
 * directions through local scratch buffers, so neither side writes directly into the other's text
 * memory. Most answers are computed at the moment of the call from the effect record, the attached
 * editor or an override.
 */
#include "platform/vst2/AudioEffectX.h"

#include <cstring>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/EditorSnapshot.h"
#include "platform/vst2/HostText.h"

AudioEffectX::AudioEffectX(audioMasterCallback host, int32_t programs, int32_t params)
    : AudioEffect(host, programs, params) {}

namespace {

// Runs a getter that writes into a zeroed scratch buffer, then copies its text to the host's
// buffer of capacity bytes.
template <typename Getter>
intptr_t answerText(void* hostBuffer, std::size_t capacity, Getter getter) {
    // Refused before the getter runs, so a call without a buffer has no effect on the derived
    // class.
    if (hostBuffer == nullptr) {
        return 0;
    }
    char text[AudioEffect::kTextScratchSize];
    std::memset(text, 0, sizeof(text));
    bool ok = getter(text);
    // Ends the text even when the getter filled all 512 bytes; copyText depends on a terminator.
    text[sizeof(text) - 1] = '\0';
    // Copied whatever the getter returned: one that fails without writing gives the host an empty
    // string, not stale bytes.
    vst2::copyText(static_cast<char*>(hostBuffer), text, capacity);
    return ok ? 1 : 0;
}

// The getter works on a copy that starts with the host's own contents, so fields it leaves alone
// go back unchanged. The copy is written back even when the getter returns false, with both labels
// terminated. The host's record must span a whole VstPinProperties.
template <typename Getter>
intptr_t answerPin(void* hostRecord, Getter getter) {
    if (hostRecord == nullptr) {
        return 0;
    }
    VstPinProperties pin;
    std::memcpy(&pin, hostRecord, sizeof(pin));
    bool ok = getter(&pin);
    pin.label[sizeof(pin.label) - 1] = '\0';
    pin.shortLabel[sizeof(pin.shortLabel) - 1] = '\0';
    std::memcpy(hostRecord, &pin, sizeof(pin));
    return ok ? 1 : 0;
}

}  // namespace

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Shared by effString2Parameter and effCanDo, which fill it before use. The operations take a
    // plain char*, so they get a terminated copy they may modify without touching the host's
    // string.
    char text[kTextScratchSize];
    switch (opcode) {
    case effProcessEvents: {
        // No list or a negative count: nothing to take, and the answer is the same 1.
        auto* events = static_cast<VstEvents*>(ptr);
        if (events == nullptr || events->numEvents < 0) {
            return 1;
        }
        return processEvents(events);
    }
    case effCanBeAutomated:
        if (index < 0) {
            return 0;
        }
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        if (ptr == nullptr || index < 0) {
            return 0;
        }
        vst2::copyText(text, static_cast<const char*>(ptr), sizeof(text));
        return string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The upper bound applies only when the record announces programs: with 8 programs, index
        // 7 passes and 8 answers 0. With none announced, every non-negative index is left to the
        // derived class. For this opcode the category arrives in value.
        if (index < 0 || (effectRecord.numPrograms > 0 && index >= effectRecord.numPrograms)) {
            return 0;
        }
        return answerText(ptr, vst2::kMaxProgNameLen, [&](char* out) {
            return getProgramNameIndexed(static_cast<int32_t>(value), index, out);
        });
    case effGetInputProperties:
        // The pin index is passed on as the host sent it; the override decides which pins exist
        // and returns false for the rest.
        return answerPin(ptr, [&](VstPinProperties* pin) { return getInputProperties(index, pin); });
    case effGetOutputProperties:
        return answerPin(ptr, [&](VstPinProperties* pin) { return getOutputProperties(index, pin); });
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return answerText(ptr, vst2::kMaxEffectNameLen, [&](char* out) { return getEffectName(out); });
    case effGetVendorString:
        return answerText(ptr, vst2::kMaxVendorStrLen, [&](char* out) { return getVendorString(out); });
    case effGetProductString:
        return answerText(ptr, vst2::kMaxVendorStrLen, [&](char* out) { return getProductString(out); });
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        // This index is taken before vendorSpecific, so an override never sees it, even while no
        // editor is attached.
        if (index == kEditorSnapshotIndex) return getEditor() != nullptr ? getEditor()->snapshot(value, ptr) : 0;
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        if (ptr == nullptr) {
            return 0;
        }
        vst2::copyText(text, static_cast<const char*>(ptr), sizeof(text));
        return canDo(text);
    case effGetTailSize:
        return getGetTailSize();
    case effIdle:
        return fxIdle();
    case effKeysRequired:
        // The question is asked the other way round: 0 means "send me keys".
        return keysRequired() ? 0 : 1;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (editor == nullptr) {
            return 0;
        }
        VstKeyCode key;
        key.character = index;
        key.virt = static_cast<unsigned char>(value);
        // The modifier bits arrive as a float: 6.0 becomes 6, and only the low eight bits are
        // kept.
        key.modifier = static_cast<unsigned char>(static_cast<int>(opt));
        bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        if (editor == nullptr) {
            return 0;
        }
        return editor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// Reads the flag at each call, so isSynth must have run before the host asks.
int32_t AudioEffectX::getPlugCategory() {
    return (effectRecord.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

// Only answers whether the precision is acceptable and stores nothing; an override that needs the
// choice later must keep it itself.
bool AudioEffectX::setProcessPrecision(int32_t precision) {
    if (precision == kVstProcessPrecision32) {
        return true;
    }
    return precision == kVstProcessPrecision64 && (effectRecord.flags & effFlagsCanDoubleReplacing) != 0;
}

// The filter travels in the value argument. An answer of 0 becomes a null pointer, so callers must
// test the result before reading it.
VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    if (events == nullptr) {
        return false;
    }
    // Only an answer of exactly 1 counts as taken, unlike the calls below, which accept any
    // non-zero value.
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height) {
    // The width travels as index and the height as value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

int32_t AudioEffectX::canHostDo(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    // callHost takes a non-const pointer, so the host gets a copy and cannot alter the caller's
    // string; text beyond 511 characters is cut.
    char copy[kTextScratchSize];
    vst2::copyText(copy, text, sizeof(copy));
    return static_cast<int32_t>(callHost(audioMasterCanDo, 0, 0, copy));
}

namespace {

// ask(scratch) lets the host write a text into a generous zeroed scratch buffer; out gets at
// most kMaxVendorStrLen bytes of it.
template <typename Ask>
bool askHostText(Ask ask, char* out) {
    if (out == nullptr) {
        return false;
    }
    char scratch[AudioEffect::kTextScratchSize];
    std::memset(scratch, 0, sizeof(scratch));
    const intptr_t answer = ask(scratch);
    scratch[AudioEffect::kTextScratchSize - 1] = '\0';
    // Runs even when the answer is 0, so out ends up a terminated string. Without a callback the
    // scratch stays zeroed, out becomes empty and the result is false.
    vst2::copyText(out, scratch, vst2::kMaxVendorStrLen);
    return answer != 0;
}

}  // namespace

bool AudioEffectX::getHostVendorString(char* text) {
    return askHostText([this](char* s) { return callHost(audioMasterGetVendorString, 0, 0, s); }, text);
}

bool AudioEffectX::getHostProductString(char* text) {
    return askHostText([this](char* s) { return callHost(audioMasterGetProductString, 0, 0, s); }, text);
}

int32_t AudioEffectX::getHostVendorVersion() {
    return static_cast<int32_t>(callHost(audioMasterGetVendorVersion));
}

bool AudioEffectX::isInputConnected(int32_t input) {
    // The host answers 0 for a connected pin.
    return hostCallback == nullptr || callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffectX::isOutputConnected(int32_t output) {
    return hostCallback == nullptr || callHost(audioMasterPinConnected, output, 1) == 0;
}

void AudioEffectX::wantEvents(int32_t filter) {
    // The host's answer is dropped, so the caller cannot tell whether the request had any effect.
    callHost(audioMasterWantMidi, 0, filter);
}

bool AudioEffectX::needIdle() {
    return callHost(audioMasterNeedIdle) != 0;
}

#pragma once
// The effect record that a VST 2.4 plug-in hands to its host, the function pointers in it,
// its flags, and the opcode numbers of both directions (host -> plug-in dispatcher, plug-in
// -> host callback). The numbers and the layout are what hosts expect; they must not change.

#include <cstddef>
#include <cstdint>

#include "platform/vst2/VstAbi.h"

struct AEffect;

// The host callback: what the plug-in calls to ask or tell the host something.
// opcode: an AudioMasterOpcode; index, value, ptr, opt: per opcode.
using audioMasterCallback = intptr_t(VSTCALL*)(AEffect* effect, int32_t opcode, int32_t index,
                                               intptr_t value, void* ptr, float opt);

// Functions in the effect record, called by the host.
using AEffectDispatcherProc = intptr_t(VSTCALL*)(AEffect* effect, int32_t opcode, int32_t index,
                                                 intptr_t value, void* ptr, float opt);
using AEffectProcessProc = void(VSTCALL*)(AEffect* effect, float** inputs, float** outputs,
                                          int32_t sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALL*)(AEffect* effect, double** inputs, double** outputs,
                                                int32_t sampleFrames);
using AEffectSetParameterProc = void(VSTCALL*)(AEffect* effect, int32_t index, float parameter);
using AEffectGetParameterProc = float(VSTCALL*)(AEffect* effect, int32_t index);

// The plug-in entry point exported as "VSTPluginMain" (and "main" for older hosts).
using VstPluginMainProc = AEffect*(VSTCALL*)(audioMasterCallback host);

// The effect record. Hosts read and write its fields directly, so the layout is fixed:
// 144 bytes on 32-bit targets, 192 bytes on 64-bit ones (asserted below).
struct AEffect {
    int32_t magic;                               // kEffectMagic
    AEffectDispatcherProc dispatcher;            // host -> plug-in requests
    AEffectProcessProc process;                  // accumulating processing (old hosts)
    AEffectSetParameterProc setParameter;        // normalised 0..1
    AEffectGetParameterProc getParameter;        // normalised 0..1
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;                           // audio input channels
    int32_t numOutputs;                          // audio output channels
    int32_t flags;                               // VstEffectFlags
    intptr_t reserved1;                          // host's, leave 0
    intptr_t reserved2;                          // host's, leave 0
    int32_t initialDelay;                        // latency in samples
    int32_t realQualities;                       // unused, 0
    int32_t offQualities;                        // unused, 0
    float ioRatio;                               // unused, 1.0 by convention
    void* object;                                // the plug-in object (AudioEffect*)
    void* user;                                  // free for the host
    int32_t uniqueID;                            // four-character plug-in identifier
    int32_t version;                             // plug-in version
    AEffectProcessProc processReplacing;         // replacing processing
    AEffectProcessDoubleProc processDoubleReplacing;  // replacing processing, double precision
    char future[56];                             // zero
};

// Flags of AEffect::flags.
enum VstEffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests of the host to the plug-in (AEffect::dispatcher). Numbers marked "old" date from
// before 2.4; hosts still send some of them.
enum AEffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,                // the plug-in object is deleted
    effSetProgram = 2,           // value: program
    effGetProgram = 3,
    effSetProgramName = 4,       // ptr: text
    effGetProgramName = 5,       // ptr: char[kMaxProgNameLen]
    effGetParamLabel = 6,        // index, ptr: char[kMaxParamStrLen]
    effGetParamDisplay = 7,      // index, ptr: char[kMaxParamStrLen]
    effGetParamName = 8,         // index, ptr: char[kMaxParamStrLen]
    effGetVu = 9,                // old
    effSetSampleRate = 10,       // opt: rate in Hz
    effSetBlockSize = 11,        // value: largest block in frames
    effMainsChanged = 12,        // value: 0 suspend, 1 resume
    effEditGetRect = 13,         // ptr: ERect**
    effEditOpen = 14,            // ptr: parent window
    effEditClose = 15,
    effEditDraw = 16,            // old
    effEditMouse = 17,           // old
    effEditKey = 18,             // old
    effEditIdle = 19,
    effEditTop = 20,             // old
    effEditSleep = 21,           // old
    effIdentify = 22,            // old; answered with 'NvEf'
    effGetChunk = 23,            // ptr: void** out, index: 1 program, 0 bank; returns size
    effSetChunk = 24,            // ptr: data, value: size, index: 1 program, 0 bank
    effProcessEvents = 25,       // ptr: VstEvents*
    effCanBeAutomated = 26,      // index
    effString2Parameter = 27,    // index, ptr: text
    effGetNumProgramCategories = 28,  // old
    effGetProgramNameIndexed = 29,    // index: program, ptr: char[kMaxProgNameLen]
    effCopyProgram = 30,         // old
    effConnectInput = 31,        // old
    effConnectOutput = 32,       // old
    effGetInputProperties = 33,  // index, ptr: VstPinProperties*
    effGetOutputProperties = 34, // index, ptr: VstPinProperties*
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,  // old
    effGetDestinationBuffer = 37,  // old
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,  // old
    effSetBypass = 44,
    effGetEffectName = 45,       // ptr: char[kMaxEffectNameLen]
    effGetErrorText = 46,        // old
    effGetVendorString = 47,     // ptr: char[kMaxVendorStrLen]
    effGetProductString = 48,    // ptr: char[kMaxVendorStrLen]
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,               // ptr: text; answers 1 yes, -1 no, 0 don't know
    effGetTailSize = 52,
    effIdle = 53,                // old; idle call for hosts that answer canDo "supplyIdle"
    effGetIcon = 54,             // old
    effSetViewPosition = 55,     // old
    effGetParameterProperties = 56,
    effKeysRequired = 57,        // old; answers 0 when the plug-in wants keys
    effGetVstVersion = 58,
    effEditKeyDown = 59,         // index: character, value: virtual key, opt: modifiers
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,     // value: 0 circular, 1 circular relative, 2 linear
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,  // value: 0 single, 1 double
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Requests of the plug-in to the host (audioMasterCallback).
enum AudioMasterOpcode : int32_t {
    audioMasterAutomate = 0,        // index: parameter, opt: normalised value
    audioMasterVersion = 1,         // answers e.g. 2400
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,    // old; index: pin, value: 1 output / 0 input; 0 = connected
    audioMasterWantMidi = 6,        // old; value: filter
    audioMasterGetTime = 7,         // value: VstTimeInfoFlags wanted; answers VstTimeInfo*
    audioMasterProcessEvents = 8,   // ptr: VstEvents*
    audioMasterSetTime = 9,         // old
    audioMasterTempoAt = 10,        // old
    audioMasterGetNumAutomatableParameters = 11,  // old
    audioMasterGetParameterQuantization = 12,     // old
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,       // old
    audioMasterSizeWindow = 15,     // index: width, value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,  // old
    audioMasterGetNextPlug = 21,      // old
    audioMasterWillReplaceOrAccumulate = 22,  // old
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,  // old
    audioMasterGetOutputSpeakerArrangement = 31,  // old
    audioMasterGetVendorString = 32,   // ptr: char[kMaxVendorStrLen]
    audioMasterGetProductString = 33,  // ptr: char[kMaxVendorStrLen]
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,           // old
    audioMasterCanDo = 37,             // ptr: text; answers 1 yes, -1 no, 0 don't know
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,        // old
    audioMasterCloseWindow = 40,       // old
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,         // index: parameter
    audioMasterEndEdit = 44,           // index: parameter
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,          // old
    audioMasterGetChunkFile = 48,      // old
    audioMasterGetInputSpeakerArrangement = 49,  // old
};

// Answer to effGetPlugCategory.
enum VstPlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
};

// effSetProcessPrecision values.
enum VstProcessPrecision : int32_t {
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(AEffect) == 144, "effect record size (32-bit)");
static_assert(offsetof(AEffect, numPrograms) == 20, "effect record layout");
static_assert(offsetof(AEffect, flags) == 36, "effect record layout");
static_assert(offsetof(AEffect, initialDelay) == 48, "effect record layout");
static_assert(offsetof(AEffect, object) == 64, "effect record layout");
static_assert(offsetof(AEffect, uniqueID) == 72, "effect record layout");
static_assert(offsetof(AEffect, processReplacing) == 80, "effect record layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 84, "effect record layout");
static_assert(offsetof(AEffect, future) == 88, "effect record layout");
#elif defined(__x86_64__) || defined(_M_X64)
static_assert(sizeof(AEffect) == 192, "effect record size (64-bit)");
static_assert(offsetof(AEffect, dispatcher) == 8, "effect record layout");
static_assert(offsetof(AEffect, numPrograms) == 40, "effect record layout");
static_assert(offsetof(AEffect, flags) == 56, "effect record layout");
static_assert(offsetof(AEffect, reserved1) == 64, "effect record layout");
static_assert(offsetof(AEffect, initialDelay) == 80, "effect record layout");
static_assert(offsetof(AEffect, ioRatio) == 92, "effect record layout");
static_assert(offsetof(AEffect, object) == 96, "effect record layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "effect record layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "effect record layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "effect record layout");
static_assert(offsetof(AEffect, future) == 136, "effect record layout");
#endif

/*
 * Connects a C-style effect record to a C++ plug-in object. The constructor fills effectRecord
 * with the static functions of AudioEffectEntry and a pointer back to the object; a host call
 * arrives at one of those functions, which recovers the object through fromAeffect, checks the
 * arguments and calls the matching method. Requests by opcode go on to dispatcher, which turns
 * them into calls on the object or its editor. Calls in the other direction leave through callHost
 * with the same record. The record's object pointer is the link that effClose cuts before the
 * object is deleted.
 */
#include "platform/vst2/AudioEffect.h"

#include <cmath>
#include <cstring>

#include "platform/vst2/HostText.h"

namespace {

// A host value that fits a 32-bit count or index (non-negative).
bool isCount32(intptr_t value) {
    // The cast to 32 bits and back must give the same number. With a 64-bit intptr_t, 0x100000005
    // would be cut to 5 and is refused because 5 differs from it.
    return value >= 0 && value == static_cast<intptr_t>(static_cast<int32_t>(value));
}

}  // namespace

// The functions in the effect record. They find the object, refuse what cannot be passed on,
// and keep every exception inside the plug-in.
class AudioEffectEntry {
    // Audio thread: passes a processing call on, unless there is no object, no output array
    // or no frames.
    template <typename Sample>
    static void runProcessing(AEffect* e, Sample** inputs, Sample** outputs, int32_t frames,
                              void (AudioEffect::*call)(Sample**, Sample**, int32_t)) {
        AudioEffect* self = AudioEffect::fromAeffect(e);
        // A null inputs array is let through, since an effect without audio inputs (the
        // constructor's default) needs none.
        if (self == nullptr || outputs == nullptr || frames <= 0) {
            return;
        }
        // An exception ends this block only; outputs keep whatever had been written up to then.
        try {
            (self->*call)(inputs, outputs, frames);
        } catch (...) {
        }
    }

public:
    // Thread: as the host calls it (mostly GUI thread; see AudioEffect.h).
    static intptr_t VSTCALL dispatch(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt) {
        AudioEffect* self = AudioEffect::fromAeffect(e);
        if (self == nullptr) {
            return 0;
        }
        if (opcode == effClose) {
            // The host forgets the record after this call; the object goes with it.
            try {
                self->dispatcher(opcode, index, value, ptr, opt);
            } catch (...) {
            }
            // The record is a member of the object being closed, so e must be written before the
            // delete and not touched after it. With object already null, a host call that arrives
            // during destruction finds no object and is dropped.
            e->object = nullptr;
            try {
                delete self;
            } catch (...) {
            }
            return 1;
        }
        try {
            return self->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
            return 0;
        }
    }

    // Audio thread.
    static void VSTCALL process(AEffect* e, float** inputs, float** outputs, int32_t frames) {
        runProcessing(e, inputs, outputs, frames, &AudioEffect::process);
    }

    // Audio thread.
    static void VSTCALL processReplacing(AEffect* e, float** inputs, float** outputs, int32_t frames) {
        runProcessing(e, inputs, outputs, frames, &AudioEffect::processReplacing);
    }

    // Audio thread.
    static void VSTCALL processDoubleReplacing(AEffect* e, double** inputs, double** outputs, int32_t frames) {
        runProcessing(e, inputs, outputs, frames, &AudioEffect::processDoubleReplacing);
    }

    // Audio or GUI thread. Every index that is not negative is passed on, also those at or
    // beyond numParams: the plug-in's own table decides what they address.
    static void VSTCALL setParameter(AEffect* e, int32_t index, float value) {
        AudioEffect* self = AudioEffect::fromAeffect(e);
        // NaN has to be caught here: both comparisons of the clamp below are false for it, so it
        // would pass through unchanged.
        if (self == nullptr || index < 0 || std::isnan(value)) {
            return;
        }
        // Limits the value to the normalised range: 1.5 becomes 1.0 and -0.2 becomes 0.0.
        value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        try {
            self->setParameter(index, value);
        } catch (...) {
        }
    }

    // Audio or GUI thread.
    static float VSTCALL getParameter(AEffect* e, int32_t index) {
        AudioEffect* self = AudioEffect::fromAeffect(e);
        if (self == nullptr || index < 0) {
            return 0.0f;
        }
        try {
            float v = self->getParameter(index);
            return std::isnan(v) ? 0.0f : v;
        } catch (...) {
            return 0.0f;
        }
    }
};

AudioEffect::AudioEffect(audioMasterCallback host, int32_t programs, int32_t params)
    : hostCallback(host), numPrograms(programs > 0 ? programs : 0), numParams(params > 0 ? params : 0) {
    // Clears the reserved fields, the flags and the future bytes, which must reach the host as
    // zero; only fields that differ from zero are set below.
    std::memset(&effectRecord, 0, sizeof(effectRecord));
    effectRecord.magic = vst2::kEffectMagic;
    effectRecord.dispatcher = &AudioEffectEntry::dispatch;
    effectRecord.process = &AudioEffectEntry::process;
    effectRecord.setParameter = &AudioEffectEntry::setParameter;
    effectRecord.getParameter = &AudioEffectEntry::getParameter;
    effectRecord.numPrograms = numPrograms;
    effectRecord.numParams = numParams;
    effectRecord.numInputs = 0;
    effectRecord.numOutputs = 2;
    effectRecord.ioRatio = 1.0f;
    // Stored as an AudioEffect*, the same type that fromAeffect casts the void pointer back to.
    // Storing a derived class's pointer could give another address under multiple inheritance.
    effectRecord.object = this;
    effectRecord.version = 1;
    effectRecord.processReplacing = &AudioEffectEntry::processReplacing;
    effectRecord.processDoubleReplacing = &AudioEffectEntry::processDoubleReplacing;
}

AudioEffect::~AudioEffect() {
    delete editor;
    editor = nullptr;
    effectRecord.object = nullptr;
}

// Comparing the dispatcher address as well as the magic number tells our records from those of
// other plug-ins, whose object field must not be cast to AudioEffect. The result is also null for
// our own record once object has been cleared.
AudioEffect* AudioEffect::fromAeffect(AEffect* effect) {
    if (effect == nullptr || effect->magic != vst2::kEffectMagic ||
        effect->dispatcher != &AudioEffectEntry::dispatch) {
        return nullptr;
    }
    return static_cast<AudioEffect*>(effect->object);
}

void AudioEffect::setFlag(int32_t flag, bool state) {
    if (state) {
        effectRecord.flags |= flag;
    } else {
        effectRecord.flags &= ~flag;
    }
}

// The count is kept twice, in the member and in the record the host reads, so changes must go
// through here to keep both equal. Negative counts become 0. The host is not notified.
void AudioEffect::setNumPrograms(int32_t programs) {
    numPrograms = programs > 0 ? programs : 0;
    effectRecord.numPrograms = numPrograms;
}

void AudioEffect::setNumParams(int32_t params) {
    numParams = params > 0 ? params : 0;
    effectRecord.numParams = numParams;
}

// Takes ownership: the previous editor is deleted unless the same pointer is passed again. Null
// removes the editor and clears the flag that announces it to the host.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    if (newEditor != editor) {
        delete editor;
        editor = newEditor;
    }
    setFlag(effFlagsHasEditor, editor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (hostCallback == nullptr) {
        return 0;
    }
    return hostCallback(&effectRecord, opcode, index, value, ptr, opt);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    char text[kTextScratchSize];
    switch (opcode) {
    case effOpen:
        // A repeated effOpen does nothing until effClose has reset openSeen, so open() is not run
        // twice in a row.
        if (!openSeen) {
            openSeen = true;
            open();
        }
        return 0;
    case effClose:
        close();
        openSeen = false;
        return 1;
    case effSetProgram:
        // With 16 programs, 15 is accepted and 16 is ignored. When the record declares no programs
        // there is no upper limit, only the 32-bit check.
        if (!isCount32(value) || (effectRecord.numPrograms > 0 && value >= effectRecord.numPrograms)) {
            return 0;
        }
        setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr == nullptr) {
            return 0;
        }
        vst2::copyText(text, static_cast<const char*>(ptr), sizeof(text));
        setProgramName(text);
        return 0;
    case effGetProgramName:
        if (ptr == nullptr) {
            return 0;
        }
        // The plug-in writes into the larger scratch buffer rather than the host's. Zeroing gives
        // an empty text if it writes nothing, and the last byte is forced to zero before the copy
        // limited to the host's size.
        std::memset(text, 0, sizeof(text));
        getProgramName(text);
        text[sizeof(text) - 1] = '\0';
        vst2::copyText(static_cast<char*>(ptr), text, vst2::kMaxProgNameLen);
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        if (ptr == nullptr || index < 0) {
            return 0;
        }
        std::memset(text, 0, sizeof(text));
        if (opcode == effGetParamLabel) {
            getParameterLabel(index, text);
        } else if (opcode == effGetParamDisplay) {
            getParameterDisplay(index, text);
        } else {
            getParameterName(index, text);
        }
        text[sizeof(text) - 1] = '\0';
        vst2::copyText(static_cast<char*>(ptr), text, vst2::kMaxParamStrLen);
        return 0;
    case effSetSampleRate:
        // Passed on as it comes: a rate that is no use must make the plug-in unready rather
        // than leave it running at the old rate.
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        // A size outside the range is ignored, so the earlier block size stays in force.
        if (value > 0 && value <= kMaxBlockSize) {
            setBlockSize(static_cast<int32_t>(value));
        }
        return 0;
    case effMainsChanged:
        if (value != 0) {
            resume();
        } else {
            suspend();
        }
        return 0;
    case effEditGetRect: {
        if (ptr == nullptr) {
            return 0;
        }
        ERect** rect = static_cast<ERect**>(ptr);
        *rect = nullptr;
        if (editor == nullptr) {
            return 0;
        }
        // Success needs both a true result and a rectangle; an editor that returns true but leaves
        // the pointer null is reported as 0.
        return editor->getRect(rect) && *rect != nullptr ? 1 : 0;
    }
    case effEditOpen:
        if (editor == nullptr || ptr == nullptr) {
            return 0;
        }
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr) {
            editor->close();
        }
        return 0;
    case effEditIdle:
        if (editor != nullptr) {
            editor->idle();
        }
        return 0;
    case effIdentify:
        return vst2::fourCC("NvEf");
    case effGetChunk: {
        if (ptr == nullptr) {
            return 0;
        }
        void** data = static_cast<void**>(ptr);
        *data = nullptr;
        int32_t size = getChunk(data, index != 0);
        // Pointer and size are made to agree: if either is missing, the host gets a null pointer
        // and size 0. On success the host receives the plug-in's own pointer; the bytes are not
        // copied here.
        if (size <= 0 || *data == nullptr) {
            *data = nullptr;
            return 0;
        }
        return size;
    }
    case effSetChunk:
        if (ptr == nullptr || value <= 0 || !isCount32(value)) {
            return 0;
        }
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    default:
        return 0;
    }
}

// Applies the value to the plug-in first, then reports it to the host. This path does not pass
// through the record's entry function, so the value is used as given, without its clamp.
void AudioEffect::setParameterAutomated(int32_t index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

int32_t AudioEffect::getMasterVersion() {
    return static_cast<int32_t>(callHost(audioMasterVersion));
}

int32_t AudioEffect::getCurrentUniqueId() {
    return static_cast<int32_t>(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}

// Marks the start of a user's gesture on a parameter, with endEdit closing it after the last
// change. Without a host callback callHost yields 0, so both return false.
bool AudioEffect::beginEdit(int32_t index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(int32_t index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

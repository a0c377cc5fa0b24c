#pragma once
// AudioEffect: the plug-in object behind an effect record. It fills the record, turns the
// host's calls (dispatcher opcodes, parameter and processing entries) into virtual operations,
// and wraps the host callback.
//
// The glue is defensive once, here, so derived classes can trust what reaches them:
// - no exception leaves an entry point; a throwing operation answers 0 / does nothing;
// - unknown opcodes answer 0; null pointers from the host are refused, not dereferenced;
// - texts for the host are written by the derived class into a zeroed scratch buffer and
//   copied out cut to the host's buffer size (see VstAbi.h), terminator included;
// - effOpen twice opens once; effClose without effOpen still closes and deletes the object;
// - parameter indexes and texts are refused only when negative (and values when NaN): what
//   an index at or beyond numParams addresses is the derived class's to decide;
// - block sizes outside 1..kMaxBlockSize are not passed on; every sample rate is (the
//   derived class treats a rate that is not finite and positive as no rate); processing
//   with no frames or no output array is skipped.
//
// Threads: the host calls the dispatcher from its GUI (main) thread, except effProcessEvents,
// effStartProcess / effStopProcess, which come from the audio thread, and effSetParameter /
// effGetParameter, which may come from either. process / processReplacing are audio thread.

#include <cstdint>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstRecords.h"

class AudioEffect {
public:
    // Largest block size passed on from effSetBlockSize, in frames.
    static constexpr int32_t kMaxBlockSize = 1 << 20;
    // Size of the scratch buffer that text getters write into, terminator included. Derived
    // classes may write up to this many bytes; the host receives a prefix of it.
    static constexpr int kTextScratchSize = 512;

    // host: may be null (the object then makes no host calls). numPrograms, numParams: the
    // counts announced in the effect record.
    AudioEffect(audioMasterCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();  // deletes the attached editor
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &effectRecord; }
    // The object behind a record made by this class; null for anything else.
    static AudioEffect* fromAeffect(AEffect* effect);

    // --- host -> plug-in --------------------------------------------------------------
    // Any thread (as the host calls it). Answers opcodes of the 1.0 interface; AudioEffectX
    // extends it. Reached through the record's dispatcher after the checks above.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    // GUI thread: lifecycle.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    // Hz, as the host sends it (possibly 0, negative or not finite).
    virtual void setSampleRate(float rate) {
        if (rate > 0.0f && rate < 1e30f) {
            baseSampleRate = rate;
        }
    }
    virtual void setBlockSize(int32_t frames) { baseBlockSize = frames; }  // 1..kMaxBlockSize

    // Audio thread. outputs is never null, frames > 0; inputs may be null.
    // processReplacing overwrites the outputs; process adds to them (default: adds nothing).
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void process(float** /*inputs*/, float** /*outputs*/, int32_t /*frames*/) {}
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, int32_t /*frames*/) {}

    // Audio or GUI thread. value: normalised 0..1 (host values are clamped, NaN dropped).
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(int32_t /*index*/) { return 0.0f; }
    // GUI thread: setParameter, then tell the host (audioMasterAutomate).
    virtual void setParameterAutomated(int32_t index, float value);

    // GUI thread. text: a zeroed scratch buffer of kTextScratchSize bytes.
    virtual void getParameterLabel(int32_t /*index*/, char* /*text*/) {}
    virtual void getParameterDisplay(int32_t /*index*/, char* /*text*/) {}
    virtual void getParameterName(int32_t /*index*/, char* /*text*/) {}

    // GUI thread: programs.
    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual void setProgramName(char* /*name*/) {}  // terminated, at most kTextScratchSize - 1 chars
    virtual void getProgramName(char* /*name*/) {}  // scratch buffer as above

    // GUI thread: state. isPreset: true for the current program, false for the whole bank.
    // getChunk stores a pointer to data that stays valid until the next call and returns its
    // size in bytes; setChunk returns a non-zero value on success.
    virtual int32_t getChunk(void** /*data*/, bool /*isPreset*/ = false) { return 0; }
    virtual int32_t setChunk(void* /*data*/, int32_t /*byteSize*/, bool /*isPreset*/ = false) { return 0; }

    // --- plug-in -> host (each answers 0 / false without a host callback) ----------------
    virtual int32_t getMasterVersion();        // audioMasterVersion (2400 for a 2.4 host)
    virtual int32_t getCurrentUniqueId();      // audioMasterCurrentId
    virtual void masterIdle();                 // audioMasterIdle
    virtual bool beginEdit(int32_t index);     // GUI thread: start of a parameter gesture
    virtual bool endEdit(int32_t index);       // GUI thread: end of a parameter gesture

    // --- effect record -----------------------------------------------------------------
    void setUniqueID(int32_t id) { effectRecord.uniqueID = id; }
    void setNumInputs(int32_t inputs) { effectRecord.numInputs = inputs > 0 ? inputs : 0; }
    void setNumOutputs(int32_t outputs) { effectRecord.numOutputs = outputs > 0 ? outputs : 0; }
    void setNumPrograms(int32_t programs);
    void setNumParams(int32_t params);
    void setInitialDelay(int32_t frames) { effectRecord.initialDelay = frames; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void setEffectVersion(int32_t version) { effectRecord.version = version; }
    // Takes ownership; the record claims an editor only while one is attached.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() { return editor; }

    float getSampleRate() const { return baseSampleRate; }   // Hz
    int32_t getBlockSize() const { return baseBlockSize; }  // frames
    audioMasterCallback getHostCallback() const { return hostCallback; }

protected:
    void setFlag(int32_t flag, bool state);
    // Calls the host; 0 without a callback.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    AEffect effectRecord;
    audioMasterCallback hostCallback;
    AEffEditor* editor = nullptr;
    float baseSampleRate = 44100.0f;  // Hz
    int32_t baseBlockSize = 1024;     // frames
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram = 0;

private:
    friend class AudioEffectEntry;
    bool openSeen = false;  // effOpen already passed on
};

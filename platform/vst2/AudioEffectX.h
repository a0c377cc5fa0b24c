#pragma once
// AudioEffectX: the 2.x extensions of AudioEffect: events, pin properties, names and
// capabilities, editor keys, host time information and the further host calls.

#include <cstdint>

#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/VstEvents.h"
#include "platform/vst2/VstRecords.h"
#include "platform/vst2/VstTimeInfo.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback host, int32_t numPrograms, int32_t numParams);

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // --- host -> plug-in --------------------------------------------------------------
    // Audio thread. events is never null and holds numEvents >= 0 entries. Answer 1.
    virtual int32_t processEvents(VstEvents* /*events*/) { return 0; }

    // GUI thread. index: parameter.
    virtual bool canParameterBeAutomated(int32_t /*index*/) { return true; }
    virtual bool string2parameter(int32_t /*index*/, char* /*text*/) { return false; }
    // GUI thread. text: zeroed scratch buffer (AudioEffect::kTextScratchSize bytes).
    virtual bool getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* /*text*/) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }

    // GUI thread. properties: a copy of the host's record; the label is cut to 63 characters,
    // the short label to 7, on the way back.
    virtual bool getInputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual int32_t getPlugCategory();  // synth flag set: kPlugCategSynth, else unknown

    // GUI thread. text: zeroed scratch buffer; cut to 31 characters (effect name) or 63
    // (vendor, product) for the host.
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }
    // GUI thread. text: terminated. Answer 1 yes, -1 no, 0 don't know.
    virtual int32_t canDo(char* /*text*/) { return 0; }
    virtual int32_t getVstVersion() { return vst2::kVstVersion; }
    virtual int32_t getGetTailSize() { return 0; }  // frames; 0 = default
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }
    // GUI thread: host idle call (effIdle) for hosts that supply idle. Answer 1.
    virtual int32_t fxIdle() { return 0; }
    // true when the plug-in wants the host's key presses.
    virtual bool keysRequired() { return false; }

    // Audio thread, around a run of processing calls.
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    // GUI thread. precision: VstProcessPrecision. Default: single precision, and double
    // precision only when the record claims it.
    virtual bool setProcessPrecision(int32_t precision);

    // --- plug-in -> host (each answers 0 / false / null without a host callback) ---------
    // Audio thread. filter: the VstTimeInfoFlags wanted. The record belongs to the host and
    // stays valid until the next call.
    virtual VstTimeInfo* getTimeInfo(int32_t filter);
    // Audio thread. true when the host took the events.
    virtual bool sendVstEventsToHost(VstEvents* events);
    virtual bool ioChanged();            // the record's IO counts or delay changed
    virtual bool updateDisplay();        // program names or parameter texts changed
    virtual bool sizeWindow(int32_t width, int32_t height);
    // Answer 1 yes, -1 no, 0 don't know.
    virtual int32_t canHostDo(const char* text);
    // GUI thread. text: at least vst2::kMaxVendorStrLen bytes; receives at most 63
    // characters and a terminator (empty when the host does not answer).
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);
    virtual int32_t getHostVendorVersion();
    // true when the host connects that pin; true as well without a host callback.
    virtual bool isInputConnected(int32_t input);
    virtual bool isOutputConnected(int32_t output);
    // Old 1.0 request for MIDI; hosts of this family still look at it.
    virtual void wantEvents(int32_t filter = 1);
    // Asks the host for effIdle calls (audioMasterNeedIdle: deprecated in 2.4, still
    // answered by hosts of the 2.x family). true when the host accepted.
    virtual bool needIdle();

    // --- effect record -----------------------------------------------------------------
    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }
};

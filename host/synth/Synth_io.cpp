// Synth: what the plug-in tells the host about itself (names, vendor, version, canDo,
// output pins) and the bookkeeping of its audio inputs and outputs.
//
// Output channel numbering: stereo pair p occupies channels 2p and 2p + 1; mono output m
// occupies channel 2 * stereoOutputs + m.

#include <cstdio>
#include <cstring>
#include <new>

#include "host/instrument/Instrument.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"

// GUI thread. name: a buffer of at least 32 bytes.
bool Synth::getEffectName(char* name) {
    if (!name) {
        return false;
    }
    std::snprintf(name, vst2::kMaxEffectNameLen, "%s", productName);
    return true;
}

// GUI thread. text: a buffer of at least 64 bytes.
bool Synth::getProductString(char* text) {
    if (!text) {
        return false;
    }
    std::snprintf(text, vst2::kMaxVendorStrLen, "%s", productName);
    return true;
}

// GUI thread.
bool Synth::getVendorString(char* text) {
    if (!text) {
        return false;
    }
    std::snprintf(text, vst2::kMaxVendorStrLen, "%s", "Vostrem");
    return true;
}

// GUI thread.
int32_t Synth::getVendorVersion() { return vendorVersionFromText(versionText); }

// GUI thread.
int32_t Synth::canDo(char* text) { return canDoAnswer(text); }

// GUI thread. Only the pins that exist are answered; the other fields of the record stay
// as the host passed them.
bool Synth::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (!properties || index < 0 || index >= outputCount) {
        return false;
    }
    // The first letters of the product name label the pins ("Tarvo " for the single pair).
    const size_t nameLen = std::strlen(productName);
    const char c0 = nameLen > 0 ? productName[0] : ' ';
    const char c1 = nameLen > 1 ? productName[1] : ' ';
    char label[vst2::kMaxLabelLen] = {};
    int32_t flags;
    if (stereoOutputs == 1 && monoOutputs == 0) {
        std::snprintf(label, sizeof(label), "%.6s", productName);
        flags = kVstPinIsActive | kVstPinIsStereo;
    } else if (index < 2 * stereoOutputs) {
        std::snprintf(label, sizeof(label), "%c%c S%02d", c0, c1, index / 2 + 1);
        flags = kVstPinIsActive | kVstPinIsStereo;
    } else {
        std::snprintf(label, sizeof(label), "%c%c M%02d", c0, c1, index - 2 * stereoOutputs + 1);
        flags = kVstPinIsActive;
    }
    std::memcpy(properties->label, label, sizeof(properties->label));
    properties->flags = flags;
    return true;
}

// Any thread. The channel-pointer arrays only grow: checkIo shrinks the counts on the
// audio thread, which must not allocate.
void Synth::setIoCount(int32_t stereo, int32_t mono, int32_t inputs_) {
    stereo = stereo < 0 ? 0 : stereo;
    mono = mono < 0 ? 0 : mono;
    inputs_ = inputs_ < 0 ? 0 : inputs_;
    const int32_t count = 2 * stereo + mono;
    if (!outputs || !outputSame || count > outputSlots) {
        const int32_t slots = count > 0 ? count : 1;
        float** newOutputs = new (std::nothrow) float*[slots]();
        uint8_t* newSame = new (std::nothrow) uint8_t[slots]();
        if (!newOutputs || !newSame) {
            delete[] newOutputs;
            delete[] newSame;
            return;
        }
        delete[] outputs;
        delete[] outputSame;
        outputs = newOutputs;
        outputSame = newSame;
        outputSlots = slots;
    } else {
        // A fresh set of pointers: the next block reports a change.
        for (int32_t c = 0; c < outputSlots; ++c) {
            outputs[c] = nullptr;
            outputSame[c] = 0;
        }
    }
    stereoOutputs = stereo;
    monoOutputs = mono;
    outputCount = count;
    outputCountShared = count;
    outputCapacity = stereo + mono;
    inputCount = inputs_;
    if (hostCallback) {
        setNumOutputs(outputCount);
        setNumInputs(inputCount);
    }
}

// Audio thread (before the first block) or GUI thread.
void Synth::checkIo() {
    if (hostKind == kHostCubase || hostKind == kHostLive) {
        ioChecked = true;
        return;
    }
    for (int32_t p = 0; p < stereoOutputs; ++p) {
        if (!isOutputConnected(2 * p) || !isOutputConnected(2 * p + 1)) {
            stereoOutputs = p;
            break;
        }
    }
    for (int32_t m = 0; m < monoOutputs; ++m) {
        if (!isOutputConnected(2 * stereoOutputs + m)) {
            monoOutputs = m;
            break;
        }
    }
    if (2 * stereoOutputs + monoOutputs < 2) {
        stereoOutputs = 1;  // at least one stereo pair stays
    }
    setIoCount(stereoOutputs, monoOutputs, inputCount);
    for (int32_t i = 0; i < instrumentCount; ++i) {
        if (getOutputSelection(i) >= stereoOutputs + monoOutputs) {
            setOutputSelection(i, 0);
            selectOutputPair(i);
        }
    }
    // The host's display belongs to the GUI side: from the audio thread the refresh is only
    // asked for, and the next GUI-side entry does it.
    if (isOnAudioThread()) {
        ioRefreshRequested = true;
    } else {
        requestEditorRefresh();
        updateHostDisplay();
    }
    ioChecked = true;
}

// Any thread.
void Synth::selectOutputPair(int32_t instrument) {
    int32_t s = getOutputSelection(instrument);
    if (s < 0 || s >= stereoOutputs + monoOutputs) {
        setOutputSelection(instrument, 0);
        s = 0;
    }
    if (!instruments || instrument < 0 || instrument >= instrumentCount || !instruments[instrument]) {
        return;
    }
    // A stereo pair starts at channel 2s; mono output s - stereo sits after all pairs.
    instruments[instrument]->setOutputChannel(s < stereoOutputs ? 2 * s : stereoOutputs + s);
}

// Audio thread.
void Synth::setOutputPointers(float** channels) {
    if (!ioChecked) {
        checkIo();
    }
    if (!channels || !outputs || !outputSame) {
        return;
    }
    bool changed = false;
    for (int32_t c = 0; c < outputCount; ++c) {
        outputSame[c] = outputs[c] == channels[c] ? 1 : 0;
        if (!outputSame[c]) {
            outputs[c] = channels[c];
            changed = true;
        }
    }
    if (changed) {
        onOutputsChanged();
    }
}

// Audio thread.
void Synth::setInputPointers(float** channels) {
    if (!channels || !channels[0] || !channels[1]) {
        return;
    }
    if (hostKind == kHostFxTeleport && ownInputs[0] && ownInputs[1]) {
        inputs[0] = ownInputs[0];
        inputs[1] = ownInputs[1];
    } else {
        inputs[0] = channels[0];
        inputs[1] = channels[1];
    }
}

// GUI thread. Rebuilds the input buffers, so no block may run meanwhile.
void Synth::setBlockSize(int32_t frames) {
    if (frames <= 0) {
        return;
    }
    CallScope call(*this);
    Rebuild rebuild(*this);
    if (inputCount > 0) {
        float* a = new (std::nothrow) float[frames + 17]();
        float* b = new (std::nothrow) float[frames + 17]();
        delete[] ownInputs[0];
        delete[] ownInputs[1];
        ownInputs[0] = a;
        ownInputs[1] = b;
        if (inputs[0] != nullptr && hostKind == kHostFxTeleport) {
            inputs[0] = inputs[1] = nullptr;
        }
        if (!a || !b) {
            delete[] ownInputs[0];
            delete[] ownInputs[1];
            ownInputs[0] = ownInputs[1] = nullptr;
        }
    }
    AudioEffectX::setBlockSize(frames);
    hostBlockSize = frames;
}

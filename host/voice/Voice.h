#pragma once
// What the plug-in class and its instruments need from one voice. The plug-in owns its
// voice objects (the product's voices live in the engine layer and implement this
// interface); the voice table says which instrument plays on which voice, and the plug-in
// starts, releases, chokes and renders voices through these operations.
//
// The lifecycle operations carry a "voice" prefix so that a voice class that is also a
// part group can forward them to its group operations without clashing with them.

class NoteC_c;

class Voice_i {
public:
    virtual ~Voice_i() = default;

    // Lifecycle, passed on to the voice's modules. setSampleRate and reset run on a host
    // thread while the processing block is held off; suspend on a host thread.
    virtual void voiceSetSampleRate(float rate) = 0;  // Hz
    virtual void voiceSuspend() = 0;
    virtual void voiceReset() = 0;

    // Audio thread. Starts a note on parameter set `set` (the instrument slot). keepLevel:
    // the voice was taken over from a sounding note; legato: continue without a new attack.
    virtual void startVoice(int set, const NoteC_c& note, bool keepLevel, bool legato) = 0;
    // Audio thread. Note-off with the release velocity 0..127.
    virtual void voiceNoteOff(int note, int releaseVelocity) = 0;
    // Audio thread. A fast release (choke): the voice fades out within a few milliseconds.
    virtual void voiceQuickRelease() = 0;
    // Audio thread. Renders frames (1..256) into the voice buses; true when the voice has
    // ended and its entry can be freed.
    virtual bool render(int frames) = 0;

    // Audio thread. Aftertouch, 0..1.
    virtual void setPolyPressure(float value) = 0;
    virtual void setChannelPressure(float value) = 0;

    // The crossfade weight 0..1 of the voice's output when zones of several instruments
    // overlap; 1 when there is a single instrument.
    virtual void setZoneWeight(float weight) = 0;
    virtual float getZoneWeight() const = 0;
};

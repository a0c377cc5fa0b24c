#pragma once
// InBuffer2_c: a named audio bus of 1 to 6 float channels through which the sound modules
// pass sample blocks to each other.
//
// A bus knows what its current block holds (nothing, mono, stereo or six-channel content)
// and whether anything was written into it during the block. Writers ask for write
// pointers, fill them and close the write; readers ask for read pointers in the form they
// handle. The bus converts between content kinds on the fly:
//   - a wider write first widens the content (mono -> stereo copies channel 0 into 1;
//     mono/stereo -> six channels copies into 1, 4, 5 or 4, 5) and then writes straight in;
//   - a narrower write goes into a side buffer (silent at that moment), and the closing
//     call adds it into the channels.
// writeMono/writeStereo drop a block whose every sample is within +-1e-5, so a bus that got
// only silence reports that nothing was written and the processors behind it can stop.
//
// Two forms: an owned bus allocates all its buffers; a view borrows its channel buffers
// (the host's output channels) and owns only its side buffers.
//
// Block offset: the pointers to channels that the bus hands out are shifted by
// `blockOffset` (it moves only on a view, one sub-block after the other). Side buffers are
// scratch space for one write and are never shifted: they always start at frame 0, and the
// closing sums add them into the channels at the block offset. The whole-block operations
// cover `blockFrames` frames from the block offset, limited to the room left in the buffers.
// A view's channels are as long as the host's block (`setViewFrames`, any length); its
// capacity bounds only the length of one sub-block (and of its side buffers).
//
// Threads: init calls on the thread that opens the plug-in; everything else on the audio
// thread. No lock, no allocation after init.

#include <cstdint>

class InBuffer2_c final {
public:
    static constexpr int kMaxChannels = 6;
    static constexpr int kSlots = 8;
    // Length of the silence block in floats (the longest render piece).
    static constexpr int kSilenceFrames = 256;
    // A write whose samples all lie within +-this is dropped.
    static constexpr double kWriteThreshold = 0.00001;
    // isSilent's threshold.
    static constexpr double kSilentThreshold = 0.001;
    // Extra floats allocated behind every owned buffer.
    static constexpr int kHeadroom = 5;

    // writeState values.
    enum : int32_t {
        kNothingWritten = 0,
        kMonoOpen = 1,
        kStereoOpen = 2,
        kMultiOpen = 3,
        kWritten = 4,
    };

    InBuffer2_c() = default;
    InBuffer2_c(const InBuffer2_c&) = delete;
    InBuffer2_c& operator=(const InBuffer2_c&) = delete;

    // 0
    virtual ~InBuffer2_c();
    // 1: a view on outside channels (bind them with setChannelPointers). Open thread.
    virtual void initView(const char* name, int32_t frames, int32_t channels, const float* silence);
    // 2: an owned bus. Open thread.
    virtual void init(const char* name, int32_t frames, int32_t channels, const float* silence,
                      bool clearPerVoice, bool clearPerSubBlock);
    // 3: new capacity; only on a valid bus. Open thread.
    virtual void resize(int32_t frames);
    // 4: binds channelCount outside channel buffers (a view). Audio thread.
    virtual void setChannelPointers(float* const* channels);
    // A view: the length of the outside channels in frames (the host's block), which bounds
    // its block offset and every write. The capacity until the first call. Audio thread.
    void setViewFrames(int32_t frames);
    int32_t getViewFrames() const { return viewFrames; }
    // 5
    virtual int32_t getChannelCount() const { return channelCount; }
    // 6: channel 1 := channel 0 over n frames from the block offset.
    virtual void duplicateLeft(int32_t n);
    // 7: starts a block of n frames (ignored when n > capacity).
    virtual void beginBlock(int32_t n);
    // An owned bus that writers fill ahead of the block (the voices' sum, whose control steps
    // run past a piece's end): continues the block just begun (beginBlock(n)), which follows
    // a block of `previous` frames. The `carry` frames written past that block's end move to
    // the front; frames carry .. n + ahead hold the silence pattern, the element of frame 0
    // being that of parity `parity` (so that the pattern follows a sample clock); writers
    // start at frame `lead` (the block offset; rewind before reading). Ignored when
    // n + ahead exceeds the capacity. Once called, beginBlock leaves the channels to it: call
    // it after every beginBlock. Audio thread.
    void continueAhead(int32_t n, int32_t ahead, int32_t previous, int32_t carry, int32_t lead, uint32_t parity);
    // 8, 9: copy a block in (replace content of the same kind); dropped when silent.
    virtual void writeMono(const float* samples, int32_t n);
    virtual void writeStereo(const float* left, const float* right, int32_t n);
    // 10, 11: add (copy) n frames of another bus; gains: null or one gain per 8 frames.
    virtual void mixFrom(InBuffer2_c* source, int32_t n, bool forceStereo, const float* gains);
    virtual void copyFrom(InBuffer2_c* source, int32_t n, bool forceStereo, const float* gains);
    // 12: true when neither clear flag is set; the offset moves on a view or when true.
    virtual bool advance(int32_t n);
    // 13
    virtual void rewind() { blockOffset = 0; }
    // 14: adds mono or stereo content into two outside arrays of n frames.
    virtual void addToStereo(float* left, float* right, int32_t n);
    // 15: stereo content -> mono (with average: channel 0 := mean of both).
    virtual void makeMono(bool average);
    // 16: every sample of the content within +-0.001.
    virtual bool isSilent();
    // 17-19: open a write. direct: a mono write straight into channel 0 of a view.
    virtual bool beginMonoWrite(float** out, bool direct);
    virtual bool beginStereoWrite(float** left, float** right);
    virtual bool beginMultiWrite(float** out6);
    // 20-22: read pointers in the reader's form.
    virtual bool getMonoRead(const float** out, bool allowMixdown);
    virtual bool getStereoRead(const float** left, const float** right);
    virtual bool getMultiRead(const float** out6);
    // 23-25: close a write.
    virtual void endMonoWrite();
    virtual void endStereoWrite();
    virtual void endMultiWrite();
    // 26, 27: dst (+)= g x src, g read at frames 0, 8, 16, ... of the call.
    virtual void addScaled(float* dst, const float* src, int32_t n, const float* gains);
    virtual void copyScaled(float* dst, const float* src, int32_t n, const float* gains);
    // 28-33
    virtual void allocateBuffers();
    virtual void freeBuffers();
    virtual void clearAll();
    virtual void clearSideBuffers();
    virtual void clearUsed();
    virtual bool validate();

    void allocateBuffer(int slot);
    // Copies the silence block into n floats.
    void fillSilence(float* buffer, int32_t n) const;

    // --- read-outs ---------------------------------------------------------------------
    const char* getName() const { return name; }
    bool isValid() const { return valid != 0; }
    bool isView() const { return viewFlag != 0; }
    bool clearsPerVoice() const { return clearPerVoice != 0; }
    bool clearsPerSubBlock() const { return clearPerSubBlock != 0; }
    int32_t getWriteState() const { return writeState; }
    bool hasMonoContent() const { return hasMono != 0; }
    bool hasStereoContent() const { return hasStereo != 0; }
    bool hasMultiContent() const { return hasMulti != 0; }
    // An owned bus that beginBlock(n) would leave exactly as it is: a block of n frames
    // just begun, nothing written, nothing moved.
    bool isFreshBlock(int32_t n) const
    {
        return valid != 0 && viewFlag == 0 && writeState == kNothingWritten && blockFrames == n &&
               clearFrames == n && blockOffset == 0 && hasMono == 0 && hasStereo == 0 && hasMulti == 0 &&
               sideOneUsed == 0 && sidePairUsed == 0 && openThroughSide == 0;
    }
    // Mono content whose writes are all closed: a mono write that changes no sample would
    // leave such a bus as it is.
    bool holdsClosedMono() const
    {
        return valid != 0 && hasMono != 0 && hasStereo == 0 && hasMulti == 0 && writeState == kWritten &&
               openThroughSide == 0;
    }
    int32_t getBlockFrames() const { return blockFrames; }
    int32_t getBlockOffset() const { return blockOffset; }
    int32_t getFrameCapacity() const { return frameCapacity; }
    // Frames the channels hold from the block offset on: what a writer given a channel
    // pointer may fill at most.
    int32_t getRoomFrames() const { return channelRoom(); }
    // Channel i (0..5) from frame 0, or null.
    float* getChannel(int i) const;

    // Slot of channel i.
    static int slotOfChannel(int i);

private:
    // Frames of the channels from the block offset to their end.
    int32_t channelRoom() const;
    // Frames of the block that fit from the block offset on (whole-block operations).
    int32_t spanFrames() const;
    float* chan(int i) const { return buffers[slotOfChannel(i)]; }
    // Channel i shifted by the block offset.
    float* chanAt(int i) const { return buffers[slotOfChannel(i)] + blockOffset; }
    bool ownsSlot(int slot) const;
    // Sets silenceAlternates and silencePair for the silence block.
    void inspectSilence();
    static bool anyAbove(const float* x, int32_t n);
    template <bool Add>
    void transfer(InBuffer2_c* source, int32_t n, bool forceStereo, const float* gains);

    const char* name = "unnamed";      // borrowed
    uint8_t clearPerVoice = 0;
    uint8_t clearPerSubBlock = 0;
    const float* silenceBlock = nullptr; // kSilenceFrames floats
    int32_t channelCount = 0;
    int32_t bufferCount = 0;
    int32_t frameCapacity = 0;         // frames per buffer
    int32_t writeState = kNothingWritten;
    uint8_t valid = 0;
    uint8_t viewFlag = 0;
    uint8_t hasMono = 0;
    uint8_t hasStereo = 0;
    uint8_t hasMulti = 0;
    uint8_t sideOneUsed = 0;
    uint8_t sidePairUsed = 0;
    uint8_t openThroughSide = 0;       // the open write went into the side buffers
    uint8_t fillsAhead = 0;            // continueAhead follows every beginBlock (it clears)
    int32_t blockFrames = 0;
    int32_t clearFrames = 0;           // frames the next beginBlock clears
    int32_t blockOffset = 0;           // frames
    int32_t viewFrames = 0;            // a view: length of the outside channels, frames
    float* buffers[kSlots] = {};       // channels in slots 0, 2, 4, 5, 6, 7; side buffers 1, 3
    // The silence block repeats its first two values (the pattern of alternating signs):
    // clearing then stores them without reading the block. Set where the block is set.
    uint8_t silenceAlternates = 0;
    float silencePair[2] = {0.0f, 0.0f};
};

/*
 * Holds a block of samples for up to six channels and records whether its content is mono, stereo
 * or multi, so that later steps touch just the channels in use. beginBlock clears what the last
 * block left and resets the state; each write is then a begin/end pair whose end call settles the
 * content flags. Material narrower than the present content goes through side buffers and is added
 * at the end, while wider material first spreads the existing channels. An owned bus allocates its
 * channels; a view borrows them and owns only side buffers. Silence is a pattern supplied by the
 * caller, not necessarily zeros.
 */
#include "engine/buses/InBuffer2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Channels skip slots 1 and 3, which hold the side buffers: channel 1 lies in slot 2, channel 2 in
// slot 4.
constexpr int kChannelSlot[InBuffer2_c::kMaxChannels] = {0, 2, 4, 5, 6, 7};
constexpr int kSideOne = 1;
constexpr int kSideThree = 3;

// Counts the slots up to the last channel, side buffers included: 1 channel needs slot 0, 2 need
// slots 0 to 2, 3 need 0 to 4 and 6 need 0 to 7.
int32_t bufferCountFor(int32_t channels)
{
    if (channels <= 1)
        return 1;
    if (channels == 2)
        return 3;
    return channels + 2;
}

void addInto(float* dst, const float* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[i];
}

// memmove keeps overlapping ranges correct.
void copyInto(float* dst, const float* src, int32_t n)
{
    if (n > 0 && dst != src)
        std::memmove(dst, src, static_cast<size_t>(n) * sizeof(float));
}

} // namespace

// An index out of range is clamped to the nearest channel here, whereas getChannel() answers it
// with null.
int InBuffer2_c::slotOfChannel(int i)
{
    return kChannelSlot[std::clamp(i, 0, kMaxChannels - 1)];
}

InBuffer2_c::~InBuffer2_c()
{
    freeBuffers();
}

// Decides what may be allocated, cleared and deleted. In a view that is slot 1 from two channels
// on and slot 3 from three on; the channel slots belong to the caller. The answer depends on
// viewFlag, bufferCount and channelCount, so these must match the buffers held.
bool InBuffer2_c::ownsSlot(int slot) const
{
    if (slot < 0 || slot >= bufferCount)
        return false;
    if (!viewFlag)
        return true;
    return (slot == kSideOne && channelCount >= 2) || (slot == kSideThree && channelCount >= 3);
}

float* InBuffer2_c::getChannel(int i) const
{
    if (i < 0 || i >= channelCount)
        return nullptr;
    return chan(i);
}

// Frames left from the block offset to the end: a capacity of 512 with an offset of 480 leaves 32.
// Writes and transfers are cut to this.
int32_t InBuffer2_c::channelRoom() const
{
    return std::max(0, (viewFlag ? viewFrames : frameCapacity) - blockOffset);
}

int32_t InBuffer2_c::spanFrames() const
{
    return std::min(blockFrames, channelRoom());
}

// Refused arguments leave the bus as it was. The channel slots stay null until
// setChannelPointers(). A frames value of 0 or less is not refused: nothing is allocated and
// validate() marks the bus invalid.
void InBuffer2_c::initView(const char* newName, int32_t frames, int32_t channels, const float* silence)
{
    if (channels > kMaxChannels || channels < 1 || silence == nullptr)
        return;
    // Must run while the fields still describe the old buffers, since ownsSlot() reads them. The
    // loop after it also drops borrowed pointers, which must not reach delete[] if the bus becomes
    // an owned one.
    freeBuffers();
    for (float*& b : buffers)
        b = nullptr;
    viewFlag = 1;
    name = newName ? newName : "unnamed";
    frameCapacity = frames;
    viewFrames = frames;
    channelCount = channels;
    bufferCount = bufferCountFor(channels);
    silenceBlock = silence;
    inspectSilence();
    allocateBuffers(); // the side buffers only
    clearPerVoice = 0;
    clearPerSubBlock = 1;
    validate();
    clearAll();
}

void InBuffer2_c::init(const char* newName, int32_t frames, int32_t channels, const float* silence,
                       bool perVoice, bool perSubBlock)
{
    if (frames <= 0 || channels < 1 || channels > kMaxChannels || silence == nullptr)
        return;
    freeBuffers();
    for (float*& b : buffers)
        b = nullptr;
    viewFlag = 0;
    name = newName ? newName : "unnamed";
    frameCapacity = frames;
    channelCount = channels;
    bufferCount = bufferCountFor(channels);
    silenceBlock = silence;
    // Comes before clearAll(), because fillSilence() chooses its path by the result.
    inspectSilence();
    allocateBuffers();
    clearPerVoice = perVoice ? 1 : 0;
    clearPerSubBlock = perSubBlock ? 1 : 0;
    validate();
    clearAll();
}

// Keeps channels, name and flags but not the samples. If the new buffers cannot be had, the bus
// turns invalid and further resize calls return at once, until init or initView sets it up again.
void InBuffer2_c::resize(int32_t frames)
{
    if (!valid)
        return;
    freeBuffers();
    frameCapacity = frames;
    allocateBuffers();
    validate();
    clearAll();
}

// Takes over pointers, not samples: the array needs channelCount entries, and the memory stays the
// caller's and must outlive its use here.
void InBuffer2_c::setChannelPointers(float* const* channels)
{
    if (!viewFlag || channels == nullptr)
        return;
    for (int i = 0; i < channelCount; ++i)
        buffers[slotOfChannel(i)] = channels[i];
}

void InBuffer2_c::setViewFrames(int32_t frames)
{
    if (!viewFlag)
        return;
    viewFrames = std::max(frames, 0);
    // Pulls the offset back into a shortened view, so that it never points past the end.
    blockOffset = std::min(blockOffset, viewFrames);
}

// Works from the block offset on and leaves the content flags alone, so a bus marked mono stays
// mono.
void InBuffer2_c::duplicateLeft(int32_t n)
{
    if (channelCount < 2 || chan(0) == nullptr || chan(1) == nullptr)
        return;
    n = std::min(n, channelRoom());
    copyInto(chanAt(1), chanAt(0), n);
}

void InBuffer2_c::beginBlock(int32_t n)
{
    if (!valid || n > frameCapacity || n < 0)
        return;
    blockFrames = n;
    // The clearing needs the last block's clearFrames, blockOffset and content flags, so it has to
    // come before they are overwritten below. In a view only the side buffers are cleared, as the
    // channels are the caller's.
    if (viewFlag)
        clearSideBuffers();
    else if (fillsAhead)
        clearSideBuffers(); // continueAhead fills the channels, carry first
    else if (writeState != kNothingWritten)
        clearUsed();
    clearFrames = n;
    hasMono = hasStereo = hasMulti = 0;
    sideOneUsed = sidePairUsed = 0;
    openThroughSide = 0;
    writeState = kNothingWritten;
    blockOffset = 0;
}

// Prepares an owned bus that is filled ahead of the block. With n = 64, ahead = 16 and previous,
// carry and lead of 64, 16 and 16, frames 64 to 79 move to 0 to 15, frames 16 to 79 become silence
// and writing starts at frame 16. It has to follow beginBlock, which sets the offset back to 0.
void InBuffer2_c::continueAhead(int32_t n, int32_t ahead, int32_t previous, int32_t carry, int32_t lead,
                                uint32_t parity)
{
    if (!valid || viewFlag || n < 0 || ahead < 0 || n > frameCapacity - ahead || silenceBlock == nullptr)
        return;
    const int32_t total = n + ahead;
    lead = std::clamp(lead, 0, total);
    previous = std::clamp(previous, 0, frameCapacity);
    // The carried frames end at or before the new offset, and their source range stays inside the
    // capacity.
    carry = std::clamp(carry, 0, std::min(lead, frameCapacity - previous));
    for (int c = 0; c < channelCount; ++c) {
        float* b = chan(c);
        if (b == nullptr)
            continue;
        // Source and target overlap when carry is larger than previous, hence memmove. With
        // previous at 0 the frames are already in place and only the rest is filled.
        if (carry > 0 && previous > 0)
            std::memmove(b, b + previous, static_cast<size_t>(carry) * sizeof(float));
        // The pattern alternates, so frame i takes element (i + parity) & 1 onwards; pieces
        // of at most kSilenceFrames - 1 stay within the silence block.
        for (int32_t done = carry; done < total;) {
            const int32_t n = std::min<int32_t>(kSilenceFrames - 1, total - done);
            const float* from = silenceBlock + ((static_cast<uint32_t>(done) + parity) & 1u);
            float* to = b + done;
            for (int32_t i = 0; i < n; ++i)
                to[i] = from[i];
            done += n;
        }
    }
    blockOffset = lead;
    fillsAhead = 1;
}

// The comparison is strict, so a sample exactly at the threshold does not count, nor does a NaN.
bool InBuffer2_c::anyAbove(const float* x, int32_t n)
{
    bool above = false;
    for (int32_t i = 0; i < n; ++i)
        above |= std::fabs(static_cast<double>(x[i])) > kWriteThreshold;
    return above;
}

// Input that never exceeds the threshold is dropped before the write is opened, so the content
// flags stay as they are and later steps can skip the bus. A write that is still open blocks this
// one.
void InBuffer2_c::writeMono(const float* samples, int32_t n)
{
    if (samples == nullptr || n <= 0 || !valid || channelCount < 1)
        return;
    if (writeState >= kMonoOpen && writeState <= kMultiOpen)
        return;
    n = std::min(n, channelRoom());
    if (n <= 0 || !anyAbove(samples, n))
        return;
    float* out = nullptr;
    if (!beginMonoWrite(&out, false))
        return;
    copyInto(out, samples, n);
    endMonoWrite();
}

void InBuffer2_c::writeStereo(const float* left, const float* right, int32_t n)
{
    if (left == nullptr || right == nullptr || n <= 0 || !valid || channelCount < 1)
        return;
    if (writeState >= kMonoOpen && writeState <= kMultiOpen)
        return;
    n = std::min(n, channelRoom());
    if (n <= 0 || !(anyAbove(left, n) || anyAbove(right, n)))
        return;
    float* l = nullptr;
    float* r = nullptr;
    if (!beginStereoWrite(&l, &r))
        return;
    copyInto(l, left, n);
    copyInto(r, right, n);
    endStereoWrite();
}

// The source's content picks the kind of write: mono, stereo or multi, with forceStereo sending
// mono content down the stereo path. The begin and end calls adapt this bus, so mixing mono into a
// stereo bus reaches both channels. gains, if given, holds one factor per 8 frames.
template <bool Add>
void InBuffer2_c::transfer(InBuffer2_c* source, int32_t n, bool forceStereo, const float* gains)
{
    if (source == nullptr || source == this || n <= 0)
        return;
    // Plain copies of more than a buffer are skipped; every transfer stays inside both buses.
    const bool skip = !Add && gains == nullptr && n > frameCapacity;
    n = std::min({n, channelRoom(), source->channelRoom()});
    // With n at 0 no samples move, but the begin and end calls below still run, so this bus takes
    // on the content flags all the same.
    if (n < 0 || skip)
        n = 0;
    auto op = [&](float* dst, const float* src) {
        if (gains != nullptr) {
            if (Add)
                addScaled(dst, src, n, gains);
            else
                copyScaled(dst, src, n, gains);
        } else if (Add) {
            addInto(dst, src, n);
        } else {
            copyInto(dst, src, n);
        }
    };
    if (!forceStereo && source->hasMono) {
        float* dst = nullptr;
        if (beginMonoWrite(&dst, false)) {
            const float* src = nullptr;
            if (source->getMonoRead(&src, false))
                op(dst, src);
            endMonoWrite();
        }
    } else if (source->hasStereo || forceStereo) {
        float* l = nullptr;
        float* r = nullptr;
        if (beginStereoWrite(&l, &r)) {
            const float* sl = nullptr;
            const float* sr = nullptr;
            // A mono source with two or more channels succeeds here and gives channel 0 for both
            // sides.
            bool readable = source->getStereoRead(&sl, &sr);
            // A one-channel source holding mono content gives its channel 0 twice.
            if (!readable && source->hasMono && source->getMonoRead(&sl, false)) {
                sr = sl;
                readable = true;
            }
            if (readable) {
                op(l, sl);
                op(r, sr);
            }
            endStereoWrite();
        }
    } else if (source->hasMulti) {
        float* out[kMaxChannels] = {};
        if (beginMultiWrite(out)) {
            const float* in[kMaxChannels] = {};
            if (source->getMultiRead(in))
                for (int c = 0; c < kMaxChannels; ++c)
                    op(out[c], in[c]);
            endMultiWrite();
        }
    }
    // An open write of the source must not leave this bus looking open.
    if (writeState == kNothingWritten && source->writeState != kNothingWritten)
        writeState = kWritten;
}

void InBuffer2_c::mixFrom(InBuffer2_c* source, int32_t n, bool forceStereo, const float* gains)
{
    transfer<true>(source, n, forceStereo, gains);
}

void InBuffer2_c::copyFrom(InBuffer2_c* source, int32_t n, bool forceStereo, const float* gains)
{
    transfer<false>(source, n, forceStereo, gains);
}

// True means that neither clear flag is set. The offset moves for such a bus and for a view; an
// owned bus with a clear flag stays where it is. The move stops at the end: offset 480 plus 64 in
// 512 frames gives 512, which leaves no room.
bool InBuffer2_c::advance(int32_t n)
{
    const bool result = !clearPerVoice && !clearPerSubBlock;
    if (viewFlag || result) {
        const int32_t end = std::max(viewFlag ? viewFrames : frameCapacity, 0);
        blockOffset = std::clamp(blockOffset + std::max(n, 0), 0, end);
    }
    return result;
}

// Reads without changing the bus; mono content goes to both sides at full level.
void InBuffer2_c::addToStereo(float* left, float* right, int32_t n)
{
    if (!valid || left == nullptr || right == nullptr || channelCount < 1)
        return;
    n = std::min(n, channelRoom());
    if (n <= 0)
        return;
    if (hasMono) {
        const float* m = chanAt(0);
        addInto(left, m, n);
        addInto(right, m, n);
    } else if (hasStereo) {
        addInto(left, chanAt(0), n);
        addInto(right, chanAt(1), n);
    }
}

// With average, 0.8 and 0.2 become 0.5 in channel 0; without it the left channel is kept and the
// right one dropped.
void InBuffer2_c::makeMono(bool average)
{
    if (!valid || !hasStereo)
        return;
    const int32_t n = spanFrames();
    float* l = chanAt(0);
    float* r = chanAt(1);
    if (average) {
        writeState = kMonoOpen;
        for (int32_t i = 0; i < n; ++i)
            l[i] = (l[i] + r[i]) * 0.5f;
        writeState = kWritten;
    }
    hasStereo = 0;
    hasMono = 1;
    if (sideOneUsed)
        fillSilence(buffers[kSideOne], blockFrames);
    // Needed because the bus now counts as mono and clearUsed() will clear channel 0 only: old
    // samples in channel 1 would survive into later blocks.
    fillSilence(r, n);
    sideOneUsed = 0;
}

// Looks at the samples because a content flag only tells that something was written. An invalid
// bus and one without content count as silent.
bool InBuffer2_c::isSilent()
{
    if (!valid)
        return true;
    const int32_t n = spanFrames();
    auto quiet = [n](const float* x) {
        for (int32_t i = 0; i < n; ++i)
            if (std::fabs(static_cast<double>(x[i])) > kSilentThreshold)
                return false;
        return true;
    };
    if (hasMono)
        return quiet(chanAt(0));
    if (hasStereo)
        return quiet(chanAt(0)) && quiet(chanAt(1));
    return true;
}

// Opens a mono write; endMonoWrite() must follow. Over stereo or multi content the caller gets
// side buffer 1, so the samples are added to that content instead of replacing it. Otherwise the
// caller gets channel 0 itself. direct is for views only and gives channel 0 whatever the content.
bool InBuffer2_c::beginMonoWrite(float** out, bool direct)
{
    if (out == nullptr || !valid || channelCount < 1 || chan(0) == nullptr)
        return false;
    if (direct && !viewFlag)
        return false;
    if ((hasStereo || hasMulti) && !direct && buffers[kSideOne] != nullptr) {
        // endMonoWrite() adds the whole span, not just the frames the caller wrote, so remains of
        // an earlier use must go first.
        if (sideOneUsed)
            fillSilence(buffers[kSideOne], clearFrames);
        sideOneUsed = 1;
        openThroughSide = 1;
        *out = buffers[kSideOne]; // side buffers are never shifted by the block offset
    } else {
        openThroughSide = 0;
        *out = chanAt(0);
    }
    writeState = kMonoOpen;
    return true;
}

// Opens a stereo write, which a one-channel bus refuses. Multi content is kept apart by handing
// out the side buffers, otherwise the caller works in channels 0 and 1 directly.
bool InBuffer2_c::beginStereoWrite(float** left, float** right)
{
    if (left == nullptr || right == nullptr || !valid || channelCount < 2)
        return false;
    if (chan(0) == nullptr || chan(1) == nullptr)
        return false;
    openThroughSide = 0;
    // Mono content is turned into stereo by copying channel 0 to channel 1 first, so a caller that
    // adds finds the old signal on both sides.
    if (hasMono) {
        if (blockFrames <= frameCapacity)
            copyInto(chanAt(1), chanAt(0), spanFrames());
        hasMono = 0;
        hasStereo = 1;
        *left = chanAt(0);
        *right = chanAt(1);
    } else if (hasMulti && buffers[kSideThree] != nullptr) {
        // Slot 1 is shared by mono writes, mixdowns and the stereo pair, so either flag means it
        // needs clearing; slot 3 serves the pair alone.
        if (sideOneUsed || sidePairUsed)
            fillSilence(buffers[kSideOne], clearFrames);
        if (sidePairUsed)
            fillSilence(buffers[kSideThree], clearFrames);
        sidePairUsed = 1;
        openThroughSide = 1;
        *left = buffers[kSideOne];
        *right = buffers[kSideThree];
    } else {
        *left = chanAt(0);
        *right = chanAt(1);
    }
    writeState = kStereoOpen;
    return true;
}

// Needs all six channels. Mono content is spread to channels 1, 4 and 5, stereo content from 0 to
// 4 and from 1 to 5; channels 2 and 3 are not filled. The caller then works in the channels
// directly.
bool InBuffer2_c::beginMultiWrite(float** out6)
{
    if (out6 == nullptr || !valid || channelCount < kMaxChannels)
        return false;
    for (int c = 0; c < kMaxChannels; ++c)
        if (chan(c) == nullptr)
            return false;
    const int32_t n = spanFrames();
    if (hasMono && blockFrames <= frameCapacity) {
        copyInto(chanAt(1), chanAt(0), n);
        copyInto(chanAt(4), chanAt(0), n);
        copyInto(chanAt(5), chanAt(0), n);
        hasMono = 0;
        hasMulti = 1;
    } else if (hasStereo && blockFrames <= frameCapacity) {
        copyInto(chanAt(4), chanAt(0), n);
        copyInto(chanAt(5), chanAt(1), n);
        hasStereo = 0;
        hasMulti = 1;
    }
    for (int c = 0; c < kMaxChannels; ++c)
        out6[c] = chanAt(c);
    openThroughSide = 0;
    writeState = kMultiOpen;
    return true;
}

// Mono content is read in place. For anything wider the average of channels 0 and 1 goes to side
// buffer 1, which leaves the channels untouched, but the pointer holds good only until that buffer
// is used again. Without allowMixdown the call fails instead.
bool InBuffer2_c::getMonoRead(const float** out, bool allowMixdown)
{
    if (out == nullptr || !valid || channelCount < 1 || chan(0) == nullptr)
        return false;
    if (hasStereo || hasMulti) {
        if (!allowMixdown || buffers[kSideOne] == nullptr || chan(1) == nullptr)
            return false;
        float* side = buffers[kSideOne];
        const float* l = chanAt(0);
        const float* r = chanAt(1);
        const int32_t n = spanFrames();
        for (int32_t i = 0; i < n; ++i)
            side[i] = (l[i] + r[i]) * 0.5f;
        // The mixdown now occupies side buffer 1: have it cleared before its next use.
        sideOneUsed = 1;
        *out = side;
        return true;
    }
    *out = chanAt(0);
    return true;
}

// With mono content both pointers are the same, so the two sides must not be taken for separate
// memory. Multi content is refused.
bool InBuffer2_c::getStereoRead(const float** left, const float** right)
{
    if (left == nullptr || right == nullptr || !valid || channelCount < 2 || hasMulti)
        return false;
    if (chan(0) == nullptr || chan(1) == nullptr)
        return false;
    *left = chanAt(0);
    *right = hasMono ? chanAt(0) : chanAt(1);
    return true;
}

bool InBuffer2_c::getMultiRead(const float** out6)
{
    if (out6 == nullptr || !valid || channelCount < kMaxChannels)
        return false;
    // The maps spread the content as beginMultiWrite() does, but by pointer and without copying:
    // stereo content gives channel 0 for outputs 0 and 4, channel 1 for 1 and 5.
    static constexpr int kMonoMap[kMaxChannels] = {0, 0, 2, 3, 0, 0};
    static constexpr int kStereoMap[kMaxChannels] = {0, 1, 2, 3, 0, 1};
    static constexpr int kMultiMap[kMaxChannels] = {0, 1, 2, 3, 4, 5};
    const int* map = hasMono ? kMonoMap : (hasStereo ? kStereoMap : kMultiMap);
    for (int c = 0; c < kMaxChannels; ++c) {
        if (chan(map[c]) == nullptr)
            return false;
        out6[c] = chanAt(map[c]);
    }
    return true;
}

// Adds the side buffer, if one was handed out, to both stereo channels or to all six. The bus
// becomes mono only if it had no content before; wider content keeps its flag.
void InBuffer2_c::endMonoWrite()
{
    if (openThroughSide && buffers[kSideOne] != nullptr) {
        const float* side = buffers[kSideOne];
        const int32_t n = spanFrames();
        if (hasStereo) {
            addInto(chanAt(0), side, n);
            addInto(chanAt(1), side, n);
        } else if (hasMulti) {
            for (int c = 0; c < kMaxChannels; ++c)
                addInto(chanAt(c), side, n);
        }
    }
    openThroughSide = 0;
    if (!hasMono && !hasStereo && !hasMulti)
        hasMono = 1;
    writeState = kWritten;
}

void InBuffer2_c::endStereoWrite()
{
    // The left side goes to channels 0 and 4, the right to 1 and 5, the same spread as for stereo
    // content made multi.
    if (openThroughSide && hasMulti && buffers[kSideOne] != nullptr && buffers[kSideThree] != nullptr) {
        const int32_t n = spanFrames();
        addInto(chanAt(0), buffers[kSideOne], n);
        addInto(chanAt(4), buffers[kSideOne], n);
        addInto(chanAt(1), buffers[kSideThree], n);
        addInto(chanAt(5), buffers[kSideThree], n);
    }
    openThroughSide = 0;
    if (!hasStereo && !hasMulti) {
        hasMono = 0;
        hasStereo = 1;
    }
    writeState = kWritten;
}

void InBuffer2_c::endMultiWrite()
{
    openThroughSide = 0;
    hasMono = hasStereo = 0;
    hasMulti = 1;
    writeState = kWritten;
}

// Each gain covers 8 frames: n = 20 uses gains[0] for frames 0 to 7, gains[1] for 8 to 15 and
// gains[2] for 16 to 19, so gains needs n / 8 entries, rounded up. Without gains it is a plain
// add.
void InBuffer2_c::addScaled(float* dst, const float* src, int32_t n, const float* gains)
{
    if (dst == nullptr || src == nullptr || n <= 0)
        return;
    if (gains == nullptr) {
        addInto(dst, src, n);
        return;
    }
    int32_t i0 = 0;
#if defined(__SSE2__)
    // Whole groups of 8 frames four at a time: the same products and sums.
    for (; i0 + 8 <= n; i0 += 8) {
        const __m128 g = _mm_set1_ps(gains[i0 >> 3]);
        _mm_storeu_ps(dst + i0, _mm_add_ps(_mm_loadu_ps(dst + i0), _mm_mul_ps(g, _mm_loadu_ps(src + i0))));
        _mm_storeu_ps(dst + i0 + 4,
                      _mm_add_ps(_mm_loadu_ps(dst + i0 + 4), _mm_mul_ps(g, _mm_loadu_ps(src + i0 + 4))));
    }
#endif
    // i0 is still a multiple of 8 here, so i0 >> 3 goes on with the right gain; the last group may
    // be shorter than 8.
    for (; i0 < n; i0 += 8) {
        const float g = gains[i0 >> 3];
        const int32_t end = std::min(n, i0 + 8);
        for (int32_t i = i0; i < end; ++i)
            dst[i] += g * src[i];
    }
}

// The same gain steps as addScaled, but the target's old samples are replaced.
void InBuffer2_c::copyScaled(float* dst, const float* src, int32_t n, const float* gains)
{
    if (dst == nullptr || src == nullptr || n <= 0)
        return;
    if (gains == nullptr) {
        copyInto(dst, src, n);
        return;
    }
    int32_t i0 = 0;
#if defined(__SSE2__)
    for (; i0 + 8 <= n; i0 += 8) {
        const __m128 g = _mm_set1_ps(gains[i0 >> 3]);
        const __m128 a = _mm_mul_ps(g, _mm_loadu_ps(src + i0));
        const __m128 b = _mm_mul_ps(g, _mm_loadu_ps(src + i0 + 4));
        _mm_storeu_ps(dst + i0, a);
        _mm_storeu_ps(dst + i0 + 4, b);
    }
#endif
    for (; i0 < n; i0 += 8) {
        const float g = gains[i0 >> 3];
        const int32_t end = std::min(n, i0 + 8);
        for (int32_t i = i0; i < end; ++i)
            dst[i] = g * src[i];
    }
}

void InBuffer2_c::allocateBuffer(int slot)
{
    if (slot < 0 || slot >= kSlots || frameCapacity <= 0)
        return;
    // A failed allocation leaves null, which validate() turns into an invalid bus. The memory
    // holds no defined values until clearAll() has run.
    buffers[slot] = new (std::nothrow) float[static_cast<size_t>(frameCapacity) + kHeadroom];
}

void InBuffer2_c::allocateBuffers()
{
    for (int s = 0; s < bufferCount && s < kSlots; ++s)
        if (ownsSlot(s))
            allocateBuffer(s);
}

// Walks every slot but deletes only owned ones, and nulls them so that a second call is harmless.
// valid stays 0 until validate() has passed the new buffers.
void InBuffer2_c::freeBuffers()
{
    for (int s = 0; s < kSlots; ++s) {
        if (ownsSlot(s)) {
            delete[] buffers[s];
            buffers[s] = nullptr;
        }
    }
    valid = 0;
}

// Unlike the clearing per block, this covers the headroom behind the capacity too.
void InBuffer2_c::clearAll()
{
    for (int s = 0; s < bufferCount && s < kSlots; ++s)
        if (ownsSlot(s) && buffers[s] != nullptr)
            fillSilence(buffers[s], frameCapacity + kHeadroom);
}

// Side buffers are used from frame 0 whatever the block offset, so clearFrames is the whole range.
void InBuffer2_c::clearSideBuffers()
{
    if (sideOneUsed || sidePairUsed)
        fillSilence(buffers[kSideOne], clearFrames);
    if (sidePairUsed)
        fillSilence(buffers[kSideThree], clearFrames);
}

void InBuffer2_c::clearUsed()
{
    clearSideBuffers();
    // Channels from frame 0 up to the end of everything written since the last block start
    // (an owned bus without clear flags may have moved its offset).
    const int32_t n = std::min(frameCapacity, blockOffset + clearFrames);
    int used = 0;
    if (hasMono)
        used = 1;
    else if (hasStereo)
        used = 2;
    else if (hasMulti)
        used = kMaxChannels;
    for (int c = 0; c < used && c < channelCount; ++c)
        fillSilence(chan(c), n);
}

// Checks owned slots only, so a view is valid before its channel pointers are set; the access
// methods test those themselves.
bool InBuffer2_c::validate()
{
    bool ok = frameCapacity > 0 && channelCount > 0 && silenceBlock != nullptr;
    for (int s = 0; ok && s < bufferCount && s < kSlots; ++s)
        if (ownsSlot(s) && buffers[s] == nullptr)
            ok = false;
    valid = ok ? 1 : 0;
    return ok;
}

void InBuffer2_c::inspectSilence()
{
    silenceAlternates = 0;
    if (silenceBlock == nullptr)
        return;
    // Tests whether the whole block repeats its first two values, which lets fillSilence() write a
    // pair instead of copying. The comparison is by bits, so 0.0 and -0.0 count as different.
    for (int i = 2; i < kSilenceFrames; ++i)
        if (std::memcmp(&silenceBlock[i], &silenceBlock[i & 1], sizeof(float)) != 0)
            return;
    silencePair[0] = silenceBlock[0];
    silencePair[1] = silenceBlock[1];
    silenceAlternates = 1;
}

// Starts with the pattern's first value at buffer, and does nothing for a null buffer, such as a
// side buffer that a one-channel bus lacks.
void InBuffer2_c::fillSilence(float* buffer, int32_t n) const
{
    if (buffer == nullptr || silenceBlock == nullptr)
        return;
    if (silenceAlternates) {
        // The block restarts at every 256th frame, an even one: frame i takes value i & 1.
        int32_t i = 0;
#if defined(__SSE2__)
        const __m128 pattern = _mm_setr_ps(silencePair[0], silencePair[1], silencePair[0], silencePair[1]);
        for (; i + 8 <= n; i += 8) {
            _mm_storeu_ps(buffer + i, pattern);
            _mm_storeu_ps(buffer + i + 4, pattern);
        }
#endif
        // The vector loop stops at a multiple of 8, so i & 1 goes on in step with the pattern.
        for (; i < n; ++i)
            buffer[i] = silencePair[i & 1];
        return;
    }
    // A plain loop: it becomes vector moves, where a copy of unknown length was expanded
    // into a string move that costs more than the copy itself at these lengths.
    for (int32_t done = 0; done < n;) {
        const int32_t piece = std::min<int32_t>(kSilenceFrames, n - done);
        float* const to = buffer + done;
        for (int32_t i = 0; i < piece; ++i)
            to[i] = silenceBlock[i];
        done += piece;
    }
}

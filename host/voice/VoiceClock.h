#pragma once
// VoiceClock_c: the time by which the voice table stamps and ages its voices. It counts
// the frames the plug-in has processed, as milliseconds at the rate they were processed
// at, plus the position of the event being dispatched inside the current block. In
// real-time playback it runs with the wall clock; an offline render, however fast or slow
// the machine, gives every note the same stamp each time, so voice stealing and with it
// the render repeat bit for bit. The stamp of an event depends only on its frame, not on
// how the host cuts its blocks.
//
// Threads: the audio thread moves it (setOffset, endBlock) and reads it; setRate runs
// while the plug-in is not processing.

#include <cstdint>

class VoiceClock_c {
public:
    // Hz; a rate that is not positive changes nothing. The time reached so far is kept.
    void setRate(float rate);
    // The frame inside the current block at which the next events happen.
    void setOffset(int32_t frame) { offset = frame > 0 ? frame : 0; }
    // After a block of frames: the next block starts where this one ended.
    void endBlock(int32_t frames);
    // Milliseconds, wrapping as signed 32-bit values like the millisecond clock.
    int32_t nowMs() const;

private:
    double msAtRate = 0.0;         // time when the current rate took over, ms (below 2^32)
    int64_t framesAtRate = 0;      // whole blocks processed at the current rate since then
    double rate = 44100.0;         // Hz
    int32_t offset = 0;            // frames into the current block
};

// Instrument_c: the event queue, and what a full queue does.
//
// The queue holds at most 384 events of the coming block, in frame order (events of equal
// frame in arrival order). A host may send many more in one block (a controller sweep, a
// sequencer flood); losing a note-off there would leave its note sounding for good. So a
// full queue makes room instead of dropping blindly:
//   1. a controller, pitch bend or pressure value replaces the waiting one of the same
//      channel (and controller or key): only the latest value of a block matters;
//   2. otherwise superseded values waiting in the queue are merged away (one pass that keeps
//      the latest of each);
//   3. a release (note-off, pedal up, all-notes-off and the other channel-mode messages)
//      that still finds no room takes the place of the latest waiting event that is not a
//      release; any other event is dropped;
//   4. a release that finds the queue full of releases is kept aside by channel and key and
//      dispatched after the block's queued events.
// Every event that is dropped or merged away is counted (getDroppedEvents).
//
// Threads: queueMidiEvent on any thread (the host's MIDI thread), under the event lock;
// the block processing dispatches under the same lock.

#include <cstring>

#include "host/instrument/Instrument.h"

namespace {

bool isNoteOff(const MidiEvent_c& e) {
    const int32_t s = e.status & 0xF0;
    return s == 0x80 || (s == 0x90 && (e.data2 & 0x7F) == 0);
}

// Pedal up, all sound off, reset controllers and the modes 123..127 (all notes off).
bool isChannelRelease(const MidiEvent_c& e) {
    if ((e.status & 0xF0) != 0xB0) {
        return false;
    }
    const int32_t c = e.data1 & 0x7F;
    return (c == 64 && (e.data2 & 0x7F) < 64) || c == 120 || c == 121 || c >= 123;
}

bool isRelease(const MidiEvent_c& e) { return isNoteOff(e) || isChannelRelease(e); }

// Merge key of an event whose latest value alone matters within a block, or -1: pitch bend
// and channel pressure by channel, polyphonic pressure by channel and key, controllers by
// channel and number, except bank selects, the registered and non-registered parameter
// numbers and data, the switch pedals and the channel-mode messages, whose order matters.
constexpr int32_t kMergeKeys = 5 * 16 * 128;
int32_t mergeKey(const MidiEvent_c& e) {
    const int32_t s = e.status & 0xF0;
    const int32_t ch = e.status & 0x0F;
    const int32_t d1 = e.data1 & 0x7F;
    switch (s) {
    case 0xE0:
        return (0 * 16 + ch) * 128;
    case 0xD0:
        return (1 * 16 + ch) * 128;
    case 0xA0:
        return (2 * 16 + ch) * 128 + d1;
    case 0xB0:
        if (d1 == 0 || d1 == 6 || d1 == 32 || d1 == 38 || (d1 >= 64 && d1 <= 69) || (d1 >= 96 && d1 <= 101) ||
            d1 >= 120) {
            return -1;
        }
        return (3 * 16 + ch) * 128 + d1;
    default:
        return -1;
    }
}

}  // namespace

// Any thread.
void Instrument_c::queueMidiEvent(int32_t frame, const uint8_t* bytes) {
    if (!enabled || !bytes) {
        return;
    }
    if (frame < 0) {
        frame = 0;
    }
    MidiEvent_c event;
    event.frame = frame;
    event.status = bytes[0];
    event.data1 = bytes[1];
    event.data2 = bytes[2];
    eventLock.lock();
    int32_t count = queuedEvents;
    if (count >= kMaxEvents) {
        const int32_t key = mergeKey(event);
        int32_t remove = -1;
        // 1. The waiting value of the same key gives way.
        if (key >= 0) {
            for (int32_t i = count - 1; i >= 0; --i) {
                if (mergeKey(events[i]) == key) {
                    remove = i;
                    break;
                }
            }
        }
        if (remove >= 0) {
            for (int32_t i = remove; i + 1 < count; ++i) {
                events[i] = events[i + 1];
            }
            --count;
            droppedEvents.fetch_add(1, std::memory_order_relaxed);
        }
        // 2. Superseded values waiting in the queue: keep the latest of each key.
        if (count >= kMaxEvents) {
            uint8_t seen[kMergeKeys / 8] = {};
            int32_t kept = count;
            for (int32_t i = count - 1; i >= 0; --i) {
                const int32_t k = mergeKey(events[i]);
                if (k < 0) {
                    continue;
                }
                if (seen[k >> 3] & (1u << (k & 7))) {
                    events[i].frame = -1;  // marked: merged away (queued frames are never negative)
                    --kept;
                } else {
                    seen[k >> 3] = static_cast<uint8_t>(seen[k >> 3] | (1u << (k & 7)));
                }
            }
            if (kept < count) {
                int32_t to = 0;
                for (int32_t i = 0; i < count; ++i) {
                    if (events[i].frame >= 0) {
                        events[to++] = events[i];
                    }
                }
                droppedEvents.fetch_add(static_cast<uint32_t>(count - kept), std::memory_order_relaxed);
                count = kept;
            }
        }
        // 3. A release takes the place of the latest event that is not one.
        if (count >= kMaxEvents && isRelease(event)) {
            for (int32_t i = count - 1; i >= 0; --i) {
                if (!isRelease(events[i])) {
                    for (int32_t j = i; j + 1 < count; ++j) {
                        events[j] = events[j + 1];
                    }
                    --count;
                    droppedEvents.fetch_add(1, std::memory_order_relaxed);
                    break;
                }
            }
            // 4. Only releases wait: keep this one aside.
            if (count >= kMaxEvents) {
                const int32_t ch = event.status & 0x0F;
                if (isNoteOff(event)) {
                    const int32_t k = event.data1 & 0x7F;
                    overflowNoteOffs[ch][k >> 5] |= 1u << (k & 31);
                } else if ((event.data1 & 0x7F) == 64) {
                    overflowPedalUp = static_cast<uint16_t>(overflowPedalUp | (1u << ch));
                } else {
                    overflowAllOff = static_cast<uint16_t>(overflowAllOff | (1u << ch));
                }
                overflowPending = true;
            }
        }
    }
    if (count < kMaxEvents) {
        int32_t at = count;
        for (int32_t i = 0; i < count; ++i) {
            if (events[i].frame > frame) {
                at = i;
                break;
            }
        }
        for (int32_t i = count; i > at; --i) {
            events[i] = events[i - 1];
        }
        events[at] = event;
        ++count;
    } else if (!isRelease(event)) {  // a release was kept aside
        droppedEvents.fetch_add(1, std::memory_order_relaxed);
    }
    queuedEvents = count;
    eventLock.unlock();
}

// Audio thread, under the event lock: all-notes-off first, then pedals, then note-offs.
void Instrument_c::dispatchOverflow() {
    if (!overflowPending) {
        return;
    }
    for (int32_t ch = 0; ch < kChannels; ++ch) {
        const uint8_t status = static_cast<uint8_t>(0xB0 | ch);
        if (overflowAllOff & (1u << ch)) {
            const uint8_t bytes[3] = {status, 123, 0};
            handleMidiMessage(bytes, true);
        }
        if (overflowPedalUp & (1u << ch)) {
            const uint8_t bytes[3] = {status, 64, 0};
            handleMidiMessage(bytes, true);
        }
        for (int32_t k = 0; k < 128; ++k) {
            if (overflowNoteOffs[ch][k >> 5] & (1u << (k & 31))) {
                const uint8_t bytes[3] = {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(k), 64};
                handleMidiMessage(bytes, true);
            }
        }
    }
    clearOverflow();
}

void Instrument_c::clearOverflow() {
    std::memset(overflowNoteOffs, 0, sizeof overflowNoteOffs);
    overflowPedalUp = 0;
    overflowAllOff = 0;
    overflowPending = false;
}

/*
 * Tracks each voice as a state machine in one array and keeps two sets of counters in step with
 * it: the table's own totals and those inside each owning instrument. A note-on enters through
 * allocateVoice, which picks an index by retrigger, free entry or takeover and hands it to
 * assignVoice. A note-off goes through noteOff to releaseVoice, and freeVoice or chokeVoice end a
 * voice. These paths all change state in setVoiceState, which counts by comparing the old state
 * with the new, so writing an entry's state directly would leave the counters wrong.
 */
#include "host/voice/PolyNoteTable.h"

#include <new>

#include "foundation/runtime/Clock.h"
#include "host/instrument/Instrument.h"

namespace {
// Age of a time stamp in ms, across the clock's wrap; negative for stamps after now.
int32_t ageOf(int32_t now, int32_t stamp) { return clockDiffMs(now, stamp); }
}  // namespace

// A failed allocation leaves entries null and ready false, and the methods then return early with
// a neutral answer, so the object can still be called.
PolyNoteTable_c::PolyNoteTable_c(int32_t n) {
    capacity = n > 0 ? n : 0;
    // The extra record keeps the array non-empty when capacity is 0. Indices stop at capacity - 1,
    // so it never holds a voice.
    entries = new (std::nothrow) VoiceEntry_c[static_cast<size_t>(capacity) + 1];
    if (entries) {
        ready = true;
        reset();
        cursor = -2;
    }
}

PolyNoteTable_c::~PolyNoteTable_c() { delete[] entries; }

// Pulls an index into the table: with capacity 8, -3 becomes 0 and 12 becomes 7. With capacity 0
// it still returns 0, so callers test capacity themselves before using the result.
int32_t PolyNoteTable_c::clampIndex(int32_t i) const {
    if (i < 0 || capacity <= 0) {
        return 0;
    }
    return i >= capacity ? capacity - 1 : i;
}

// Holds both counters of an instrument within 0..capacity, the most voices one owner could have.
void PolyNoteTable_c::clampOwner(Instrument_c* owner) const {
    if (!owner) {
        return;
    }
    auto clamp = [&](int32_t& v) { v = v < 0 ? 0 : (v > capacity ? capacity : v); };
    clamp(owner->voicesInUse);
    clamp(owner->playingVoices);
}

// Frees every entry and zeroes the counters of the instruments the entries point to. Because an
// entry keeps its owner pointer after being freed, this also reaches instruments with nothing
// sounding, and those objects must still exist when it runs.
void PolyNoteTable_c::reset() {
    if (!entries) {
        return;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        VoiceEntry_c& e = entries[i];
        e.ownerIndex = -1;
        e.late = false;
        e.note = -1;
        e.startTime = -1;
        e.releaseTime = -1;
        e.state = kVoiceFree;
        e.velocity = -1;
        if (ready && e.owner) {
            e.owner->voicesInUse = 0;
            e.owner->playingVoices = 0;
        }
        e.owner = nullptr;
    }
    inUse = 0;
    playing = 0;
}

// An index out of range leaves out untouched instead of being clamped. The entry's state isn't
// tested, so a freed voice still reports its last note.
void PolyNoteTable_c::getVoiceNote(int32_t i, NoteC_c* out) const {
    if (!entries || !out || i < 0 || i >= capacity) {
        return;
    }
    *out = NoteC_c(entries[i].note, entries[i].velocity, entries[i].channel);
}

// Clamps the index, then answers only if that entry is not free and belongs to ownerIndex.
// Released and choked voices count as owned, and out may be null for a pure ownership test.
bool PolyNoteTable_c::getOwnedNote(int32_t i, int32_t ownerIndex, NoteC_c* out) const {
    if (!entries || capacity <= 0) {
        return false;
    }
    const VoiceEntry_c& e = entries[clampIndex(i)];
    if (e.state == kVoiceFree || e.ownerIndex != ownerIndex) {
        return false;
    }
    if (out) {
        *out = NoteC_c(e.note, e.velocity, e.channel);
    }
    return true;
}

// Searches from cursor inclusive and leaves cursor on the hit, so the next step must advance it
// first. Reaching the end, or an owned entry whose note is -1, sets cursor to -2 and ends the
// listing.
int32_t PolyNoteTable_c::scanFrom(int32_t ownerIndex, int32_t* note) {
    for (int32_t i = cursor; i < capacity; ++i) {
        const VoiceEntry_c& e = entries[i];
        if (e.state != kVoiceFree && e.ownerIndex == ownerIndex) {
            if (note) {
                *note = e.note;
            }
            cursor = e.note == -1 ? -2 : i;
            return cursor;
        }
    }
    cursor = -2;
    return cursor;
}

// The table has a single cursor, so starting a second listing abandons the first. On -3 neither
// note nor the cursor has been written.
int32_t PolyNoteTable_c::firstVoiceOf(int32_t ownerIndex, int32_t* note) {
    if (!entries || inUse <= 0) {
        return -3;
    }
    if (note) {
        *note = -1;
    }
    cursor = 0;
    return scanFrom(ownerIndex, note);
}

// If an owner holds voices 1 and 4, firstVoiceOf gives 1, this gives 4, then -2 at the end, and -1
// on further calls because no listing runs. Freeing the voice just returned does not disturb the
// walk, since the position is an index.
int32_t PolyNoteTable_c::nextVoiceOf(int32_t ownerIndex, int32_t* note) {
    if (!entries || cursor < -1) {
        return -1;
    }
    ++cursor;
    return scanFrom(ownerIndex, note);
}

// Both outputs are set to -1 up front, so a false result never leaves stale values in them. A
// released voice does not count as playing here.
bool PolyNoteTable_c::getPlayingVoice(int32_t i, int32_t* ownerIndex, int32_t* note) const {
    if (ownerIndex) {
        *ownerIndex = -1;
    }
    if (note) {
        *note = -1;
    }
    if (!entries || capacity <= 0) {
        return false;
    }
    const VoiceEntry_c& e = entries[clampIndex(i)];
    if (e.state != kVoicePlaying) {
        return false;
    }
    if (ownerIndex) {
        *ownerIndex = e.ownerIndex;
    }
    if (note) {
        *note = e.note;
    }
    return true;
}

// Returns the lowest matching index among playing and released voices; choked ones are skipped
// because they are already on their way out.
int32_t PolyNoteTable_c::findVoice(int32_t ownerIndex, int32_t note, int32_t channel) const {
    if (!entries) {
        return -1;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        const VoiceEntry_c& e = entries[i];
        if ((e.state == kVoicePlaying || e.state == kVoiceReleased) && e.ownerIndex == ownerIndex &&
            (note == kAnyNote || e.note == note) && (channel == kAnyChannel || e.channel == channel)) {
            return i;
        }
    }
    return -1;
}

int32_t PolyNoteTable_c::findFreeVoice() const {
    if (!entries) {
        return -1;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        if (entries[i].state == kVoiceFree) {
            return i;
        }
    }
    return -1;
}

// Prefers a released voice of the same instrument that last played this note, so a repeated key
// goes back to its own tail. Otherwise it falls back to a free entry, and reused tells the two
// cases apart.
int32_t PolyNoteTable_c::findRetriggerVoice(int32_t ownerIndex, int32_t note, int32_t channel,
                                            bool* reused) const {
    if (reused) {
        *reused = false;
    }
    if (!entries) {
        return -1;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        const VoiceEntry_c& e = entries[i];
        if (e.state == kVoiceReleased && e.note == note && e.ownerIndex == ownerIndex &&
            (channel == kAnyChannel || e.channel == channel)) {
            if (reused) {
                *reused = true;
            }
            return i;
        }
    }
    return findFreeVoice();
}

// Six passes in a fixed order of preference; in each, the oldest qualifying entry wins
// (released entries by release time, playing ones by start time; ties keep the lower
// index; stamps after now never qualify).
int32_t PolyNoteTable_c::pickVictim(int32_t ownerIndex, int32_t note, int32_t channel) const {
    if (!entries) {
        return -1;
    }
    const int32_t now = clock.nowMs();
    // Passes 1 to 4 stay with the requesting instrument and channel, while 5 and 6 take from
    // anyone. A playing voice of its own therefore goes before another instrument's released one.
    // Choked voices qualify in no pass, so a table full of them yields -1.
    for (int32_t pass = 1; pass <= 6; ++pass) {
        int32_t best = -1;
        int32_t bestAge = -1;
        for (int32_t i = 0; i < capacity; ++i) {
            const VoiceEntry_c& e = entries[i];
            const bool released = e.state == kVoiceReleased;
            const bool isPlaying = e.state == kVoicePlaying;
            const bool sameOwner = e.ownerIndex == ownerIndex;
            const bool sameChannel = channel == kAnyChannel || e.channel == channel;
            const bool sameNote = e.note == note;
            bool qualifies = false;
            switch (pass) {
            case 1: qualifies = released && sameNote && sameChannel && sameOwner; break;
            case 2: qualifies = released && sameOwner && sameChannel; break;
            case 3: qualifies = isPlaying && sameNote && sameChannel && sameOwner; break;
            case 4: qualifies = isPlaying && sameOwner && sameChannel; break;
            case 5: qualifies = released; break;
            default: qualifies = isPlaying; break;
            }
            if (!qualifies) {
                continue;
            }
            const int32_t age = ageOf(now, released ? e.releaseTime : e.startTime);
            // Starting bestAge at -1 lets a voice stamped in this same millisecond, age 0, still
            // win. The strict comparison keeps the lower index on a tie.
            if (age >= 0 && age > bestAge) {
                best = i;
                bestAge = age;
            }
        }
        if (best >= 0) {
            return best;
        }
    }
    return -1;
}

VoiceEntry_c* PolyNoteTable_c::getEntry(int32_t i) {
    if (!entries || capacity <= 0) {
        return nullptr;
    }
    return &entries[clampIndex(i)];
}

int32_t PolyNoteTable_c::countPlaying(int32_t channel) const {
    if (!entries) {
        return 0;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < capacity; ++i) {
        if (entries[i].state == kVoicePlaying && (channel == kAnyChannel || entries[i].channel == channel)) {
            ++n;
        }
    }
    return n;
}

// Moves entry i to newState and adjusts the counters by the transition. inUse and voicesInUse
// cover playing, released and choked voices; playing and playingVoices cover only held notes. An
// owner is needed only for entering kVoicePlaying: without one the call returns before anything
// changes. For other states the entry keeps its old owner, so a later free can still lower that
// instrument's count.
void PolyNoteTable_c::setVoiceState(int32_t i, int32_t newState, Instrument_c* newOwner) {
    if (!entries || i < 0 || i >= capacity) {
        return;
    }
    VoiceEntry_c& e = entries[i];
    const int32_t oldState = e.state;
    Instrument_c* oldOwner = e.owner;
    const int32_t ch = e.channel;
    const bool wasFree = oldState == kVoiceFree;
    const bool wasPlaying = oldState == kVoicePlaying;
    const bool toPlaying = newState == kVoicePlaying;
    const bool toFree = newState == kVoiceFree;
    auto aloneFlag = [&](Instrument_c* owner, bool alone) {
        if (owner && ch >= 0 && ch < Instrument_c::kChannels) {
            owner->setChannelFlag(ch, alone);
        }
    };

    if (wasFree) {
        if (toPlaying) {
            if (!newOwner) {
                return;
            }
            // The entry is still free here, so a count of 0 means no other voice of any instrument
            // is playing on this channel.
            const bool alone = countPlaying(ch) == 0;
            ++inUse;
            ++playing;
            ++newOwner->voicesInUse;
            ++newOwner->playingVoices;
            newOwner->voiceStarted = true;
            aloneFlag(newOwner, alone);
            e.owner = newOwner;
        }
    } else if (wasPlaying) {
        if (toPlaying) {
            if (!newOwner) {
                return;
            }
            // A direct takeover of a playing voice moves one count from the old owner to the new
            // and leaves the table's totals alone. With the same owner on both sides the steps
            // cancel out.
            if (oldOwner) {
                --oldOwner->voicesInUse;
                --oldOwner->playingVoices;
            }
            ++newOwner->voicesInUse;
            ++newOwner->playingVoices;
            newOwner->voiceStarted = true;
            if (newOwner != oldOwner) {
                // This entry is itself still counted as playing, so being alone on the channel
                // shows as 1 here rather than 0.
                aloneFlag(newOwner, countPlaying(ch) == 1);
            }
            e.owner = newOwner;
        } else if (toFree) {
            --playing;
            --inUse;
            if (oldOwner) {
                --oldOwner->playingVoices;
                --oldOwner->voicesInUse;
            }
        } else {
            // Releasing or choking lowers only the playing counts. The voice is still occupied
            // until it is freed, so inUse and voicesInUse stay.
            --playing;
            if (oldOwner) {
                --oldOwner->playingVoices;
            }
        }
    } else {  // released or choked
        if (toFree) {
            --inUse;
            if (oldOwner) {
                --oldOwner->voicesInUse;
            }
        } else if (toPlaying) {
            if (!newOwner) {
                return;
            }
            const bool alone = countPlaying(ch) == 0;
            // The voice was already counted in inUse and in its old owner's voicesInUse, so the
            // latter moves to the new owner and only the playing counts grow.
            if (oldOwner) {
                --oldOwner->voicesInUse;
            }
            ++playing;
            ++newOwner->voicesInUse;
            ++newOwner->playingVoices;
            newOwner->voiceStarted = true;
            aloneFlag(newOwner, alone);
            e.owner = newOwner;
        }
    }
    e.state = newState;
    inUse = inUse < 0 ? 0 : inUse;
    playing = playing < 0 ? 0 : playing;
    clampOwner(e.owner);
    if (oldOwner != e.owner) {
        clampOwner(oldOwner);
    }
}

// Fills the entry for a new note and starts it. The channel must be written before setVoiceState,
// which reads it for the channel flag, while e.owner must still be the previous instrument at that
// point so its counters can be lowered.
void PolyNoteTable_c::assignVoice(int32_t ownerIndex, Instrument_c* owner, int32_t i, NoteC_c note) {
    if (!entries || !owner || capacity <= 0) {
        return;
    }
    i = clampIndex(i);
    // Clears the flag first; setVoiceState raises it again if the note turns out to be alone on
    // its channel.
    if (note.channel >= 0 && note.channel < Instrument_c::kChannels) {
        owner->setChannelFlag(note.channel, false);
    }
    VoiceEntry_c& e = entries[i];
    const int32_t now = clock.nowMs();
    e.ownerIndex = ownerIndex;
    e.note = note.key;
    e.velocity = note.velocity;
    e.channel = note.channel;
    e.startTime = now;
    // Looks for the longest-running other voice of this instrument on the same channel. If the
    // others started 10 and 45 ms ago, the oldest age is 45 and the note is late; with only the 10
    // ms one it belongs to the same chord. With no others the age stays -1, so late is false.
    int32_t oldestAge = -1;
    for (int32_t j = 0; j < capacity; ++j) {
        const VoiceEntry_c& o = entries[j];
        if (j != i && o.state == kVoicePlaying && o.ownerIndex == ownerIndex && o.channel == note.channel) {
            const int32_t age = ageOf(now, o.startTime);
            oldestAge = age > oldestAge ? age : oldestAge;
        }
    }
    e.late = oldestAge > 30;
    setVoiceState(i, kVoicePlaying, owner);
    e.owner = owner;
}

void PolyNoteTable_c::releaseVoice(int32_t i, int32_t velocity) {
    if (!entries || capacity <= 0) {
        return;
    }
    i = clampIndex(i);
    // pickVictim and stealVoices rank released voices by this stamp, so it is set before the state
    // changes.
    entries[i].releaseTime = clock.nowMs();
    entries[i].velocity = velocity;
    setVoiceState(i, kVoiceReleased, nullptr);
}

// Releases one voice per call, the lowest matching index. Only playing voices match, so a second
// note-off for a doubled note finds the other voice instead of releasing the first again.
int32_t PolyNoteTable_c::noteOff(int32_t ownerIndex, NoteC_c note) {
    if (!entries) {
        return -1;
    }
    for (int32_t i = 0; i < capacity; ++i) {
        const VoiceEntry_c& e = entries[i];
        if (e.state == kVoicePlaying && e.ownerIndex == ownerIndex && e.note == note.key &&
            (note.channel == kAnyChannel || e.channel == note.channel)) {
            releaseVoice(i, note.velocity);
            return i;
        }
    }
    return -1;
}

// The returned entry still holds its note, channel and owner, because only the state and the
// counters change.
VoiceEntry_c* PolyNoteTable_c::endVoice(int32_t i, int32_t newState) {
    if (!entries || capacity <= 0) {
        return nullptr;
    }
    i = clampIndex(i);
    setVoiceState(i, newState, nullptr);
    return &entries[i];
}

VoiceEntry_c* PolyNoteTable_c::freeVoice(int32_t i) {
    return endVoice(i, kVoiceFree);
}

VoiceEntry_c* PolyNoteTable_c::chokeVoice(int32_t i) {
    return endVoice(i, kVoiceChoked);
}

// Frees up to count voices of one instrument, taking its oldest released voice each round and its
// oldest playing one only when no released voice qualifies. Each round rescans, since the previous
// one changed the states. Returns the last index freed, or -1 if none was.
int32_t PolyNoteTable_c::stealVoices(int32_t ownerIndex, int32_t count) {
    if (!entries) {
        return -1;
    }
    int32_t last = -1;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t now = clock.nowMs();
        int32_t best = -1;
        int32_t bestAge = -1;
        for (int32_t i = 0; i < capacity; ++i) {
            const VoiceEntry_c& e = entries[i];
            if (e.state == kVoiceReleased && e.ownerIndex == ownerIndex) {
                const int32_t age = ageOf(now, e.releaseTime);
                if (age >= 0 && age > bestAge) {
                    best = i;
                    bestAge = age;
                }
            }
        }
        if (best < 0) {
            for (int32_t i = 0; i < capacity; ++i) {
                const VoiceEntry_c& e = entries[i];
                if (e.state == kVoicePlaying && e.ownerIndex == ownerIndex) {
                    const int32_t age = ageOf(now, e.startTime);
                    if (age >= 0 && age > bestAge) {
                        best = i;
                        bestAge = age;
                    }
                }
            }
        }
        if (best >= 0) {
            freeVoice(best);
            last = best;
        }
    }
    return last;
}

// Finds a voice for a note within the instrument's limit and starts it, returning its index or -1.
// The limit is raised to at least 1.
int32_t PolyNoteTable_c::allocateVoice(int32_t ownerIndex, Instrument_c* owner, int32_t limit, NoteC_c note,
                                       bool* reused, bool retrigger) {
    if (!entries || !owner) {
        return -1;
    }
    if (limit <= 0) {
        limit = 1;
    }
    bool reusedLocal = true;
    // Applies when the limit has dropped below what is sounding: with 8 voices in use and a limit
    // of 5, three are freed. The instrument is then exactly at its limit, so the new note takes
    // over a further voice below.
    if (owner->voicesInUse > limit) {
        const int32_t taken = stealVoices(ownerIndex, owner->voicesInUse - limit);
        if (taken >= 0) {
            owner->onVoiceStolen(taken, entries[taken].note);
        }
    }
    int32_t v = -1;
    // A new entry needs room in both the instrument's limit and the whole table; if either is used
    // up, a sounding voice is taken over.
    if (owner->voicesInUse < limit && inUse < capacity) {
        if (retrigger) {
            v = findRetriggerVoice(ownerIndex, note.key, note.channel, &reusedLocal);
        } else {
            v = findFreeVoice();
            reusedLocal = false;
        }
    } else {
        v = pickVictim(ownerIndex, note.key, note.channel);
        if (v >= 0) {
            // The callback must come before assignVoice, which overwrites the note being reported.
            owner->onVoiceStolen(v, entries[v].note);
        }
    }
    if (v >= 0) {
        assignVoice(ownerIndex, owner, v, note);
    }
    if (reused) {
        *reused = reusedLocal;
    }
    return v;
}

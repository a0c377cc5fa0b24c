// Synth: the note dispatch between the instruments and the voices: note-on and note-off,
// zones and their crossfade weights, freeing, choking and releasing voices, mute and solo.
//
// The voice table is walked on the audio thread. A request to free an instrument's voices
// that comes from another thread (a program load that disables the instrument) is not run
// there: the voice table has no lock, and the loader holds the instrument's render lock, so
// it must not wait for the audio thread either. It is handed to the audio thread instead,
// which runs it at the start of its next block, before anything renders or dispatches.

#include <cmath>

#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"
#include "host/voice/PolyNoteTable.h"
#include "host/voice/Voice.h"

namespace {
// An empty set also yields 0, which is then no valid index; callers rely on getInstrument
// returning null in that case.
int32_t clampInstrument(int32_t i, int32_t count) {
    if (i < 0 || count <= 0) {
        return 0;
    }
    return i >= count ? count - 1 : i;
}
}  // namespace

// Returns the voice index, or -1 when the instrument is missing, muted or blocked, or no voice
// could be allocated. note is what the voice table stores; incoming is used only for the zone
// weight in startVoice.
int32_t Synth::noteOn(int32_t instrument, NoteC_c note, NoteC_c incoming) {
    const int32_t i = clampInstrument(instrument, instrumentCount);
    Instrument_c* ins = getInstrument(i);
    if (!ins || getInstrumentSetting(i, kInsRowMute) != 0 || isNoteBlocked(i)) {
        return -1;
    }
    bool reused = false;
    const int32_t v = voiceTable.allocateVoice(i, ins, ins->getPolyphony(), note, &reused, retriggerVoices);
    if (v < 0) {
        return -1;
    }
    // The settings row mirrors the owner's voice count, so each place that changes the count
    // writes the row again and notifies the editor.
    setInstrumentSetting(i, kInsRowNotesOn, ins->voicesInUse);
    notifyVoiceCount(i);
    editorShowNote(note);
    const int32_t ch = note.channel >= 0 && note.channel < 16 ? note.channel : 0;
    // -1 marks a channel without a previous key, and the new key is then filled in. During
    // startVoice the value is therefore the previous key, or the note's own key for the first
    // note. With 60 followed by 64, the second start sees 60, and 64 is stored only afterwards.
    if (ins->getChannelValue(ch) == -1) {
        ins->setChannelValue(ch, note.key);
    }
    startVoice(i, v, reused, incoming);
    ins->setChannelValue(ch, note.key);
    return v;
}

void Synth::startVoice(int32_t instrument, int32_t voice, bool reused, NoteC_c incoming) {
    const int32_t i = clampInstrument(instrument, instrumentCount);
    Instrument_c* ins = getInstrument(i);
    Voice_i* object = getVoice(voice);
    if (!ins) {
        return;
    }
    // Legato needs all four: a monophonic instrument, its legato setting, a reused voice, and that
    // voice still playing when it was taken.
    const bool legato = ins->getPolyphony() < 2 && ins->getMonoVelocityLegato() &&
                        ins->takenVoiceWasPlaying && reused;
    NoteC_c tableNote;
    // The voice is started with the note as the table holds it, not with the incoming one, so that
    // table and voice agree.
    voiceTable.getVoiceNote(voice, &tableNote);
    if (!object) {
        return;
    }
    // A single instrument has no neighbour to fade against, so its weight is left alone.
    if (instrumentCount > 1) {
        object->setZoneWeight(getZoneWeight(i, incoming));
    }
    object->startVoice(i, tableNote, reused, legato);
}

void Synth::noteOff(int32_t instrument, NoteC_c note) {
    const int32_t i = clampInstrument(instrument, instrumentCount);
    Instrument_c* ins = getInstrument(i);
    if (!ins) {
        return;
    }
    // The editor key is released even if no voice is found below; otherwise it could stay lit
    // after its voice was freed or taken.
    editorShowNote(NoteC_c(note.key, 0, note.channel));
    const int32_t v = voiceTable.noteOff(i, note);
    if (v >= 0) {
        setInstrumentSetting(i, kInsRowNotesOn, ins->voicesInUse);
        notifyVoiceCount(i);
        if (Voice_i* object = getVoice(v)) {
            object->voiceNoteOff(note.key, note.velocity);
        }
    }
}

// All bounds are inclusive, so a zone whose low and high key are both 60 still accepts key 60.
bool Synth::isInZone(int32_t instrument, NoteC_c note) {
    const int32_t i = clampInstrument(instrument, instrumentCount);
    return acceptsChannel(note.channel, i) && getInstrumentSetting(i, kInsRowNoteLo) <= note.key &&
           note.key <= getInstrumentSetting(i, kInsRowNoteHi) &&
           getInstrumentSetting(i, kInsRowVeloLo) <= note.velocity &&
           note.velocity <= getInstrumentSetting(i, kInsRowVeloHi);
}

float Synth::getZoneWeight(int32_t instrument, NoteC_c note) {
    const int32_t i = clampInstrument(instrument, instrumentCount);
    return getZoneCrossfade(i, note, getInstrumentSetting(i, kInsRowNoteLo),
                            getInstrumentSetting(i, kInsRowNoteHi), getInstrumentSetting(i, kInsRowVeloLo),
                            getInstrumentSetting(i, kInsRowVeloHi));
}

// Returns 0 outside the zone and 1 where no neighbour overlaps; in an overlap the weight ramps
// linearly. Take zones 36..52 and 48..72: at key 48 the upper zone gets 1/6 and the lower 5/6, at
// key 52 the reverse, so the two sum to 1. Key and velocity factors multiply.
float Synth::getZoneCrossfade(int32_t instrument, NoteC_c note, int32_t kLo, int32_t kHi, int32_t vLo,
                              int32_t vHi) {
    const int32_t k = note.key;
    const int32_t v = note.velocity;
    if (k < kLo || k > kHi || v < vLo || v > vHi) {
        return 0.0f;
    }
    // Without a neighbour the searches return kLo - 1, kHi + 1, vLo - 1 and vHi + 1. These lie
    // just outside the zone, so the matching ramp condition below cannot hold and the denominators
    // need no check.
    const int32_t b = findKeyNeighbourBelow(instrument, kLo);
    const int32_t a = findKeyNeighbourAbove(instrument, kHi);
    const int32_t vb = findVelocityNeighbourBelow(instrument, vLo);
    const int32_t va = findVelocityNeighbourAbove(instrument, vHi);
    float w = 1.0f;
    if (kLo <= k && k <= b) {
        w = static_cast<float>(k - kLo + 1) / static_cast<float>(b - kLo + 2);
    }
    if (a <= k && k <= kHi) {
        w = w * static_cast<float>(kHi - k + 1) / static_cast<float>(kHi - a + 2);
    }
    if (vLo <= v && v <= vb) {
        w = w * static_cast<float>(v - vLo + 1) / static_cast<float>(vb - vLo + 2);
    }
    if (va <= v && v <= vHi) {
        w = w * static_cast<float>(vHi - v + 1) / static_cast<float>(vHi - va + 2);
    }
    return w;
}

namespace {
// A full-range zone is left out of the neighbour search. It counts as a layer under the others;
// otherwise it would turn the whole of a narrower zone into an overlap.
bool keyZoneUnrestricted(int32_t lo, int32_t hi) { return lo <= 0 && hi >= 127; }
// A lower bound of 1 already counts as full range, because a note-on with velocity 0 means
// note-off in MIDI.
bool velocityZoneUnrestricted(int32_t lo, int32_t hi) { return lo <= 1 && hi >= 127; }
}  // namespace

// Finds the highest key up to which another zone reaches into this one from below. For kLo 48 and
// other zones 36..52 and 40..50 the result is 52. Muted instruments are skipped, so no fade is
// made against a silent one.
int32_t Synth::findKeyNeighbourBelow(int32_t instrument, int32_t kLo) {
    int32_t result = kLo - 1;
    for (int32_t j = 0; j < instrumentCount; ++j) {
        const int32_t lo = getInstrumentSetting(j, kInsRowNoteLo);
        const int32_t hi = getInstrumentSetting(j, kInsRowNoteHi);
        if (j == instrument || getInstrumentSetting(j, kInsRowMute) != 0 || keyZoneUnrestricted(lo, hi)) {
            continue;
        }
        if (lo < kLo && hi >= kLo && hi > result) {
            result = hi;
        }
    }
    return result;
}

// Mirror of the search below: the lowest key from which a zone that continues past kHi overlaps
// this one. For kHi 72 and another zone 70..90 the result is 70; with no such zone it is 73.
int32_t Synth::findKeyNeighbourAbove(int32_t instrument, int32_t kHi) {
    int32_t result = kHi + 1;
    for (int32_t j = 0; j < instrumentCount; ++j) {
        const int32_t lo = getInstrumentSetting(j, kInsRowNoteLo);
        const int32_t hi = getInstrumentSetting(j, kInsRowNoteHi);
        if (j == instrument || getInstrumentSetting(j, kInsRowMute) != 0 || keyZoneUnrestricted(lo, hi)) {
            continue;
        }
        if (lo <= kHi && hi > kHi && lo < result) {
            result = lo;
        }
    }
    return result;
}

// Same search on the velocity axis. For vLo 64 and another zone 1..80 the result is 80, so
// velocity 64 gets the factor 1/18 in getZoneCrossfade.
int32_t Synth::findVelocityNeighbourBelow(int32_t instrument, int32_t vLo) {
    int32_t result = vLo - 1;
    for (int32_t j = 0; j < instrumentCount; ++j) {
        const int32_t lo = getInstrumentSetting(j, kInsRowVeloLo);
        const int32_t hi = getInstrumentSetting(j, kInsRowVeloHi);
        if (j == instrument || getInstrumentSetting(j, kInsRowMute) != 0 || velocityZoneUnrestricted(lo, hi)) {
            continue;
        }
        if (lo < vLo && hi >= vLo && hi > result) {
            result = hi;
        }
    }
    return result;
}

// Counterpart of that example: for vHi 80 and another zone 64..127 the result is 64, and velocity
// 64 gets 17/18 here.
int32_t Synth::findVelocityNeighbourAbove(int32_t instrument, int32_t vHi) {
    int32_t result = vHi + 1;
    for (int32_t j = 0; j < instrumentCount; ++j) {
        const int32_t lo = getInstrumentSetting(j, kInsRowVeloLo);
        const int32_t hi = getInstrumentSetting(j, kInsRowVeloHi);
        if (j == instrument || getInstrumentSetting(j, kInsRowMute) != 0 || velocityZoneUnrestricted(lo, hi)) {
            continue;
        }
        if (lo <= vHi && hi > vHi && lo < result) {
            result = lo;
        }
    }
    return result;
}

// Audio thread (rendering reports a voice's end).
void Synth::freeVoice(int32_t voice) {
    // The entry is still read after the table has freed it: its owner, note and owner index serve
    // to tell the instrument and to refresh the count.
    VoiceEntry_c* e = voiceTable.freeVoice(voice);
    if (e && e->owner) {
        e->owner->onVoiceStolen(voice, e->note);
        setInstrumentSetting(e->ownerIndex, kInsRowNotesOn, e->owner->voicesInUse);
        notifyVoiceCount(e->ownerIndex);
    }
}

// The stored id outlives the block, so the gate is asked too. A call from the same thread between
// two blocks counts as not on the audio thread.
bool Synth::isOnAudioThread() const {
    return processGate.isInBlock() &&
           audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Any thread. See the file comment for why another thread only asks.
void Synth::killVoicesOf(int32_t instrument) {
    // The bound protects the bit array as well as the table walk.
    if (instrument < 0 || instrument >= kMaxInstruments) {
        return;
    }
    if (!isOnAudioThread()) {
        // One bit stands for one instrument: 37 sets bit 5 of word 1. Repeated requests before the
        // next block merge into one.
        pendingVoiceKills[instrument / 32].fetch_or(1u << (instrument % 32));
        return;
    }
    killVoicesNow(instrument);
}

// Takes every voice that is not free, also one already in release, unlike the release methods
// below, which take only playing ones. No release is rendered.
void Synth::killVoicesNow(int32_t instrument) {
    for (int32_t v = 0; v < voiceCount; ++v) {
        VoiceEntry_c* e = voiceTable.getEntry(v);
        if (e && e->state != kVoiceFree && e->ownerIndex == instrument) {
            editorShowNote(NoteC_c(e->note, 0, e->channel));
            freeVoice(v);
        }
    }
}

// Audio thread, at the start of a block.
void Synth::servePendingVoiceKills() {
    for (int32_t w = 0; w < kKillWords; ++w) {
        // A plain read first: most blocks have nothing to serve, and the exchange is a
        // locked operation. A bit set after the read is served at the next block, as one
        // set after the exchange would be.
        if (pendingVoiceKills[w].load(std::memory_order_acquire) == 0) {
            continue;
        }
        // The exchange takes all requests of the word at once, so one posted meanwhile is either
        // in this batch or kept for the next block.
        uint32_t bits = pendingVoiceKills[w].exchange(0);
        for (int32_t b = 0; bits != 0 && b < 32; ++b) {
            if (bits & (1u << b)) {
                // Clearing each served bit lets the loop stop after the last request.
                bits &= ~(1u << b);
                killVoicesNow(w * 32 + b);
            }
        }
    }
}

void Synth::releaseInstrumentVoices(int32_t instrument) {
    if (voiceTable.getInUse() <= 0) {
        return;
    }
    for (int32_t v = 0; v < voiceCount; ++v) {
        VoiceEntry_c* e = voiceTable.getEntry(v);
        if (!e || e->state != kVoicePlaying || e->ownerIndex != instrument) {
            continue;
        }
        // Note and owner are copied first, because noteOff works on the same table and both are
        // needed after it.
        const NoteC_c note(e->note, e->velocity, e->channel);
        Instrument_c* owner = e->owner;
        noteOff(instrument, note);
        if (!owner) {
            break;
        }
        owner->onNoteEnded(note);
    }
}

// As releaseInstrumentVoices, but each voice is released under its own owner index. The editor's
// keyboards are cleared only if the walk was not cut short by an entry without an owner.
void Synth::releaseAllVoices() {
    if (voiceTable.getInUse() <= 0) {
        return;
    }
    bool complete = true;
    for (int32_t v = 0; v < voiceCount; ++v) {
        VoiceEntry_c* e = voiceTable.getEntry(v);
        if (!e || e->state != kVoicePlaying) {
            continue;
        }
        const NoteC_c note(e->note, e->velocity, e->channel);
        Instrument_c* owner = e->owner;
        noteOff(e->ownerIndex, note);
        if (!owner) {
            complete = false;
            break;
        }
        owner->onNoteEnded(note);
    }
    if (complete) {
        editorClearKeyboards();
    }
}

// Unlike freeVoice, this lets the voice object fade out by its quick release; the table entry and
// the count are updated at once.
void Synth::chokeVoice(int32_t voice) {
    VoiceEntry_c* e = voiceTable.chokeVoice(voice);
    if (!e) {
        return;
    }
    if (e->owner) {
        setInstrumentSetting(e->ownerIndex, kInsRowNotesOn, e->owner->voicesInUse);
    }
    notifyVoiceCount(e->ownerIndex);
    if (Voice_i* object = getVoice(voice)) {
        object->voiceQuickRelease();
    }
}

void Synth::chokeInstrument(int32_t instrument) {
    // Each pass chokes one voice, which then no longer matches: at most one pass per voice.
    for (int32_t guard = 0; guard <= voiceCount; ++guard) {
        const int32_t v = voiceTable.findVoice(instrument, PolyNoteTable_c::kAnyNote,
                                               PolyNoteTable_c::kAnyChannel);
        if (v < 0) {
            break;
        }
        chokeVoice(v);
    }
}

// Starts a note and silences what the instrument's choke setting names. The result is that of
// noteOn.
int32_t Synth::chokeForNote(int32_t instrument, NoteC_c note, NoteC_c incoming) {
    const int32_t count = instrumentCount;
    if (count <= 0) {
        return -1;
    }
    const int32_t i = clampInstrument(instrument, count);
    const int32_t c = getInstrumentSetting(i, kInsRowChoke);
    if (c == 1) {  // "me"
        // The choke must come before noteOn here, or it would also cut the voice just started.
        chokeInstrument(i);
        return noteOn(i, note, incoming);
    }
    const int32_t v = noteOn(i, note, incoming);
    if (c == 2) {  // "prv"
        // Adding count - 1 instead of subtracting 1 keeps the operand non-negative: with 4
        // instruments, the one before 0 is (0 + 3) % 4 = 3.
        chokeInstrument((i + count - 1) % count);
    } else if (c == 3) {  // "nxt"
        chokeInstrument((i + 1) % count);
    } else if (c >= 4 && c <= 8) {  // groups "1" to "5"
        for (int32_t j = 0; j < count; ++j) {
            // Members of a group share the same setting value; j != i spares the instrument that
            // has just started its note.
            if (j != i && getInstrumentSetting(j, kInsRowChoke) == c) {
                chokeInstrument(j);
            }
        }
    }
    return v;
}

// The effect flag selects between the effect's state and the instrument's row. This and the three
// accessors that follow let applyMuteSolo serve both with one algorithm.
bool Synth::isSolo(int32_t instrument, bool effect) {
    return effect ? isFxSolo(instrument) : getInstrumentSetting(instrument, kInsRowSolo) != 0;
}

bool Synth::isMuted(int32_t instrument, bool effect) {
    return effect ? isFxMuted(instrument) : getInstrumentSetting(instrument, kInsRowMute) != 0;
}

void Synth::setSolo(int32_t instrument, bool effect, bool on) {
    if (effect) {
        setFxSolo(instrument, on);
    } else {
        setInstrumentSetting(instrument, kInsRowSolo, on ? 1 : 0);
    }
}

void Synth::setMuted(int32_t instrument, bool effect, bool on) {
    if (effect) {
        setFxMuted(instrument, on);
    } else {
        setInstrumentSetting(instrument, kInsRowMute, on ? 1 : 0);
    }
}

// Call it after the mute or solo of a has been toggled; it brings the others in first..last in
// line. While any solo is on, the mutes are the opposite of the solos. Example with mutes 0,1,0:
// solo on 0 saves them and gives 0,1,1; solo off again restores 0,1,0.
void Synth::applyMuteSolo(int32_t a, bool soloChanged, int32_t first, int32_t last, bool effect) {
    if (!ready || a < first || a > last || !savedMutes || a >= instrumentCount || first < 0 ||
        last >= instrumentCount) {
        return;
    }
    // A reference, so that the new count written at the end lands in the counter that was read.
    int32_t& storedCount = effect ? fxSoloCount : soloCount;
    const int32_t s0 = storedCount;
    // Mutes are saved only when the first solo comes on; a later save would store the mutes that
    // solo itself has set.
    if (s0 <= 0 && soloChanged) {
        for (int32_t k = first; k <= last; ++k) {
            savedMutes[k] = isMuted(k, effect) ? 1 : 0;
        }
    }
    int32_t t1 = 0;
    for (int32_t k = first; k <= last; ++k) {
        t1 += isSolo(k, effect) ? 1 : 0;
    }
    if (soloChanged) {
        setMuted(a, effect, !isSolo(a, effect));
    } else if (isMuted(a, effect)) {
        // Muting a soloed member ends its solo. Unmuting one while others are soloed makes it join
        // them, since an unmuted member without solo would break the rule.
        setSolo(a, effect, false);
    } else if (t1 > 0) {
        setSolo(a, effect, true);
    }
    int32_t t2 = 0;
    for (int32_t k = first; k <= last; ++k) {
        t2 += isSolo(k, effect) ? 1 : 0;
    }
    if (t2 > 0) {
        for (int32_t k = first; k <= last; ++k) {
            if (k != a) {
                setMuted(k, effect, !isSolo(k, effect));
            }
        }
    } else if (s0 > 0) {
        // The last solo has gone, so the saved mutes return. If a mute was toggled, a keeps the
        // state just chosen.
        for (int32_t k = first; k <= last; ++k) {
            if (k == a && !soloChanged) {
                continue;
            }
            setMuted(k, effect, savedMutes[k] != 0);
        }
    }
    storedCount = t2;
    requestEditorRefresh();
}

// The count's parameter repeats every paramStride entries: with base 10 and stride 200, instrument
// 2 is at 410. A negative base means there is none to notify.
void Synth::notifyVoiceCount(int32_t instrument) {
    if (notesOnParamBase >= 0 && paramStride >= 0) {
        notifyEditor(notesOnParamBase + instrument * paramStride, false);
    }
}

// Returns the first level whose magnitude exceeds 0.001. If there is none, it returns the last
// level looked at, which may be small but not exactly 0, or 0 when there is no other instrument.
float Synth::isOtherInstrumentSounding(int32_t instrument, int32_t value) {
    float level = 0.0f;
    for (int32_t j = 0; j < instrumentCount; ++j) {
        Instrument_c* other = instruments ? instruments[j] : nullptr;
        if (j == instrument || !other) {
            continue;
        }
        level = other->getLevel(j < instrument, value);
        if (std::fabs(level) > 0.001f) {
            break;
        }
    }
    return level;
}

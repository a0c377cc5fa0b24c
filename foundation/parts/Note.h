#pragma once
// Note_c and NoteC_c: note values passed by value to every note call.
// Note_c: key 0..127 and velocity (note-on 1..127, note-off 0..127); -1 = unset.
// NoteC_c adds the MIDI channel 0..15 (-1 = unset). Any thread.

#include <cstdint>

class Note_c {
public:
    Note_c() = default;
    Note_c(int32_t k, int32_t v) : key(k), velocity(v) {}
    virtual ~Note_c() = default;
    Note_c(const Note_c&) = default;
    Note_c& operator=(const Note_c&) = default;

    // Does nothing here; NoteC_c stores all three.
    virtual void setWithChannel(int32_t k, int32_t v, int32_t ch);
    virtual void set(int32_t k, int32_t v);
    virtual void clear();
    virtual bool isValidNoteOn() const;
    virtual bool isValidNoteOff() const;
    virtual void clampNoteOn();
    virtual void clampNoteOff();
    virtual void limitNoteOn() { clampNoteOn(); }
    virtual void limitNoteOff() { clampNoteOff(); }

    int32_t key = -1;
    int32_t velocity = -1;
};

class NoteC_c : public Note_c {
public:
    NoteC_c() = default;
    NoteC_c(int32_t k, int32_t v, int32_t ch) : Note_c(k, v), channel(ch) {}

    void setWithChannel(int32_t k, int32_t v, int32_t ch) override;
    void clear() override;
    bool isValidNoteOn() const override;
    bool isValidNoteOff() const override;
    void clampNoteOn() override;
    void clampNoteOff() override;

    int32_t channel = -1;
};

#pragma once
// Parameter_c: the value of one parameter in one row of a parameter set.
//
// The integer `value` is the stored state; `normalised`, `floatValue` and `gain` are derived
// from it on every store so that the audio thread reads ready numbers without computing
// powers or curves. Setters run on the thread that changes parameters (GUI or host thread,
// under the owner's parameter lock where the owner takes one); the audio thread only reads.
// Display and step queries never write into the parameter.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/params/ParaDef.h"

class PathName_c;

class Parameter_c {
public:
    Parameter_c() = default;
    virtual ~Parameter_c();
    Parameter_c(const Parameter_c&) = delete;
    Parameter_c& operator=(const Parameter_c&) = delete;

    // Frees the value data and a private descriptor copy (def becomes null then).
    virtual void releaseData();
    // Binds the descriptor. A private copy held so far is deleted.
    virtual void setDef(ParaDef_c* d);

    // Makes this parameter a copy of `src`: value, derived numbers and descriptor; value data
    // and a private descriptor are duplicated, never shared.
    void copyValueFrom(const Parameter_c& src);

    // --- definers: work on the current descriptor; nothing without one -------------------
    void defineNumeric(const char* name, const char* label, float curve, int32_t min, int32_t max,
                       int16_t decimals, int32_t defaultValue, int16_t shownLength = 0);
    void defineEnum(const char* name, const char* label, int32_t min, int32_t max, int16_t itemWidth,
                    int32_t defaultValue, const char* list, const char* const* altLists = nullptr);
    void defineMidiChannel(const char* name, int32_t min, int32_t max, int32_t defaultValue);
    void defineNote(const char* name, int32_t min, int32_t max, int16_t decimals, int32_t defaultValue);
    // minDb, maxDb in dB; defaultValue in 0.2 dB steps.
    void defineLevel(const char* name, int32_t minDb, int32_t maxDb, int32_t defaultValue,
                     bool minusInfinity);
    void defineSwitch(const char* name, int32_t defaultValue);
    void defineArray(const char* name, int32_t count);
    void defineText(const char* name, bool fileNameOnly, bool noExtension, const char* defaultText);

    // --- values -------------------------------------------------------------------------
    void storeValue(int32_t v);        // no clamping
    void setValue(int32_t v);          // clamped into min..max
    void setNormalised(float x);       // x clamped into 0..1
    float getStep(int direction) const;
    float getDefaultNormalised() const;
    void setSwitch(bool on);
    bool isOn() const { return def != nullptr && getValue() != 0; }
    void setMax(int32_t v);
    void setMin(int32_t v);
    void setMaxInfinite(bool on);
    bool isAtInfiniteEnd() const;
    void resetToDefault();

    // The value and its derived numbers. Any thread (the audio thread reads them while the
    // GUI side may store new values).
    int32_t getValue() const { return value.load(std::memory_order_relaxed); }
    float getFloat() const { return floatValue.load(std::memory_order_relaxed); }
    float getNormalised() const { return normalised.load(std::memory_order_relaxed); }
    float getGain() const { return gain.load(std::memory_order_relaxed); }
    const ParaDef_c* getDef() const { return def; }
    int32_t getMin() const { return def ? def->min : 0; }
    int32_t getMax() const { return def ? def->max : 0; }
    int32_t getWidth() const { return def ? def->width : 0; }
    uint32_t getKind() const { return def ? def->kind : 0; }
    const char* getTextList() const { return def ? def->list : nullptr; }

    // Copy at most n - 1 characters and a NUL (n taken as 16-bit).
    void copyName(char* buffer, int n) const;
    void copyLabel(char* buffer, int n) const;

    // --- items of enumerations -------------------------------------------------------------
    void selectItem(const char* text);
    int32_t findItem(const char* text) const;
    // The current item's text; empty when the value lies outside the item list.
    std::string getItemText() const;
    void getItemText(char* buffer, int capacity) const;

    // --- texts, strings, arrays ------------------------------------------------------------
    void setText(const char* text);
    // Texts and strings may be replaced by one thread while another reads them (the host
    // saving a chunk while the editor sets a path): a reader takes a snapshot that stays
    // valid however the parameter changes meanwhile.
    std::string getText() const;                    // empty for kind 0 or no text
    void getText(char* buffer, int capacity) const; // bounded copy of getText()
    // The owned text or string as it stands now; null when there is none. Any thread.
    std::shared_ptr<const std::string> textSnapshot() const;
    float getArrayEntry(int i) const;
    void setArrayEntry(int i, float x);
    // The array storage (width + 1 floats) or null. Readers on other threads may hold it.
    float* getArrayData() { return array_.get(); }
    const float* getArrayData() const { return array_.get(); }
    void getString(std::string& out) const;
    std::string getString() const;
    void assignStdString(const std::string& s);
    void setString(const std::string& s);
    void setPath(const PathName_c& p);
    void getPath(PathName_c& out) const;

    // --- display --------------------------------------------------------------------------
    void getDisplayText(std::string& out) const;
    std::string getDisplayText() const;

    // Normalised position of an arbitrary integer value under this parameter's descriptor.
    float normalisedOf(int32_t v) const;

protected:
    bool ensurePrivateDef();
    void replaceText(const char* text);

    ParaDef_c* def = nullptr;
    // Written by the setters, read by the audio thread without a lock.
    std::atomic<int32_t> value{0};
    std::atomic<float> floatValue{0.0f}; // value / divisor
    std::atomic<float> normalised{0.0f}; // position 0..1 after the curve
    std::atomic<float> gain{0.0f};       // level kind: linear gain; 0 otherwise
    void storeText(std::shared_ptr<const std::string> t);
    std::shared_ptr<const std::string> loadText() const;

    // Text kind: the text (null = no text); string kind: the string. Only ever replaced
    // whole, through the atomic shared-pointer operations, never changed in place.
    std::shared_ptr<const std::string> text_;
    std::unique_ptr<float[]> array_;          // float array: width + 1 floats
};

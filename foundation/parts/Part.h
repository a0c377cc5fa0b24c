#pragma once
// Part_c: the base of every part that owns parameters (sound modules, instruments, settings,
// controller and tuning parts).
//
// A part is bound to the parameter set of its type, forwards the parameter operations to it
// and notifies its owner of changes, takes its parameter row at every note start, computes
// the per-note key and velocity factors, converts notes to frequencies through the tuning
// table and carries its bus pointers. Buses are only referred to by pointer here.
//
// Threads: parameter setters run on the GUI/host side; note calls and rendering run on the
// audio thread; `busy` is written by the rendering thread and polled by disable().

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "foundation/params/ParaSet.h"
#include "foundation/params/SafeDiv.h"
#include "foundation/parts/FreqTable.h"
#include "foundation/parts/Note.h"
#include "foundation/parts/PartGroup.h"
#include "foundation/parts/PartOwner.h"

class InBuffer2_c;
class PathName_c;

// Reasons passed to Part_c::recalc.
enum : int32_t {
    kRecalcParamChanged = 1,
    kRecalcProgramLoaded = 2,
    kRecalcEnabled = 3,
    kRecalcNoteOn = 4,
    kRecalcTempo = 5,
    kRecalcSampleRate = 6,
};

class Part_c : public PartGroup_c {
public:
    static constexpr int32_t kMaxSet = 439;    // highest set a note may select
    static constexpr int32_t kNoteMods = 16;
    static constexpr int32_t kDisableWaitMs = 1000; // bound of disable()'s wait

    Part_c();
    ~Part_c() override;

    // --- group calls ----------------------------------------------------------------------
    void setSampleRate(float rate) override;
    void suspend() override;
    void reset() override;
    void resetToDefaults() override;
    void refreshSet(int32_t set) override;
    void noteOn(int32_t set, Note_c note, bool keepLevel, bool legato) override;
    void noteOff(int32_t set, Note_c note) override;
    void quickRelease() override;

    // --- parameter set --------------------------------------------------------------------
    // When *perType already holds a set, takes it (false); otherwise creates a set of the
    // second block form, stores it in both places and owns it (true: define the parameters).
    virtual bool createParaSetMCFACT(ParaSet_c** perType, int32_t sets, int32_t params);
    virtual void resetSets(int32_t first, int32_t end);
    // Each part class creates or shares its ParaSet_c and defines its parameters here.
    virtual void defineParameters(ParaSet_c** perType, int32_t sets);
    virtual void defineGlobalParameters(ParaSet_c** perType);
    virtual void clearState();
    virtual int32_t getBlockSize(int32_t set);
    virtual int32_t writeBlock(uint8_t* dest, int32_t capacity, int32_t set);
    virtual Parameter_c* getParameter(int32_t set, int32_t param);
    virtual void setNormalised(int32_t set, int32_t param, float x);
    virtual float getNormalised(int32_t set, int32_t param);
    virtual void setValue(int32_t set, int32_t param, int32_t v);
    virtual void setMax(int32_t set, int32_t param, int32_t v);
    virtual void setMin(int32_t set, int32_t param, int32_t v);
    virtual float getFloat(int32_t set, int32_t param);
    virtual int32_t getValue(int32_t set, int32_t param);
    virtual bool isOn(int32_t set, int32_t param);
    virtual void setSwitch(int32_t set, int32_t param, bool on);
    virtual float getDefaultNormalised(int32_t set, int32_t param);
    virtual int32_t findItem(int32_t set, int32_t param, const char* text);
    virtual float getGain(int32_t set, int32_t param);
    virtual void setText(int32_t set, int32_t param, const char* text);
    virtual void setString(int32_t set, int32_t param, std::string s);
    virtual void setPath(int32_t set, int32_t param, const PathName_c& path);
    virtual std::string getText(int32_t set, int32_t param);
    virtual void getString(int32_t set, int32_t param, std::string& out);
    virtual void getPath(int32_t set, int32_t param, PathName_c& out);
    virtual std::string getLabel(int32_t set, int32_t param);
    virtual void getDisplayText(int32_t set, int32_t param, std::string& out);
    virtual std::string getName(int32_t set, int32_t param);
    virtual float getStep(int32_t param, int direction);
    // Tells `observer` the normalised value of `param` as its parameter `tag`.
    virtual void notifyNormalised(int32_t set, int32_t filterParam, int32_t param, Part_c* observer,
                                  int32_t tag);
    virtual int32_t getTypeCode() const { return 0; }
    virtual void setLocked(bool on);
    virtual float getOutputValue(int32_t index);
    virtual bool isTempoSynced() const { return false; }
    virtual bool isActive() const { return active; }
    virtual void beforeLoad() {}
    // param -1 means every parameter of the set.
    virtual void parameterChanged(int32_t set, int32_t param);
    virtual void recalc(int32_t reason, int32_t set, int32_t param);

    // --- linked parameter pairs (i, i + 1) -------------------------------------------------
    virtual void setLinkList(const int32_t* list); // -1-terminated
    virtual void copyLinked(int32_t set, bool forward);
    virtual void saveLinked(int32_t set, bool second);
    virtual void restoreLinked(int32_t set, bool second);

    // --- notes ----------------------------------------------------------------------------
    virtual void startNote(int32_t set, Note_c note, bool keepLevel);
    virtual void reservedHookA() {}
    virtual void reservedNoteHook(int32_t, int32_t, Note_c) {}
    // GUI/host side.
    virtual void enable();
    // GUI/host side, never the rendering thread: stops note calls and waits (5 ms steps, at
    // most kDisableWaitMs) until a render in progress has finished.
    virtual void disable();
    virtual void tempoChanged();
    virtual void setKeyCentre(int32_t key);
    // value x 2^(amount x keyFactor x 8)
    virtual float applyKeyTracking(float value, float amount) const;
    // Scales by the velocity factor; never negative, NaN or above 1e9.
    virtual float applyVelocityScaling(float value, float amount) const;

    // --- buses ----------------------------------------------------------------------------
    virtual void setInput(InBuffer2_c* bus) { input = bus; }
    virtual void setSecondInput(InBuffer2_c* bus) { secondInput = bus; }
    virtual void setOutputs(InBuffer2_c* bus, InBuffer2_c* secondBus);
    virtual void setOutputsForSet(int32_t set, InBuffer2_c* bus, InBuffer2_c* secondBus);
    virtual InBuffer2_c* getInput() const { return input; }
    virtual InBuffer2_c* getInputBy(bool first) const { return first ? input : secondInput; }
    virtual InBuffer2_c* getOutputBy(bool first) const { return first ? output : secondOutput; }
    virtual void reservedHookB() {}
    static void addSample(float*& cursor, float x) { *cursor++ += x; }
    static void storeSample(float*& cursor, float x) { *cursor++ = x; }
    virtual void checkReady();
    virtual void prepare(int32_t reason);

    // --- non-virtual ----------------------------------------------------------------------
    // Binds the owner and the tuning table; nothing with a null owner.
    void attach(PartOwner_i* newOwner, FreqTable_i* newTuning);
    Parameter_c* getRow(int32_t set);
    ParaSet_c* getParaSet() const { return paraSet; }
    // Frequency in Hz of a fractional note: 440 without a tuning table; linear interpolation
    // (and extrapolation beyond 0..127) in the table; always finite and positive.
    float getNoteFrequency(float note) const;
    // n + 17 floats, the first n + 16 zeroed (all zeroed here); free with delete[]. Null for n < 0.
    static float* allocZeroedWords(int32_t n);

    // Enabled for note calls. Any thread.
    bool isEnabled() const { return enabled.load(std::memory_order_acquire); }
    // Rendering thread: mark the start and end of a render.
    void setBusy(bool on);
    bool isBusy() const { return busy.load(std::memory_order_acquire); }

    Parameter_c* getCurrentRow() const { return row; }
    int32_t getCurrentSet() const { return currentSet.load(std::memory_order_relaxed); }
    Note_c getLastNote() const { return lastNote; }
    float getKeyFactor() const { return keyFactor.load(std::memory_order_relaxed); }
    float getVelocityFactor() const { return velocityFactor.load(std::memory_order_relaxed); }
    int32_t getKeyCentre() const { return keyCentre; }
    bool isNoteHeld() const { return noteHeld; }
    bool ownsParaSet() const { return ownsSet; }
    bool areOutputsBound() const { return outputsBound; }
    bool isRouted() const { return routed; }
    FreqTable_i* getTuning() const { return tuning; }
    float* getNoteMods() { return noteMods; }
    const std::vector<int32_t>& getLinkList() const { return linkList; }

protected:
    // Helper for defineParameters: creates (and owns) or shares the set of this type.
    // True when row 0 must be defined now; end the definitions with copyFirstSetToAll().
    bool beginDefinition(ParaSet_c** perType, int32_t sets, int32_t params);
    // Parameter p of row 0 for the definers, or null.
    Parameter_c* defParam(int32_t p);

    InBuffer2_c* input = nullptr;
    InBuffer2_c* secondInput = nullptr;
    InBuffer2_c* output = nullptr;
    InBuffer2_c* secondOutput = nullptr;
    ParaSet_c* paraSet = nullptr;
    Parameter_c* row = nullptr; // row of the current note; null before the first
    std::atomic<int32_t> currentSet{-1}; // written at note start, read by change notification
    Note_c lastNote;
    // Written at note start (audio side), read by the recalc of a parameter change on
    // either side: old or new value.
    std::atomic<float> keyFactor{1.0f};      // (key - keyCentre) / 96
    std::atomic<float> velocityFactor{1.0f}; // about 2^(4 x velocity / 127 - 2)
    std::vector<int32_t> savedLinks;
    int32_t keyCentre = 60;      // 24..96
    bool active = false;
    bool noteHeld = false;
    bool ownsSet = false;
    bool outputsBound = false;
    bool routed = false;
    FreqTable_i* tuning = nullptr;
    float noteMods[kNoteMods] = {};
    std::vector<int32_t> linkList; // pairs (i, i + 1); the -1 terminator is not kept

private:
    std::atomic<bool> busy{false};
    std::atomic<bool> enabled{true};
    std::atomic<std::thread::id> renderThread{};
};

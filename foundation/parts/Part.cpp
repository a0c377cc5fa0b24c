#include "foundation/parts/Part.h"

#include <cmath>
#include <new>
#include <thread>

#include "foundation/runtime/Clock.h"

Part_c::Part_c() = default;

// Only the part that created the set deletes it. Parts that took it from perType hold a plain
// pointer, so the creator has to outlive their use of it.
Part_c::~Part_c()
{
    if (ownsSet)
        delete paraSet;
    paraSet = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Group calls

void Part_c::setSampleRate(float rate)
{
    // The group call stores the rate and its inverse and updates the children first, so the recalc
    // started by prepare() already finds the new values.
    PartGroup_c::setSampleRate(rate);
    prepare(kRecalcSampleRate);
}

void Part_c::suspend()
{
    PartGroup_c::suspend();
    if (active)
        clearState();
}

void Part_c::reset()
{
    PartGroup_c::reset();
}

void Part_c::resetToDefaults()
{
    if (paraSet != nullptr)
        paraSet->resetAll();
}

void Part_c::refreshSet(int32_t set)
{
    PartGroup_c::refreshSet(set);
}

void Part_c::noteOn(int32_t set, Note_c note, bool keepLevel, bool legato)
{
    PartGroup_c::noteOn(set, note, keepLevel, legato);
    startNote(set, note, keepLevel);
}

void Part_c::noteOff(int32_t set, Note_c note)
{
    PartGroup_c::noteOff(set, note);
    noteHeld = false;
}

void Part_c::quickRelease()
{
    PartGroup_c::quickRelease();
}

// ---------------------------------------------------------------------------------------------
// Parameter set

bool Part_c::createParaSetMCFACT(ParaSet_c** perType, int32_t sets, int32_t params)
{
    // A set found here is shared, so ownsSet stays false. The result false also covers a failed
    // allocation, in which case paraSet keeps its former value.
    if (perType != nullptr && *perType != nullptr) {
        paraSet = *perType;
        return false;
    }
    ParaSet_c* s = new (std::nothrow) ParaSetMCFACT_c(getTypeCode(), sets, params);
    if (s == nullptr)
        return false;
    paraSet = s;
    ownsSet = true;
    if (perType != nullptr)
        *perType = s;
    return true;
}

bool Part_c::beginDefinition(ParaSet_c** perType, int32_t sets, int32_t params)
{
    if (perType != nullptr && *perType != nullptr) {
        paraSet = *perType;
    } else {
        ParaSet_c* s = new (std::nothrow) ParaSet_c(getTypeCode(), sets, params);
        if (s == nullptr)
            return false;
        paraSet = s;
        ownsSet = true;
        if (perType != nullptr)
            *perType = s;
    }
    // A shared set that is not yet defined also gives true, so the definitions are not tied to the
    // part that created the set.
    return paraSet->isValid() && !paraSet->isDefined();
}

Parameter_c* Part_c::defParam(int32_t p)
{
    return paraSet != nullptr ? paraSet->getParameter(0, p) : nullptr;
}

void Part_c::resetSets(int32_t first, int32_t end)
{
    if (paraSet == nullptr)
        return;
    // The range applies to this part's own set. Children are reset through resetToDefaults, which
    // takes no range.
    for (int32_t i = 0; i < childCount; ++i)
        if (children[i] != nullptr)
            children[i]->resetToDefaults();
    paraSet->resetSets(first, end);
    // Notify the sets that were reset (the range as the set clamps it).
    if (!paraSet->clampSetRange(first, end))
        return;
    // The end is exclusive: first 2 and end 5 notify sets 2, 3 and 4. This follows the reset so
    // that listeners read the default values.
    for (int32_t s = first; s < end; ++s)
        parameterChanged(s, -1);
}

void Part_c::defineParameters(ParaSet_c**, int32_t) {}
void Part_c::defineGlobalParameters(ParaSet_c**) {}
void Part_c::clearState() {}

int32_t Part_c::getBlockSize(int32_t set)
{
    return paraSet ? paraSet->getBlockSize(set) : 0;
}

int32_t Part_c::writeBlock(uint8_t* dest, int32_t capacity, int32_t set)
{
    return paraSet ? paraSet->writeBlock(dest, capacity, set) : 0;
}

Parameter_c* Part_c::getParameter(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getParameter(set, param) : nullptr;
}

// The value is stored before the notification, so whoever reacts to it reads the new one. Without
// a set nothing is stored and nobody is notified; the other value setters follow the same pattern.
void Part_c::setNormalised(int32_t set, int32_t param, float x)
{
    if (paraSet == nullptr)
        return;
    paraSet->setNormalised(set, param, x);
    parameterChanged(set, param);
}

float Part_c::getNormalised(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getNormalised(set, param) : 0.0f;
}

void Part_c::setValue(int32_t set, int32_t param, int32_t v)
{
    if (paraSet == nullptr)
        return;
    paraSet->setValue(set, param, v);
    parameterChanged(set, param);
}

// Changing a limit, here or in setMin, does not call parameterChanged.
void Part_c::setMax(int32_t set, int32_t param, int32_t v)
{
    if (paraSet)
        paraSet->setMax(set, param, v);
}

void Part_c::setMin(int32_t set, int32_t param, int32_t v)
{
    if (paraSet)
        paraSet->setMin(set, param, v);
}

float Part_c::getFloat(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getFloat(set, param) : 0.0f;
}

int32_t Part_c::getValue(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getValue(set, param) : 0;
}

bool Part_c::isOn(int32_t set, int32_t param)
{
    return paraSet ? paraSet->isOn(set, param) : false;
}

void Part_c::setSwitch(int32_t set, int32_t param, bool on)
{
    if (paraSet == nullptr)
        return;
    paraSet->setSwitch(set, param, on);
    parameterChanged(set, param);
}

float Part_c::getDefaultNormalised(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getDefaultNormalised(set, param) : 0.0f;
}

int32_t Part_c::findItem(int32_t set, int32_t param, const char* text)
{
    return paraSet ? paraSet->findItem(set, param, text) : 0;
}

float Part_c::getGain(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getGain(set, param) : 0.0f;
}

void Part_c::setText(int32_t set, int32_t param, const char* text)
{
    if (paraSet == nullptr)
        return;
    paraSet->setText(set, param, text);
    parameterChanged(set, param);
}

void Part_c::setString(int32_t set, int32_t param, std::string s)
{
    if (paraSet == nullptr)
        return;
    paraSet->setString(set, param, std::move(s));
    parameterChanged(set, param);
}

void Part_c::setPath(int32_t set, int32_t param, const PathName_c& path)
{
    if (paraSet == nullptr)
        return;
    paraSet->setPath(set, param, path);
    parameterChanged(set, param);
}

std::string Part_c::getText(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getText(set, param) : std::string();
}

void Part_c::getString(int32_t set, int32_t param, std::string& out)
{
    out.clear();
    if (paraSet)
        paraSet->getString(set, param, out);
}

// Without a set, out keeps its old content, whereas getString and getDisplayText clear theirs
// first.
void Part_c::getPath(int32_t set, int32_t param, PathName_c& out)
{
    if (paraSet)
        paraSet->getPath(set, param, out);
}

std::string Part_c::getLabel(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getLabel(set, param) : std::string();
}

void Part_c::getDisplayText(int32_t set, int32_t param, std::string& out)
{
    out.clear();
    if (paraSet)
        paraSet->getDisplayText(set, param, out);
}

std::string Part_c::getName(int32_t set, int32_t param)
{
    return paraSet ? paraSet->getName(set, param) : std::string();
}

float Part_c::getStep(int32_t param, int direction)
{
    return paraSet ? paraSet->getStep(param, direction) : 0.0f;
}

void Part_c::notifyNormalised(int32_t set, int32_t filterParam, int32_t param, Part_c* observer,
                              int32_t tag)
{
    if (observer == nullptr)
        return;
    // A filterParam of -1 lets every parameter through. With filterParam 5, a change of parameter
    // 7 is dropped and one of parameter 5 is passed on.
    if (filterParam != -1 && filterParam != param && param != -1)
        return;
    observer->setNormalised(set, tag, getNormalised(set, param));
}

void Part_c::setLocked(bool on)
{
    if (paraSet)
        paraSet->setLocked(on);
}

float Part_c::getOutputValue(int32_t)
{
    return 0.0f;
}

void Part_c::parameterChanged(int32_t set, int32_t param)
{
    // refreshSet calls parameterChanged(set, -1) on the children, so they are handled before the
    // owner hears about this part. Before checkReady has set active, the owner is told nothing.
    if (param == -1)
        refreshSet(set);
    if (active && owner != nullptr)
        owner->broadcastParamChange(kRecalcParamChanged, set, this, param);
}

void Part_c::recalc(int32_t, int32_t, int32_t) {}

// ---------------------------------------------------------------------------------------------
// Linked pairs

void Part_c::setLinkList(const int32_t* list)
{
    // Each call replaces the old list, and null just empties it. The list {3, 7, -1} links 3 with
    // 4 and 7 with 8; at most 4096 entries are kept.
    linkList.clear();
    if (list == nullptr)
        return;
    for (const int32_t* p = list; *p != -1 && linkList.size() < 4096; ++p)
        linkList.push_back(*p);
}

void Part_c::copyLinked(int32_t set, bool forward)
{
    if (paraSet == nullptr)
        return;
    // Pairs are copied in list order, so overlapping pairs chain: with links 3 and 4, a forward
    // copy moves the value of 3 into 4 and then on into 5. The writes go straight to the set and
    // send no notification.
    for (int32_t i : linkList) {
        if (forward)
            paraSet->setValue(set, i + 1, paraSet->getValue(set, i));
        else
            paraSet->setValue(set, i, paraSet->getValue(set, i + 1));
    }
}

// Values are saved by position in linkList, not by parameter number, so the list should stay the
// same until restoreLinked.
void Part_c::saveLinked(int32_t set, bool second)
{
    savedLinks.clear();
    if (paraSet == nullptr)
        return;
    for (int32_t i : linkList)
        savedLinks.push_back(paraSet->getValue(set, second ? i + 1 : i));
}

void Part_c::restoreLinked(int32_t set, bool second)
{
    if (paraSet == nullptr || savedLinks.empty())
        return;
    // The lists can differ in length if the links were replaced after saving, so the shorter one
    // sets the limit. The saved values remain and can be restored again, also to the other side of
    // the pairs.
    const size_t n = savedLinks.size() < linkList.size() ? savedLinks.size() : linkList.size();
    for (size_t k = 0; k < n; ++k) {
        const int32_t i = linkList[k];
        paraSet->setValue(set, second ? i + 1 : i, savedLinks[k]);
    }
}

// ---------------------------------------------------------------------------------------------
// Notes

void Part_c::startNote(int32_t set, Note_c note, bool)
{
    row = nullptr;
    if (set < 0)
        set = 0;
    if (set > kMaxSet)
        set = kMaxSet;
    note.clampNoteOff();
    if (paraSet == nullptr)
        return;
    currentSet.store(set, std::memory_order_relaxed);
    lastNote.key = note.key;
    lastNote.velocity = note.velocity;
    keyFactor.store(static_cast<float>(note.key - keyCentre) * 0.010416667f, std::memory_order_relaxed);
    const float x = static_cast<float>(note.velocity) * 0.031496f - 2.0f;
    const double xd = x;
    const double p = ((xd * 8.37907344980747e-4 + 1.55045803798573e-2) * xd + 0.173804692740267) * xd + 1.0;
    velocityFactor.store(static_cast<float>(p * p * p * p), std::memory_order_relaxed);
    row = paraSet->getRow(set);
    if (!outputsBound && routed && owner != nullptr)
        owner->dispatchRoutesFrom(this, set);
    for (float& m : noteMods)
        m = 0.0f;
    noteHeld = true;
}

void Part_c::enable()
{
    // Set before recalc, so an override that asks isEnabled() gets true.
    enabled.store(true, std::memory_order_release);
    recalc(kRecalcEnabled, -1, -1);
}

void Part_c::disable()
{
    // The flag is cleared before waiting, so that group note calls skip this part from now on.
    // After 200 steps of 5 ms the wait ends even if a render is still running; isBusy() tells
    // which case occurred.
    enabled.store(false, std::memory_order_release);
    // A render on this very thread cannot finish while we wait for it.
    if (renderThread.load(std::memory_order_acquire) == std::this_thread::get_id())
        return;
    for (int32_t waited = 0; waited < kDisableWaitMs && busy.load(std::memory_order_acquire);
         waited += 5)
        sleepMs(5);
}

void Part_c::setBusy(bool on)
{
    if (on) {
        // The thread id is stored before busy, so a thread that sees busy set by this call also
        // sees the matching id.
        renderThread.store(std::this_thread::get_id(), std::memory_order_release);
        busy.store(true, std::memory_order_release);
    } else {
        busy.store(false, std::memory_order_release);
    }
}

void Part_c::tempoChanged()
{
    // A disabled part misses tempo changes. enable() later calls recalc with kRecalcEnabled, which
    // is where an override can catch up.
    if (isEnabled() && active)
        recalc(kRecalcTempo, -1, -1);
}

// Takes effect at the next startNote, where keyFactor is computed; the current note keeps its
// factor.
void Part_c::setKeyCentre(int32_t key)
{
    keyCentre = key < 24 ? 24 : (key > 96 ? 96 : key);
}

float Part_c::applyKeyTracking(float value, float amount) const
{
    const double e = static_cast<double>(amount) * getKeyFactor() * 8.0;
    return static_cast<float>(value * std::pow(2.0, e));
}

float Part_c::applyVelocityScaling(float value, float amount) const
{
    float r;
    if (amount > 0.0f)
        r = value * (1.0f + (getVelocityFactor() - 1.0f) * amount);
    else
        r = safeDiv(value, 1.0f - (getVelocityFactor() - 1.0f) * amount);
    if (!(r >= 0.0f))
        return 0.0f; // negative or NaN
    if (r > 1e9f)
        return 1e9f;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Buses, readiness

void Part_c::setOutputs(InBuffer2_c* bus, InBuffer2_c* secondBus)
{
    output = bus;
    secondOutput = secondBus;
    // Set even when both buses are null, and from then on startNote no longer asks the owner to
    // dispatch routes.
    outputsBound = true;
}

// Ignores a set other than that of the current note. outputsBound is left alone, so a routed part
// still has its routes dispatched at each note start.
void Part_c::setOutputsForSet(int32_t set, InBuffer2_c* bus, InBuffer2_c* secondBus)
{
    if (set != getCurrentSet())
        return;
    output = bus;
    secondOutput = secondBus;
}

void Part_c::checkReady()
{
    // The base part is ready at once. An override can leave active false, and prepare() then skips
    // the recalc.
    active = true;
}

void Part_c::prepare(int32_t reason)
{
    checkReady();
    if (active)
        recalc(reason, -1, -1);
}

// ---------------------------------------------------------------------------------------------
// Binding, tuning

void Part_c::attach(PartOwner_i* newOwner, FreqTable_i* newTuning)
{
    // A null owner leaves the earlier binding untouched, tuning included. A null tuning is
    // accepted and makes getNoteFrequency return 440.
    if (newOwner == nullptr)
        return;
    owner = newOwner;
    tuning = newTuning;
}

Parameter_c* Part_c::getRow(int32_t set)
{
    return paraSet ? paraSet->getRow(set) : nullptr;
}

namespace {
constexpr float kLowestFrequency = 0.01f; // Hz; floor for extrapolated or broken tables
constexpr float kHighestFrequency = 1e9f; // Hz
} // namespace

float Part_c::getNoteFrequency(float note) const
{
    if (tuning == nullptr)
        return 440.0f;
    const float* f = tuning->getFrequencyTable();
    if (f == nullptr)
        return 440.0f; // no table bound: the neutral pitch rather than 0 Hz
    // NaN would fail both range tests below and reach the integer cast, where the result is
    // undefined.
    if (std::isnan(note))
        note = 0.0f;
    int32_t i;
    // The index stops at 126 so that i + 1 stays in the table. Note 60.5 gives the midpoint of
    // entries 60 and 61; note 128 is extrapolated from entries 126 and 127, and negative notes
    // from entries 0 and 1.
    if (note <= 0.0f)
        i = 0;
    else if (note >= 126.0f)
        i = 126;
    else
        i = static_cast<int32_t>(note);
    const float r = f[i] + (f[i + 1] - f[i]) * (note - static_cast<float>(i));
    if (std::isnan(r) || r <= kLowestFrequency)
        return kLowestFrequency;
    if (r > kHighestFrequency)
        return kHighestFrequency;
    return r;
}

float* Part_c::allocZeroedWords(int32_t n)
{
    if (n < 0)
        return nullptr;
    // The size is widened before adding, so a large n cannot overflow int32_t. A failed allocation
    // also returns null, and n = 0 still yields 17 floats.
    return new (std::nothrow) float[static_cast<size_t>(n) + 17]();
}

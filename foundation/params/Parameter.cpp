// Value operations of Parameter_c: definers, stores, the normalised mapping, ranges, items.

#include "foundation/params/Parameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/params/SafeDiv.h"
#include "foundation/text/StringUtil.h"

namespace {

// The band around zero keeps a nearly flat curve out of the formulas in curvedPosition and
// setNormalised, which divide by c and by exp(c) - 1; both divisors approach zero there.
bool curveApplies(float c)
{
    return !(c >= -0.01f && c <= 0.01f); // a NaN curve counts as applying
}

// The normalised position of the linear fraction m under curve c. A linear parameter gives m
// as it is, also outside 0..1. Under a curve a fraction outside 0..1 (a stored value outside
// the range) would give the logarithm of a negative number: it is clamped first, so the
// position is 0..1 and never NaN; a curve that is not a number gives the fraction.
float curvedPosition(float c, float m)
{
    if (!curveApplies(c))
        return m;
    m = m < 0.0f ? 0.0f : (m > 1.0f ? 1.0f : m);
    // With c = 1 and m = 0.5 this is ln(2.718 * 0.5 - 0.5 + 1) = ln(1.859), about 0.62.
    // setNormalised holds the inverse formula, so the two must be changed together or a stored
    // position no longer leads back to its value.
    const float n = std::log(std::exp(c) * m - m + 1.0f) / c;
    if (std::isnan(n))
        return m;
    // Rounding in exp and log can push the result slightly past an end, hence the second clamp.
    return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

// The 64-bit argument lets callers pass sums and products that would overflow 32 bits and have
// them limited here.
int32_t clampInto(int64_t v, int32_t lo, int32_t hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return static_cast<int32_t>(v);
}

// 1.0233738^v (2^(1/30): 30 steps of 0.2 dB double the gain) by repeated squaring.
float levelGain(int32_t v)
{
    // Negating in unsigned arithmetic also works for INT32_MIN, whose positive counterpart does
    // not fit in int32_t.
    uint32_t bits = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    float base = 1.0233738f;
    float result = 1.0f;
    while (bits != 0) {
        // Each set bit multiplies in the matching power: v = 5 is binary 101, so the result is
        // base^1 * base^4, about 1.122, which is 1 dB.
        if (bits & 1u)
            result *= base;
        base *= base;
        bits >>= 1;
    }
    // Negative levels use the reciprocal of the positive gain: -30 gives about 0.5. If the power
    // overflows to infinity, the reciprocal is 0.
    if (v < 0)
        result = 1.0f / result;
    return result;
}

// Null becomes an empty string because std::string must not be built from a null pointer. The
// result is therefore an existing, empty text, which differs from the null pointer that means no
// text.
std::shared_ptr<const std::string> makeText(const char* s)
{
    return std::make_shared<const std::string>(s != nullptr ? s : "");
}

// Offset of the first occurrence of `text` in `list` when it starts on an item boundary.
bool findOnBoundary(const char* list, const char* text, int32_t width, int64_t& offset)
{
    if (list == nullptr || text == nullptr || width <= 0)
        return false;
    const char* hit = std::strstr(list, text);
    if (hit == nullptr)
        return false;
    // Items lie side by side at a fixed width, so only a hit at a multiple of the width is the
    // start of an item. In "OffOn " with width 3, "On" is found at 3 and accepted, while "ff" is
    // found at 1 and refused. The start of an item is enough to match, and offset is written only
    // on success.
    const int64_t off = hit - list;
    if (off % width != 0)
        return false;
    offset = off;
    return true;
}

} // namespace

// During destruction the virtual call reaches this class's releaseData, not an override in a
// derived class, so a derived class has to free its own data itself.
Parameter_c::~Parameter_c()
{
    releaseData();
}

// The release store pairs with the acquire load in loadText: a reader that gets the new pointer
// also sees the finished string. The old string lives on until the last snapshot of it is dropped.
void Parameter_c::storeText(std::shared_ptr<const std::string> t)
{
    std::atomic_store_explicit(&text_, std::move(t), std::memory_order_release);
}

std::shared_ptr<const std::string> Parameter_c::loadText() const
{
    return std::atomic_load_explicit(&text_, std::memory_order_acquire);
}

std::shared_ptr<const std::string> Parameter_c::textSnapshot() const
{
    return loadText();
}

// A shared descriptor stays bound and is not deleted; only a private copy belongs to this
// parameter. The numeric values are left as they are.
void Parameter_c::releaseData()
{
    storeText(nullptr);
    array_.reset();
    if (def != nullptr && def->isPrivateCopy()) {
        delete def;
        def = nullptr;
    }
}

void Parameter_c::setDef(ParaDef_c* d)
{
    // Without this test, rebinding the private copy already held would delete it and then keep the
    // dangling pointer.
    if (def == d)
        return;
    if (def != nullptr && def->isPrivateCopy())
        delete def;
    // The value and its derived numbers are not recomputed here; they follow the new descriptor
    // only after the next store or definer call.
    def = d;
}

void Parameter_c::copyValueFrom(const Parameter_c& src)
{
    // A self-copy would free the text, array and private descriptor before they are read.
    if (&src == this)
        return;
    ParaDef_c* newDef = src.def;
    if (src.def != nullptr && src.def->isPrivateCopy()) {
        // A private descriptor is never shared: this parameter gets its own copy.
        newDef = new (std::nothrow) ParaDef_c(*src.def);
        if (newDef == nullptr)
            newDef = const_cast<ParaDef_c*>(src.def->source);
    }
    // The new descriptor is prepared before this call and assigned after it, because releaseData
    // looks at the old def to decide whether to delete it.
    releaseData();
    def = newDef;
    value.store(src.getValue(), std::memory_order_relaxed);
    floatValue.store(src.getFloat(), std::memory_order_relaxed);
    normalised.store(src.getNormalised(), std::memory_order_relaxed);
    gain.store(src.getGain(), std::memory_order_relaxed);
    // Texts are never changed in place, so the copy may share the source's snapshot.
    storeText(src.loadText());
    // The array has one float more than the width, as allocated in defineArray. If the allocation
    // fails the array stays null, and getArrayEntry then returns 0.
    if (src.array_ && def != nullptr) {
        const int32_t n = (def->width > 0 ? def->width : 0) + 1;
        array_.reset(new (std::nothrow) float[n]);
        if (array_)
            std::memcpy(array_.get(), src.array_.get(), sizeof(float) * static_cast<size_t>(n));
    }
}

// ---------------------------------------------------------------------------------------------
// Definers

void Parameter_c::defineNumeric(const char* name, const char* label, float curve, int32_t min,
                                int32_t max, int16_t decimals, int32_t defaultValue,
                                int16_t shownLength)
{
    // Definers write into the bound descriptor itself, without making a private copy, so other
    // parameters bound to the same descriptor get the new definition too. Their stored values are
    // not updated by this.
    if (def == nullptr)
        return;
    def->define(name, label, kParaNumeric, min, max, clampInto(defaultValue, min, max), decimals);
    def->curve = curve;
    def->shownLength = shownLength;
    // The curve and divisor must be set before storeValue, which derives the normalised position
    // and the float value from them.
    def->updateDivisor();
    storeValue(def->defaultValue);
}

void Parameter_c::defineEnum(const char* name, const char* label, int32_t min, int32_t max,
                             int16_t itemWidth, int32_t defaultValue, const char* list,
                             const char* const* altLists)
{
    // A zero or negative width could not address items; it is refused like a null list.
    if (def == nullptr || list == nullptr || itemWidth >= 32 || itemWidth <= 0)
        return;
    def->define(name, label, kParaEnum, min, max, clampInto(defaultValue, min, max), itemWidth);
    // Only the pointers are kept, so the item list and the alternative lists must outlive the
    // descriptor.
    def->list = list;
    def->altLists = altLists;
    storeValue(def->defaultValue);
}

void Parameter_c::defineMidiChannel(const char* name, int32_t min, int32_t max, int32_t defaultValue)
{
    if (def == nullptr)
        return;
    def->define(name, "", kParaMidiChannel, min, max, clampInto(defaultValue, min, max), 0);
    def->updateDivisor();
    storeValue(def->defaultValue);
}

void Parameter_c::defineNote(const char* name, int32_t min, int32_t max, int16_t decimals,
                             int32_t defaultValue)
{
    if (def == nullptr)
        return;
    def->define(name, "", kParaNote, min, max, clampInto(defaultValue, min, max), decimals);
    def->list = nullptr;
    def->flags.set(kParaFlagNoteName);
    def->updateDivisor();
    storeValue(def->defaultValue);
}

void Parameter_c::defineLevel(const char* name, int32_t minDb, int32_t maxDb, int32_t defaultValue,
                              bool minusInfinity)
{
    if (def == nullptr)
        return;
    // Levels count in 0.2 dB steps, five per dB, and minus infinity takes one extra step below the
    // lowest level. For -60 to 6 dB with minus infinity the range is -301 to 30: -301 has gain 0,
    // -300 is -60 dB and 30 is a gain of about 2.
    const int32_t lo = clampInto(static_cast<int64_t>(minDb) * 5 - (minusInfinity ? 1 : 0),
                                 INT32_MIN, INT32_MAX);
    const int32_t hi = clampInto(static_cast<int64_t>(maxDb) * 5, INT32_MIN, INT32_MAX);
    def->define(name, "dB", kParaLevel, lo, hi, clampInto(defaultValue, lo, hi), 0);
    def->list = nullptr;
    def->curve = 0.0f;
    // This flag has to be in place before storeValue, which checks it to give the minimum a gain
    // of exactly 0.
    def->flags.assign(kParaFlagMinInfinite, minusInfinity);
    def->flags.unset(kParaFlagMaxInfinite);
    def->updateDivisor();
    storeValue(def->defaultValue);
}

void Parameter_c::defineSwitch(const char* name, int32_t defaultValue)
{
    if (def == nullptr)
        return;
    // The switch reuses the item scheme: width 3 splits the list below into "Off" for 0 and "On "
    // for 1, the space padding the second item to full width.
    def->define(name, "", kParaSwitch, 0, 1, clampInto(defaultValue, 0, 1), 3);
    def->list = "OffOn ";
    storeValue(def->defaultValue);
}

void Parameter_c::defineArray(const char* name, int32_t count)
{
    if (def == nullptr)
        return;
    const int16_t n = static_cast<int16_t>(clampInto(count, 0, INT16_MAX));
    def->define(name, "", kParaFloatArray, 0, 0, 0, n);
    def->flags.unset(kParaFlagFileName);
    // The extra float keeps index 0 valid even for a count of 0, which the index clamping in
    // getArrayEntry and setArrayEntry relies on. The trailing parentheses set the floats to zero.
    array_.reset(new (std::nothrow) float[static_cast<size_t>(n) + 1]());
    storeValue(0);
}

void Parameter_c::defineText(const char* name, bool fileNameOnly, bool noExtension,
                             const char* defaultText)
{
    if (def == nullptr)
        return;
    def->define(name, "", kParaText, 0, 0, 0, 0);
    // The list pointer doubles as the default text that resetToDefault restores, so the string
    // must outlive the descriptor.
    def->list = defaultText;
    def->flags.assign(kParaFlagFileName, fileNameOnly);
    def->flags.assign(kParaFlagNoExtension, noExtension);
    storeValue(0);
    // With a null default, a text already held stays unchanged.
    if (defaultText != nullptr)
        storeText(makeText(defaultText));
}

// ---------------------------------------------------------------------------------------------
// Values

float Parameter_c::normalisedOf(int32_t v) const
{
    if (def == nullptr)
        return 0.0f;
    // The 64-bit difference holds even the full int32_t range. A range of 10 to 20 gives 0.5 for
    // 15; an empty or inverted range gives fraction 0 instead of a division by zero.
    const int64_t span = static_cast<int64_t>(def->max) - def->min;
    float m = 0.0f;
    if (span >= 1)
        m = static_cast<float>(static_cast<int64_t>(v) - def->min) / static_cast<float>(span);
    return curvedPosition(def->curve, m);
}

void Parameter_c::storeValue(int32_t v)
{
    if (def == nullptr)
        return;
    // The derived numbers are stored before the value; a reader on the audio thread may
    // see a mix of old and new numbers for one block, never a torn one.
    normalised.store(normalisedOf(v), std::memory_order_relaxed);
    // The float value is the integer scaled down by the divisor, so a divisor of 10 would turn 125
    // into 12.5.
    floatValue.store(safeDiv(static_cast<float>(v), static_cast<float>(def->divisor)), std::memory_order_relaxed);
    if (def->kind == kParaLevel)
        gain.store((v == def->min && def->flags.test(kParaFlagMinInfinite)) ? 0.0f : levelGain(v), std::memory_order_relaxed);
    else
        gain.store(0.0f, std::memory_order_relaxed);
    value.store(v, std::memory_order_relaxed);
}

void Parameter_c::setValue(int32_t v)
{
    if (def == nullptr)
        return;
    // With min above max there is no range to clamp into, and the value is stored as given.
    if (def->min <= def->max)
        v = clampInto(v, def->min, def->max);
    storeValue(v);
}

void Parameter_c::setNormalised(float x)
{
    if (def == nullptr)
        return;
    if (!(x >= 0.0f))
        x = 0.0f; // negative or NaN
    if (x > 1.0f)
        x = 1.0f;
    const float c = def->curve;
    if (curveApplies(c)) {
        const double cd = c;
        // This inverts curvedPosition: with c = 1, x = 0.62 gives (1.859 - 1) / 1.718 = 0.5.
        // Double precision limits the loss from subtracting 1 from numbers close to 1.
        x = static_cast<float>((std::exp(cd * x) - 1.0) / (std::exp(cd) - 1.0));
    }
    int32_t newValue = def->min;
    if (def->min < def->max) {
        const float fmin = static_cast<float>(def->min);
        const float fmax = static_cast<float>(def->max);
        // The later cast truncates, so 0.1 is added to keep a product that rounding left just
        // below an integer from dropping a step. In 0 to 10, x = 0.3 gives about 3.1 and thus 3.
        float e = (fmax - fmin) * x + 0.1f + fmin;
        // Truncation goes toward zero, so negative results need the offset on the other side. In
        // -10 to 10, x = 0.25 gives -4.9, then -5.1, and truncates to -5; without this it would
        // become -4.
        if (e < 0.0f)
            e = e - 0.2f;
        // NaN fails both comparisons below and would reach the integer cast, where its conversion
        // is undefined.
        if (std::isnan(e))
            newValue = def->min; // a NaN curve gives no position
        else if (e <= static_cast<float>(def->min))
            newValue = def->min;
        else if (e >= static_cast<float>(def->max))
            newValue = def->max; // large ranges lose integer precision in single precision
        else
            newValue = clampInto(static_cast<int64_t>(e), def->min, def->max);
    }
    storeValue(newValue);
}

// The step is the normalised distance between the two lowest values, made 0.1 % larger so that
// rounding does not leave a move short of the next value. A linear range of 0 to 100 gives
// 0.01001. Under a curve, the distance between neighbours elsewhere in the range differs from this
// one.
float Parameter_c::getStep(int direction) const
{
    if (def == nullptr)
        return 0.0f;
    const int32_t above = def->min == INT32_MAX ? def->min : def->min + 1;
    const float step = (normalisedOf(above) - normalisedOf(def->min)) * 1.001f;
    return direction <= 0 ? -step : step;
}

float Parameter_c::getDefaultNormalised() const
{
    if (def == nullptr)
        return 0.5f;
    // A range without extent falls back to the middle before the curve is applied, whereas
    // normalisedOf uses fraction 0 in that case.
    float m = 0.5f;
    if (def->min < def->max)
        m = static_cast<float>(static_cast<int64_t>(def->defaultValue) - def->min) /
            static_cast<float>(static_cast<int64_t>(def->max) - def->min);
    return curvedPosition(def->curve, m);
}

void Parameter_c::setSwitch(bool on)
{
    storeValue(on ? 1 : 0);
}

// Called before a limit is changed, so that other parameters sharing the descriptor keep theirs.
// On success def belongs to this parameter and is deleted by releaseData, setDef or the next
// ensurePrivateDef-independent rebinding; on failure nothing has changed.
bool Parameter_c::ensurePrivateDef()
{
    if (def == nullptr)
        return false;
    if (def->isPrivateCopy())
        return true;
    ParaDef_c* copy = new (std::nothrow) ParaDef_c;
    if (copy == nullptr)
        return false;
    copy->copyFrom(*def);
    def = copy;
    return true;
}

void Parameter_c::setMax(int32_t v)
{
    if (def == nullptr || v == def->max || v < def->min)
        return;
    if (!ensurePrivateDef())
        return;
    def->max = v;
    if (def->defaultValue > v)
        def->defaultValue = v;
    // The store is needed even when the value stays the same, because its position depends on the
    // range: 4 in 0 to 10 is 0.4, but 0.5 once the maximum is 8. The new maximum must already be
    // set.
    storeValue(getValue() < v ? getValue() : v);
}

void Parameter_c::setMin(int32_t v)
{
    if (def == nullptr || v == def->min || v > def->max)
        return;
    if (def->kind == kParaEnum && v <= def->min)
        return; // an item list can only be shortened at its front
    if (!ensurePrivateDef())
        return;
    if (def->kind == kParaEnum && def->list != nullptr) {
        const size_t len = std::strlen(def->list);
        // The list start moves along with the minimum so that each remaining value keeps its item.
        // With width 4, value 2 lies at offset 8 for minimum 0; after setMin(1) the list starts 4
        // bytes later and the offset is 4, the same text. This has to be computed while def->min
        // still holds the old minimum.
        size_t advance = static_cast<size_t>(static_cast<int64_t>(v) - def->min) *
                         static_cast<size_t>(def->width > 0 ? def->width : 0);
        if (advance > len)
            advance = len; // the items beyond the list's end show as errors
        def->list += advance;
    }
    def->min = v;
    if (def->defaultValue < v)
        def->defaultValue = v;
    storeValue(getValue() > v ? getValue() : v);
}

// The flag affects isAtInfiniteEnd but not the gain, for which storeValue checks only the minimum
// flag. It is set in the bound descriptor and so applies to parameters sharing it.
void Parameter_c::setMaxInfinite(bool on)
{
    if (def != nullptr)
        def->flags.assign(kParaFlagMaxInfinite, on);
}

bool Parameter_c::isAtInfiniteEnd() const
{
    if (def == nullptr)
        return false;
    const int32_t v = getValue();
    return (v == def->max && def->flags.test(kParaFlagMaxInfinite)) ||
           (v == def->min && def->flags.test(kParaFlagMinInfinite));
}

void Parameter_c::resetToDefault()
{
    if (def == nullptr)
        return;
    storeValue(def->defaultValue);
    // The default goes in only where a text exists, and a null default then yields an empty text.
    // A string-kind parameter keeps its string.
    if (def->kind == kParaText && loadText()) {
        // A parameter without text stays without; one with text gets the default or none.
        storeText(makeText(def->list));
    } else if (def->kind == kParaFloatArray && array_) {
        // Clearing matters to ParaSet_c::readBlock: when a stored array has fewer floats than the
        // width, the remaining entries are 0 and not leftovers.
        for (int32_t i = 0; i < def->width; ++i)
            array_[i] = 0.0f;
    }
}

void Parameter_c::copyName(char* buffer, int n) const
{
    // A size that does not fit 16 bits changes its value here; 40000 turns negative, and nothing
    // is written.
    const int16_t len16 = static_cast<int16_t>(n);
    if (buffer == nullptr || len16 <= 0)
        return;
    buffer[0] = '\0';
    if (def == nullptr || def->name == nullptr)
        return;
    std::strncpy(buffer, def->name, static_cast<size_t>(len16 - 1));
    // strncpy adds no NUL when the name fills the space, so the end is set explicitly.
    buffer[len16 - 1] = '\0';
}

void Parameter_c::copyLabel(char* buffer, int n) const
{
    const int16_t len16 = static_cast<int16_t>(n);
    // Without a label the buffer stays untouched, unlike copyName, which empties it first; the
    // caller must initialise it.
    if (buffer == nullptr || len16 <= 0 || def == nullptr || def->label == nullptr)
        return;
    std::strncpy(buffer, def->label, static_cast<size_t>(len16 - 1));
    buffer[len16 - 1] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Items

void Parameter_c::selectItem(const char* text)
{
    if (def == nullptr || def->kind == kParaUndefined || text == nullptr)
        return;
    int64_t offset = 0;
    if (findOnBoundary(def->list, text, def->width, offset)) {
        // The item number is the offset divided by the width: "On " at offset 3 with width 3 is
        // item 1, counted from min.
        setValue(clampInto(def->min + offset / def->width, INT32_MIN, INT32_MAX));
        return;
    }
    if (def->altLists == nullptr) {
        // Without alternative lists an unknown text selects the default. With them, a text found
        // in none leaves the value as it was, which is why readBlock resets the parameter before
        // calling this.
        setValue(def->defaultValue);
        return;
    }
    // The array of alternative lists ends with a null pointer. A hit counts by its position in
    // that list, so each alternative must keep the item order and width of the main list.
    for (const char* const* alt = def->altLists; *alt != nullptr; ++alt) {
        if (findOnBoundary(*alt, text, def->width, offset)) {
            setValue(clampInto(def->min + offset / def->width, INT32_MIN, INT32_MAX));
            return;
        }
    }
}

// This only looks up the main list and stores nothing. The 0 for an unknown text can also be the
// number of a real item, so the result alone does not show whether the text was found.
int32_t Parameter_c::findItem(const char* text) const
{
    if (def == nullptr || def->kind == kParaUndefined)
        return 0;
    int64_t offset = 0;
    if (!findOnBoundary(def->list, text, def->width, offset))
        return 0;
    return clampInto(def->min + offset / def->width, INT32_MIN, INT32_MAX);
}

std::string Parameter_c::getItemText() const
{
    if (def == nullptr || def->kind == kParaUndefined || def->list == nullptr || def->width <= 0)
        return std::string();
    const int64_t offset = (static_cast<int64_t>(getValue()) - def->min) * def->width;
    const size_t len = std::strlen(def->list);
    if (offset < 0 || static_cast<uint64_t>(offset) >= len)
        return std::string(); // the value lies outside the item list
    // The last item may be shorter than the width when the list is not padded to its end. Padding
    // inside the item is kept in the result.
    const size_t n = std::min(static_cast<size_t>(def->width), len - static_cast<size_t>(offset));
    return std::string(def->list + offset, n);
}

void Parameter_c::getItemText(char* buffer, int capacity) const
{
    strCopyInto(getItemText(), buffer, capacity);
}

// ---------------------------------------------------------------------------------------------
// Texts, strings, arrays

void Parameter_c::replaceText(const char* text)
{
    // Null and empty input both remove the text. A later resetToDefault then leaves the parameter
    // without one, since it restores the default only where a text exists.
    if (text == nullptr || text[0] == '\0')
        storeText(nullptr);
    else
        storeText(makeText(text));
}

// Kinds other than enumeration and text ignore the call; string-kind parameters are written
// through setString or assignStdString.
void Parameter_c::setText(const char* text)
{
    if (def == nullptr)
        return;
    if (def->kind == kParaEnum)
        selectItem(text);
    else if (def->kind == kParaText)
        replaceText(text);
}

std::string Parameter_c::getText() const
{
    if (def == nullptr || def->kind == kParaUndefined || def->kind == kParaStdString)
        return std::string();
    // The local pointer keeps the text alive while it is copied, even if another thread replaces
    // it meanwhile.
    const std::shared_ptr<const std::string> t = loadText();
    return t ? *t : std::string();
}

void Parameter_c::getText(char* buffer, int capacity) const
{
    strCopyInto(getText(), buffer, capacity);
}

float Parameter_c::getArrayEntry(int i) const
{
    if (def == nullptr || !array_)
        return 0.0f;
    // For width 0 the last index is 0, which reads the extra float that defineArray allocates.
    // Indices outside the array are moved to the nearest end.
    const int last = def->width > 0 ? def->width - 1 : 0;
    if (i < 0)
        i = 0;
    if (i > last)
        i = last;
    return array_[i];
}

void Parameter_c::setArrayEntry(int i, float x)
{
    if (def == nullptr || !array_)
        return;
    const int last = def->width > 0 ? def->width - 1 : 0;
    if (i < 0)
        i = 0;
    if (i > last)
        i = last;
    array_[i] = x;
}

void Parameter_c::getString(std::string& out) const
{
    // Clearing first means that a missing descriptor, another kind or a missing text all leave an
    // empty result and not the caller's old content.
    out.clear();
    if (def == nullptr)
        return;
    if (def->kind == kParaText || def->kind == kParaStdString) {
        const std::shared_ptr<const std::string> t = loadText();
        if (t)
            out = *t;
    }
}

std::string Parameter_c::getString() const
{
    std::string s;
    getString(s);
    return s;
}

void Parameter_c::assignStdString(const std::string& s)
{
    if (def == nullptr || def->kind != kParaStdString)
        return;
    // An empty string is stored as an empty string here, whereas replaceText turns it into no
    // text.
    storeText(std::make_shared<const std::string>(s));
}

void Parameter_c::setString(const std::string& s)
{
    if (def == nullptr)
        return;
    if (def->kind == kParaStdString)
        assignStdString(s);
    else
        setText(s.c_str());
}

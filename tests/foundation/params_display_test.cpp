// Display texts, value conversions and item lookup of single parameters.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/params/Parameter.h"

namespace {

// A parameter bound to its own descriptor, as row 0 of a set holds it.
struct Para {
    // Declared before the parameter, so it is destroyed after it and the pointer set in the
    // constructor stays valid. A copied Para would still point at the descriptor of the original,
    // which is why the definers take a reference.
    ParaDef_c def;
    Parameter_c p;
    Para() { p.setDef(&def); }
};

using Definer = void (*)(Para&);

// The numbers after the label are curve, minimum, maximum, decimals and default; an optional last
// one limits the characters shown. Values are integers, so with 2 decimals 123 stands for 1.23.
void numeric2(Para& x) { x.p.defineNumeric("N", "", 0, -1000, 1000, 2, 0); }
void percent2(Para& x) { x.p.defineNumeric("P", "%", 0, 0, 10000, 2, 0); }
void numeric0(Para& x) { x.p.defineNumeric("N", "Hz", 0, -100, 100, 0, 0); }
void numeric3Short(Para& x) { x.p.defineNumeric("N", "", 0, -99999, 99999, 3, 0, 4); }
void numericInf(Para& x) { x.p.defineNumeric("T", "sec", 0, 0, 500, 1, 0); x.p.setMaxInfinite(true); }
// Levels are stored in fifths of a dB: -24..6 dB becomes -120..30. The last argument adds one more
// step below, -121, for minus infinity.
void level(Para& x) { x.p.defineLevel("L", -24, 6, 0, true); }
void note(Para& x) { x.p.defineNote("K", 0, 128, 0, 60); }
// The flag is removed after the definition, because defineNote is what sets up the descriptor.
void noteNumber(Para& x) { x.p.defineNote("K", 0, 128, 0, 60); x.def.flags.unset(kParaFlagNoteName); }
// Two decimals make the value hundredths of a note: 6050 is note 60 plus 50 cents.
void noteCents(Para& x) { x.p.defineNote("K", 0, 12800, 2, 6000); }
// One decimal is neither a whole note nor cents, so the display has no form for it and reports an
// error.
void noteWidth1(Para& x) { x.p.defineNote("K", 0, 1280, 1, 600); }
void channel(Para& x) { x.p.defineMidiChannel("C", 0, 16, 0); }
void onOff(Para& x) { x.p.defineSwitch("S", 0); }
// The items stand in one string at a fixed width, here 5, so shorter ones are padded with spaces:
// "Sine ", "Saw  ", "Pulse".
void wave(Para& x) { x.p.defineEnum("W", "", 0, 2, 5, 0, "Sine Saw  Pulse"); }
// The range goes up to 3, but the 10 characters hold only items 0 and 1.
void waveShortList(Para& x) { x.p.defineEnum("W", "", 0, 3, 5, 0, "Sine Saw  "); }
void waveInf(Para& x) { wave(x); x.p.setMaxInfinite(true); }
void pan(Para& x) { x.def.define("Pan", "", kParaPan, -100, 100, 0, 0); x.p.storeValue(0); }
void noValue(Para& x) { x.def.define("-", "", kParaNoValue, 0, 10, 0, 0); }
// Changed behind the parameter's back, to reach a state that the define call does not produce.
void brokenDivisor(Para& x) { numeric2(x); x.def.divisor = 0; }
void negativeWidth(Para& x) { numeric2(x); x.def.width = -1; }

struct DisplayCase {
    const char* what;
    Definer define;
    // Stored without clamping, so it may lie outside the defined range.
    int32_t value;
    const char* shown;
};

// Some values worked through: -5 with two decimals has the whole part 0, yet its sign must show,
// "-0.05". 1234 with three decimals is 1.234, cut to four characters "1.23"; a minus comes on top
// of the four. Level -49 is -9.8 dB, while -53 is -10.6 dB and shows as "-10", since from -10 dB
// down the fraction is dropped.
const DisplayCase kDisplayCases[] = {
    {"numeric two decimals", numeric2, 123, "1.23"},
    {"numeric small negative", numeric2, -5, "-0.05"},
    {"numeric whole negative", numeric2, -100, "-1.00"},
    {"numeric negative with fraction", numeric2, -105, "-1.05"},
    {"numeric zero", numeric2, 0, "0.00"},
    {"percent in hundredths", percent2, 50, "50"},
    {"no decimals", numeric0, -42, "-42"},
    {"shown length cuts digits", numeric3Short, 1234, "1.23"},
    {"shown length ignores minus", numeric3Short, -1234, "-1.23"},
    {"infinite maximum", numericInf, 500, "oo"},
    {"below infinite maximum", numericInf, 499, "49.9"},
    {"level minus infinity", level, -121, "-oo"},
    {"level zero", level, 0, "0.0"},
    {"level top", level, 30, "6.0"},
    {"level fraction", level, 12, "2.4"},
    {"level small negative", level, -7, "-1.4"},
    {"level -9.8 dB", level, -49, "-9.8"},
    {"level whole dB from -10", level, -50, "-10"},
    {"level whole dB truncates", level, -53, "-10"},
    {"note name", note, 60, "C3"},
    {"lowest note", note, 0, "C-2"},
    {"sharp note", note, 61, "C#3"},
    {"all notes", note, 128, "all"},
    {"note as number", noteNumber, 64, "64"},
    {"note with cents", noteCents, 6050, "C3 50c"},
    {"note with few cents", noteCents, 6905, "A3 05c"},
    {"note of another width", noteWidth1, 600, "Error!"},
    {"first channel", channel, 0, "01"},
    {"last channel", channel, 15, "16"},
    {"all channels", channel, 16, "all"},
    {"switch off", onOff, 0, "Off"},
    {"switch on", onOff, 1, "On "},
    {"first item", wave, 0, "Sine "},
    {"last item", wave, 2, "Pulse"},
    {"item below range shows the first", wave, -4, "Sine "},
    {"item above range shows the last", wave, 9, "Pulse"},
    {"item beyond the list", waveShortList, 3, "Error!"},
    {"infinite item", waveInf, 2, "oo"},
    {"pan left", pan, -50, "L 0.50"},
    {"pan centre", pan, 0, "  < C >  "},
    {"pan right", pan, 100, "  1.00 R"},
    {"no-value kind formats its integer", noValue, 7, "7"},
    {"divisor 0 counts as 1", brokenDivisor, 123, "123.00"},
    {"negative width", negativeWidth, 123, "Error!"},
};

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, ShowsValue)
{
    const DisplayCase& c = GetParam();
    Para x;
    c.define(x);
    // storeValue does not clamp as setValue does, so values such as -4 and 9 for a range of 0..2
    // really reach the display code.
    x.p.storeValue(c.value);
    EXPECT_EQ(x.p.getDisplayText(), c.shown) << c.what;
    // A display request never writes into the parameter.
    EXPECT_EQ(x.p.getValue(), c.value) << c.what;
}

// GoogleTest accepts only letters, digits and underscores in these names, so "level -9.8 dB"
// becomes "level__9_8_dB". Names must also be unique, so two labels may not differ in punctuation
// alone.
std::string caseName(const ::testing::TestParamInfo<DisplayCase>& info)
{
    std::string n;
    // The cast in the loop is needed because isalnum is undefined for negative char values.
    for (const char* c = info.param.what; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, DisplayTest, ::testing::ValuesIn(kDisplayCases), caseName);

TEST(ParameterDisplay, WithoutDescriptorShowsError)
{
    Parameter_c p;
    EXPECT_EQ(p.getDisplayText(), "Error!");
    // With no descriptor there is no range to clamp to, so the value is not taken and stays 0. The
    // default position falls back to the middle and the step to 0.
    p.setValue(5);
    EXPECT_EQ(p.getValue(), 0);
    EXPECT_FLOAT_EQ(p.getDefaultNormalised(), 0.5f);
    EXPECT_FLOAT_EQ(p.getStep(1), 0.0f);
}

TEST(ParameterDisplay, TextKindShowsPathParts)
{
    Para x;
    x.p.defineText("File", true, true, "C:\\Presets\\my.bank\\Warm Pad.fxp");
    EXPECT_EQ(x.p.getDisplayText(), "Warm Pad");
    // The flags sit in the descriptor that the parameter points to, so changing them here takes
    // effect at the next display.
    x.def.flags.unset(kParaFlagNoExtension);
    EXPECT_EQ(x.p.getDisplayText(), "Warm Pad.fxp");
    x.def.flags.unset(kParaFlagFileName);
    EXPECT_EQ(x.p.getDisplayText(), "C:\\Presets\\my.bank\\Warm Pad.fxp");
    x.p.setText("");
    EXPECT_EQ(x.p.getDisplayText(), "");
}

// A text that holds no path shows as it stands: the path cleaning is only for texts with
// the file-name or no-extension flag.
TEST(ParameterDisplay, PlainTextShowsUnchanged)
{
    // Each text contains characters that path cleaning could change, such as slashes, colons,
    // quotes or outer spaces.
    const char* texts[] = {"Lead/Pad: what?", "a*b|c\"d", ":name ", " C:x:y ", "x.y/z"};
    for (const char* t : texts) {
        Para x;
        x.p.defineText("Name", false, false, t);
        EXPECT_EQ(x.p.getDisplayText(), t);
        EXPECT_EQ(x.p.getText(), t);
    }
    Para x;
    x.p.defineText("File", true, false, "Lead/Pad: what?");
    // The slash counts as a folder separator, so the file name is "Pad: what?"; cleaning then
    // drops the colon and turns the question mark into an underscore.
    EXPECT_EQ(x.p.getDisplayText(), "Pad what_");
    x.def.flags.unset(kParaFlagFileName);
    x.def.flags.set(kParaFlagNoExtension);
    x.p.setText("Lead/Pad.fxp");
    // Without the file-name flag the folder part stays, with its slash turned into a backslash,
    // and only the extension goes.
    EXPECT_EQ(x.p.getDisplayText(), "Lead\\Pad");
}

TEST(ParameterValues, LevelGain)
{
    Para x;
    level(x);
    // -24 dB is -120 in fifths, and the step for minus infinity lies one below it.
    EXPECT_EQ(x.p.getMin(), -121);
    EXPECT_EQ(x.p.getMax(), 30);
    x.p.setValue(-121);
    EXPECT_EQ(x.p.getGain(), 0.0f);
    x.p.setValue(0);
    EXPECT_FLOAT_EQ(x.p.getGain(), 1.0f);
    x.p.setValue(30);
    // The gain doubles every 30 steps, so 6 dB is a factor of 2 and not 1.995, which this
    // tolerance would reject.
    EXPECT_NEAR(x.p.getGain(), 2.0f, 1e-5f);
    x.p.setValue(-30);
    EXPECT_NEAR(x.p.getGain(), 0.5f, 1e-6f);
    x.p.setValue(-120); // -24 dB is not minus infinity
    EXPECT_GT(x.p.getGain(), 0.0f);
}

TEST(ParameterValues, SetNormalisedRoundsAsStored)
{
    Para x;
    x.p.defineNumeric("N", "", 0, 0, 100, 0, 0);
    x.p.setNormalised(1.0f);
    EXPECT_EQ(x.p.getValue(), 100);
    x.p.setNormalised(0.505f);
    // 0.505 of 100 is 50.5 steps, which gives 50. Positions outside 0..1 are clamped, and NaN ends
    // at the minimum.
    EXPECT_EQ(x.p.getValue(), 50);
    x.p.setNormalised(-3.0f);
    EXPECT_EQ(x.p.getValue(), 0);
    x.p.setNormalised(7.0f);
    EXPECT_EQ(x.p.getValue(), 100);
    x.p.setNormalised(std::nanf(""));
    EXPECT_EQ(x.p.getValue(), 0);

    Para y;
    y.p.defineNumeric("N", "", 0, -100, 100, 0, 0);
    y.p.setNormalised(0.0f);
    EXPECT_EQ(y.p.getValue(), -100);
    y.p.setNormalised(0.2525f);
    // 0.2525 of the 200 steps is 50.5, so the value is -49.5 and is stored as -49, not -50.
    EXPECT_EQ(y.p.getValue(), -49);
}

TEST(ParameterValues, CurveMapping)
{
    Para x;
    x.p.defineNumeric("T", "ms", 4.0f, 1, 3200, 0, 1);
    x.p.setNormalised(0.5f);
    // With curve 4 the middle position gives 1 + 3199 * (e^2 - 1) / (e^4 - 1), about 382.3, stored
    // as 382.
    EXPECT_EQ(x.p.getValue(), 382);
    const float m = 381.0f / 3199.0f;
    // The inverse of the curve, applied to the stored 382. The lost fraction makes the position
    // differ slightly from 0.5.
    const float back = std::log(std::exp(4.0f) * m - m + 1.0f) / 4.0f;
    EXPECT_FLOAT_EQ(x.p.getNormalised(), back);
    EXPECT_NE(x.p.getNormalised(), 0.5f);
}

// A stored value outside the range (storeValue does not clamp) of a curved parameter gives
// a position clamped into 0..1, never NaN; a linear parameter keeps its position outside.
TEST(ParameterValues, CurvedPositionOfAValueOutsideTheRange)
{
    struct Case {
        float curve;
        int32_t value;
        float expected;  // linear cases: the fraction itself, outside 0..1
    };
    // Without clamping, -5000 at curve 4 would take the logarithm of about -83, which is NaN.
    // e^100 is too large for a float, so curve 100 must give 1 at the maximum without a usable
    // exponential. For the linear case, 6399 lies 6398 above the minimum of a range 3199 wide,
    // which is position 2.
    const Case cases[] = {
        {4.0f, -5000, 0.0f}, {4.0f, 0, 0.0f},      {4.0f, 99999, 1.0f},  {-3.0f, -5000, 0.0f},
        {-3.0f, 99999, 1.0f}, {60.0f, 99999, 1.0f}, {60.0f, -1, 0.0f},    {100.0f, 3200, 1.0f},
        {0.0f, -1598, -1599.0f / 3199.0f},  {0.0f, 6399, 6398.0f / 3199.0f},
    };
    for (const Case& c : cases) {
        Para x;
        x.p.defineNumeric("T", "ms", c.curve, 1, 3200, 0, 1);
        x.p.storeValue(c.value);
        const float n = x.p.getNormalised();
        EXPECT_FALSE(std::isnan(n)) << c.curve << " " << c.value;
        EXPECT_NEAR(n, c.expected, 1e-6) << c.curve << " " << c.value;
        EXPECT_EQ(x.p.getValue(), c.value);
    }
    Para x;
    x.p.defineNumeric("T", "", std::nanf(""), 10, 20, 0, 15);
    x.p.storeValue(25);
    EXPECT_FALSE(std::isnan(x.p.getNormalised()));
}

TEST(ParameterValues, NaNCurveNeverGivesGarbageValues)
{
    Para x;
    x.p.defineNumeric("T", "", std::nanf(""), 10, 20, 0, 15);
    // Only the range is checked, since no particular value follows from a NaN curve.
    x.p.setNormalised(0.5f);
    EXPECT_GE(x.p.getValue(), 10);
    EXPECT_LE(x.p.getValue(), 20);
}

TEST(ParameterValues, HugeRangeStaysInRange)
{
    Para x;
    // The width of this range, 4294967295, does not fit int32_t, and as a float it rounds up to
    // 4294967296. The conversion back must therefore stop at the limits.
    x.p.defineNumeric("N", "", 0, -2147483647 - 1, 2147483647, 0, 0);
    x.p.setNormalised(1.0f);
    EXPECT_EQ(x.p.getValue(), 2147483647);
    x.p.setNormalised(0.0f);
    EXPECT_EQ(x.p.getValue(), -2147483647 - 1);
}

TEST(ParameterValues, StepAndDefault)
{
    Para x;
    x.p.defineNumeric("N", "", 0, 0, 127, 0, 32);
    x.p.setValue(77);
    // A step is 1.001 units wide, so from 77 it reaches 78.001, just past the next value.
    // Arguments of 0 and -1 both mean a step down.
    EXPECT_FLOAT_EQ(x.p.getStep(1), 1.001f / 127.0f);
    EXPECT_FLOAT_EQ(x.p.getStep(0), -1.001f / 127.0f);
    EXPECT_FLOAT_EQ(x.p.getStep(-1), -1.001f / 127.0f);
    EXPECT_EQ(x.p.getValue(), 77); // the step is computed aside
    EXPECT_FLOAT_EQ(x.p.getDefaultNormalised(), 32.0f / 127.0f);
}

// Every value of a range survives value -> normalised -> value.
TEST(ParameterValues, NormalisedRoundTripOverWholeRanges)
{
    struct Range {
        int32_t min, max;
        float curve;
    };
    // All linear: a strongly curved range can put neighbouring values too close together for such
    // a round trip.
    const Range ranges[] = {{0, 127, 0}, {-100, 100, 0}, {-121, 30, 0}, {0, 1, 0}, {-13, 26, 0},
                            {0, 12800, 0}, {-5000, 5000, 0}};
    for (const Range& r : ranges) {
        Para x;
        x.p.defineNumeric("N", "", r.curve, r.min, r.max, 0, r.min);
        for (int32_t v = r.min; v <= r.max; ++v) {
            x.p.setValue(v);
            const float n = x.p.getNormalised();
            x.p.setNormalised(n);
            ASSERT_EQ(x.p.getValue(), v) << r.min << ".." << r.max;
        }
    }
}

TEST(ParameterItems, SelectAndFind)
{
    Para x;
    onOff(x);
    // The item string is searched and the offset divided by the width: "On " is at offset 3 of
    // "OffOn ", and 3 / 3 is item 1.
    x.p.selectItem("On ");
    EXPECT_EQ(x.p.getValue(), 1);
    x.p.selectItem("f"); // found at offset 1: not on a boundary, no alternatives
    EXPECT_EQ(x.p.getValue(), 0);
    EXPECT_EQ(x.p.findItem("On "), 1);
    EXPECT_EQ(x.p.findItem("n"), 0);

    // Further item strings with the same width, ended by a null pointer. "pls  " is found at
    // offset 10 of the second one, and 10 / 5 selects item 2.
    static const char* const alts[] = {"SIN  SAW  PULS ", "sin  saw  pls  ", nullptr};
    Para w;
    w.p.defineEnum("W", "", 0, 2, 5, 1, "Sine Saw  Pulse", alts);
    w.p.selectItem("pls  ");
    EXPECT_EQ(w.p.getValue(), 2);
    w.p.selectItem("xyz");
    EXPECT_EQ(w.p.getValue(), 2); // alternatives present, no match: unchanged
    w.p.selectItem("SAW  ");
    EXPECT_EQ(w.p.getValue(), 1);
    // On an item parameter setText selects the item with that text.
    w.p.setText("Pulse");
    EXPECT_EQ(w.p.getItemText(), "Pulse");
}

TEST(ParameterItems, ItemOutsideListGivesEmptyText)
{
    Para x;
    waveShortList(x);
    x.p.setValue(3);
    EXPECT_EQ(x.p.getItemText(), "");
    // Filled with 'x', so a missing terminator would show: the four bytes must hold three
    // characters and the NUL.
    char buf[4] = {'x', 'x', 'x', 'x'};
    x.p.setValue(0);
    x.p.getItemText(buf, sizeof buf);
    EXPECT_STREQ(buf, "Sin");
}

TEST(ParameterItems, DefineEnumRefusesBadLists)
{
    Para x;
    x.p.defineEnum("W", "", 0, 2, 5, 0, nullptr);
    // Kind 0 is that of a fresh descriptor, so a refused definition has left it undefined.
    EXPECT_EQ(x.def.kind, 0u);
    x.p.defineEnum("W", "", 0, 2, 32, 0, "abc");
    EXPECT_EQ(x.def.kind, 0u);
    x.p.defineEnum("W", "", 0, 2, 0, 0, "abc");
    EXPECT_EQ(x.def.kind, 0u);
}

TEST(ParameterRange, SetMinAndMaxUsePrivateCopies)
{
    // Items "-13" .. " 26", three characters each.
    static std::string items;
    items.clear();
    for (int v = -13; v <= 26; ++v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%3d", v);
        items += buf;
    }
    ParaDef_c shared;
    Parameter_c a, b;
    a.setDef(&shared);
    a.defineEnum("E", "", -13, 26, 3, 0, items.c_str());
    b.setDef(&shared);
    b.storeValue(-13);
    // Raising the minimum gives this parameter its own descriptor, with the shared one as its
    // source. The item string must lose its first item as well, or -12 would show as "-13".
    a.setMin(-12);
    a.setValue(-12);
    EXPECT_EQ(a.getDisplayText(), "-12");
    EXPECT_EQ(b.getDisplayText(), "-13");
    EXPECT_EQ(shared.min, -13);
    EXPECT_EQ(b.getMin(), -13);
    EXPECT_NE(a.getDef(), &shared);
    EXPECT_EQ(a.getDef()->source, &shared);

    a.setMin(-13); // an item list only shortens at its front
    EXPECT_EQ(a.getMin(), -12);
    // A maximum below the minimum is ignored, and setting the present one changes nothing.
    a.setMax(a.getMin() - 1);
    a.setMax(a.getMax());
    EXPECT_EQ(a.getMax(), 26);
    a.setMax(20);
    EXPECT_EQ(a.getMax(), 20);
    EXPECT_EQ(shared.max, 26);
}

TEST(ParameterRange, SetMaxLowersValueAndDefault)
{
    Para x;
    x.p.defineNumeric("N", "", 0, 0, 100, 0, 80);
    x.p.setValue(90);
    // Value 90 and default 80 both lie above the new maximum and come down to 50, but the default
    // only in the private descriptor.
    x.p.setMax(50);
    EXPECT_EQ(x.p.getValue(), 50);
    EXPECT_EQ(x.p.getDef()->defaultValue, 50);
    EXPECT_EQ(x.def.defaultValue, 80);
}

TEST(ParameterData, TextsArraysStrings)
{
    Para t;
    t.p.defineText("T", false, false, "init");
    EXPECT_EQ(t.p.getText(), "init");
    t.p.setText("other");
    char small[4];
    t.p.getText(small, sizeof small);
    EXPECT_STREQ(small, "oth");
    t.p.resetToDefault();
    EXPECT_EQ(t.p.getText(), "init");

    Para a;
    a.p.defineArray("A", 4);
    // Indexes are clamped to the 4 entries: -5 writes entry 0, and 99 writes entry 3.
    a.p.setArrayEntry(-5, 1.5f);
    a.p.setArrayEntry(99, 2.5f);
    EXPECT_EQ(a.p.getArrayEntry(0), 1.5f);
    EXPECT_EQ(a.p.getArrayEntry(3), 2.5f);
    EXPECT_EQ(a.p.getArrayEntry(1000), 2.5f);
    a.p.resetToDefault();
    EXPECT_EQ(a.p.getArrayEntry(3), 0.0f);

    Para s;
    s.def.define("S", "", kParaStdString, 0, 0, 0, 0);
    s.p.setString("hello");
    EXPECT_EQ(s.p.getString(), "hello");
    // A text parameter accepts the string calls too.
    t.p.setString("via string");
    EXPECT_EQ(t.p.getString(), "via string");
}

TEST(ParameterData, NameAndLabelCopiesAreBounded)
{
    Para x;
    x.p.defineNumeric("A long parameter name", "Hz", 0, 0, 1, 0, 0);
    char buf[8];
    x.p.copyName(buf, sizeof buf);
    // Eight bytes hold seven characters and the terminator, so the copy ends after the space.
    EXPECT_STREQ(buf, "A long ");
    char lab[8] = "keep";
    // With size 0 there is no room even for a terminator, so nothing at all may be written.
    x.p.copyLabel(lab, 0);
    EXPECT_STREQ(lab, "keep");
    x.p.copyLabel(lab, sizeof lab);
    EXPECT_STREQ(lab, "Hz");
}

} // namespace

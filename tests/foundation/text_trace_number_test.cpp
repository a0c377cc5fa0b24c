#include "foundation/text/DebugTrace.h"
#include "foundation/text/NumberText.h"

#include <gtest/gtest.h>

#include <atomic>

#include <clocale>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugTrace, FormatsAndCutsLongLines) {
    setDebugTraceCapture(true);
    // Drops lines left by earlier tests, which would shift the indexes below.
    takeDebugTraceLines();
    debugTrace("RT+ %s", "processAll");
    debugTrace("%d-%s", 7, "x");
    const std::string big(3000, 'q');
    debugTrace("%s", big.c_str());
    // Lines without conversions are copied as they stand, cut like formatted ones.
    debugTrace("RT- processAll");
    const std::string plainBig(3000, 'p');
    const char* plain = plainBig.c_str();
    debugTrace(plain, 0);
    setDebugTraceCapture(false);
    // Switching capture off keeps the lines already collected, so five are still there to take,
    // without this one.
    debugTrace("not captured");
    const auto lines = takeDebugTraceLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "RT+ processAll");
    EXPECT_EQ(lines[1], "7-x");
    EXPECT_EQ(lines[2], std::string(2047, 'q'));
    EXPECT_EQ(lines[3], "RT- processAll");
    EXPECT_EQ(lines[4], std::string(2047, 'p'));
}

// Lines of the audio thread wait in order for a flush; a full queue counts what it drops
// and the flush says so; several producers at once lose nothing that fits.
TEST(DebugTrace, LaterLinesWaitForTheFlushAndCountWhatTheyDrop) {
    setDebugTraceCapture(true);
    // The flush has to come before the take: lines still queued from earlier tests move into the
    // list and are then thrown away with it.
    flushDebugTrace();
    takeDebugTraceLines();
    debugTraceLater("first");
    // A null line is skipped and takes no place in the result.
    debugTraceLater(nullptr);
    debugTraceLater("second");
    EXPECT_TRUE(takeDebugTraceLines().empty());
    flushDebugTrace();
    EXPECT_EQ(takeDebugTraceLines(), (std::vector<std::string>{"first", "second"}));

    // Five lines more than the queue holds: the flush gives the full queue plus one closing line
    // that reports the 5 dropped.
    for (size_t i = 0; i < kDebugTraceQueueLines + 5; ++i)
        debugTraceLater("fill");
    flushDebugTrace();
    auto lines = takeDebugTraceLines();
    ASSERT_EQ(lines.size(), kDebugTraceQueueLines + 1);
    EXPECT_EQ(lines[kDebugTraceQueueLines - 1], "fill");
    EXPECT_EQ(lines.back(), "debug trace: 5 lines of the audio thread dropped (no idle call emptied the queue)");

    // The queue is reused after wrapping: four producers, 200 lines each, all arrive.
    std::vector<std::thread> producers;
    // Nothing flushes until the producers have been joined, so all 4 * 200 = 800 lines have to fit
    // in the queue together.
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                debugTraceLater("busy");
        });
    for (auto& p : producers)
        p.join();
    flushDebugTrace();
    lines = takeDebugTraceLines();
    setDebugTraceCapture(false);
    EXPECT_EQ(lines, std::vector<std::string>(800, "busy"));
}

// A flush writes what was queued when it began: an audio thread that keeps tracing while
// the output is slow cannot hold it (the rest waits for the next flush).
TEST(DebugTrace, FlushEndsWhileAProducerKeepsTracing) {
    setDebugTraceCapture(true);
    flushDebugTrace();
    takeDebugTraceLines();
    for (int i = 0; i < 100; ++i)
        debugTraceLater("queued");
    std::atomic<bool> flushed{false};
    std::thread producer([&] {
        while (!flushed.load())
            debugTraceLater("more");
    });
    flushDebugTrace();
    flushed = true;
    producer.join();
    const auto lines = takeDebugTraceLines();
    ASSERT_GE(lines.size(), 100u);
    EXPECT_LE(lines.size(), kDebugTraceQueueLines + 1);
    EXPECT_EQ(lines[99], "queued");
    flushDebugTrace();
    takeDebugTraceLines();
    setDebugTraceCapture(false);
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

// Switches to a locale with a decimal comma when the system has one.
class CommaLocale : public ::testing::Test {
protected:
    // Locale names differ between systems, so several spellings are tried until setlocale accepts
    // one. If none is known the tests still run, under the locale already set.
    void SetUp() override {
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German",
                               "deu", "French"};
        for (const char* n : names)
            if (std::setlocale(LC_ALL, n) != nullptr) {
                switched_ = true;
                break;
            }
    }
    // The locale belongs to the whole process and would otherwise stay changed for later tests.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
    bool switched_ = false;
};

TEST_F(CommaLocale, FormattingIgnoresTheLocale) {
    // Exact ties go to the even digit: 0.125 gives 0.12 and -1.25 gives -1.2. The double nearest
    // to 2.675 lies just below it, hence 2.67. A value that rounds to zero loses its minus sign,
    // and 99.995 carries into a longer number.
    const FixedCase cases[] = {
        {0.5, 2, "0.50"},    {-1.25, 1, "-1.2"},    {1234567.0, 0, "1234567"},
        {-0.001, 2, "0.00"}, {2.675, 2, "2.67"},    {1e9, 1, "1000000000.0"},
        {0.125, 2, "0.12"},  {-3.0, 3, "-3.000"},   {99.995, 2, "100.00"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    // The smallest 64-bit value is written as a subtraction because the literal
    // 9223372036854775808 does not fit a signed type.
    EXPECT_EQ(formatInt(-9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(formatDouble(0.1), "0.1");
    EXPECT_EQ(formatDouble(-2.5e-7), "-2.5e-07");
    char small[4];
    // Five digits do not fit in four bytes, and the result is 0 and not a shortened number, which
    // would read as a different value.
    EXPECT_EQ(formatFixedInto(12345.0, 0, small, sizeof small), 0u);
    if (!switched_)
        GTEST_LOG_(INFO) << "no locale with a decimal comma here; checked under C only";
}

TEST_F(CommaLocale, ParsingIgnoresTheLocale) {
    double d = -1;
    EXPECT_TRUE(parseDouble("1.5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(parseDouble(" -2.25e2 ", d));
    EXPECT_EQ(d, -225.0);
    EXPECT_TRUE(parseDouble("+3", d));
    EXPECT_EQ(d, 3.0);
    // The 7 shows that a failed parse leaves the output variable alone. Blanks around a number are
    // accepted, as in " -2.25e2 ", but blanks alone, a decimal comma or trailing letters are not.
    d = 7;
    for (const char* bad : {"1,5", "", " ", "1.5x", "abc", "--1"})
        EXPECT_FALSE(parseDouble(bad, d)) << bad;
    EXPECT_EQ(d, 7);
    int64_t i = 0;
    EXPECT_TRUE(parseInt("-42", i));
    EXPECT_EQ(i, -42);
    EXPECT_FALSE(parseInt("1.0", i));
    // A value too large for the type is a failure and is not clamped; the 32-bit version draws the
    // line between 2147483647 and 2147483648.
    EXPECT_FALSE(parseInt("99999999999999999999", i));
    int32_t j = 0;
    EXPECT_TRUE(parseInt32("2147483647", j));
    EXPECT_EQ(j, 2147483647);
    EXPECT_FALSE(parseInt32("2147483648", j));
    EXPECT_FALSE(parseInt("+-1", i));
}

} // namespace
